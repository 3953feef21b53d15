# kv_runnable(<target> <var>): a path that runs the target's program on the build machine, for
# tests that start programs themselves. Natively that is the program; in a cross build it is a
# small script beside it that starts it under CMAKE_CROSSCOMPILING_EMULATOR (the script's folder
# is the program's, so paths relative to it still hold).
function(kv_runnable target var)
  if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(script $<TARGET_FILE_DIR:${target}>/${target}-emulated)
  get_property(done GLOBAL PROPERTY KV_RUNNABLE_${target})
  if(NOT done)
    set_property(GLOBAL PROPERTY KV_RUNNABLE_${target} TRUE)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    file(GENERATE OUTPUT ${script}
         CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
  endif()
  set(${var} ${script} PARENT_SCOPE)
endfunction()
