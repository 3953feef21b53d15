# Warnings and sanitizers shared by every target of the project.
add_compile_options(-Wall -Wextra)

# The test, TSan and fuzz presets keep line tables only (-g1): sanitizer reports still name
# file and line, while the builds compile and link in a good deal less time and disk. For a
# debugger session configure with -DCMAKE_CXX_FLAGS_DEBUG=-g.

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
