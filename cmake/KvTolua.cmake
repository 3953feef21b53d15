# kv_tolua_bindings(TARGET target NAME name PKG file.pkg [DEPENDS files...])
#
# Generates tolua++ bindings from a .pkg at build time and adds them to `target`. The generated
# source defines `int tolua_<name>_open(lua_State*)`; open it with ScriptHost::openBindings.
# The generator runs in the package's folder (so `$pfile` paths are relative to it), a parse
# error fails the build, and outputs carry no date stamp.
# The package and every file it pulls in with $pfile, recursively.
function(_kv_tolua_pkg_files pkg out_var)
  set(files ${pkg})
  set(queue ${pkg})
  while(queue)
    list(POP_FRONT queue current)
    get_filename_component(dir ${current} DIRECTORY)
    file(STRINGS ${current} lines REGEX "^[ \t]*\\$pfile")
    foreach(line IN LISTS lines)
      if(line MATCHES "\\$pfile[ \t]+[\"<]([^\">]+)[\">]")
        get_filename_component(included ${CMAKE_MATCH_1} ABSOLUTE BASE_DIR ${dir})
        if(NOT included IN_LIST files AND EXISTS ${included})
          list(APPEND files ${included})
          list(APPEND queue ${included})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

function(kv_tolua_bindings)
  cmake_parse_arguments(ARG "" "TARGET;NAME;PKG" "DEPENDS" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_NAME OR NOT ARG_PKG)
    message(FATAL_ERROR "kv_tolua_bindings needs TARGET, NAME and PKG")
  endif()
  set(runner ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/KvToluaRun.cmake)
  set(prelude ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/KvToluaPrelude.lua)
  get_filename_component(pkg ${ARG_PKG} ABSOLUTE)
  _kv_tolua_pkg_files(${pkg} pkg_files)
  # A new $pfile line must be seen at the next build.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pkg_files})

  set(out_dir ${CMAKE_BINARY_DIR}/generated/tolua/${ARG_NAME})
  set(out_cpp ${out_dir}/tolua_${ARG_NAME}.cpp)
  set(out_h ${out_dir}/tolua_${ARG_NAME}.h)
  add_custom_command(
    OUTPUT ${out_cpp} ${out_h}
    COMMAND ${CMAKE_COMMAND} -DTOLUA=${TOLUA_EXECUTABLE} -DPKG=${pkg} -DNAME=${ARG_NAME}
            -DOUT_CPP=${out_cpp} -DOUT_H=${out_h} -DPRELUDE=${prelude}
            -P ${runner}
    DEPENDS ${pkg_files} ${ARG_DEPENDS} ${runner} ${prelude}
    COMMENT "tolua++ bindings ${ARG_NAME}"
    VERBATIM)
  # The custom target lets targets of other folders depend on the generated files.
  add_custom_target(kv_tolua_${ARG_NAME} DEPENDS ${out_cpp} ${out_h})
  target_sources(${ARG_TARGET} PRIVATE ${out_cpp})
  target_include_directories(${ARG_TARGET} PRIVATE ${out_dir})
  add_dependencies(${ARG_TARGET} kv_tolua_${ARG_NAME})
endfunction()
