# Warnings and sanitizers shared by every target of the project.
add_compile_options(-Wall -Wextra)

# Debug information is stored compressed: every sanitized test program links all the game
# libraries, and a whole CI run otherwise needs a fifth more disk.
add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
add_link_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)

if(KV_SANITIZE)
  set(KV_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${KV_SAN_FLAGS})
  add_link_options(${KV_SAN_FLAGS})
endif()

if(KV_FUZZ)
  # Every library is instrumented for coverage; only the fuzz executables link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer (the tsan preset): the threaded parts' tests run under it. Not combinable with
# the address sanitizer; -O1 keeps the slowdown bearable.
option(KV_TSAN "Build with ThreadSanitizer" OFF)
if(KV_TSAN)
  set(KV_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer -O1)
  add_compile_options(${KV_TSAN_FLAGS})
  add_link_options(-fsanitize=thread)
endif()
