# The Android build description is jni/CMakeLists.txt under the NDK's toolchain (ANDROID set). It
# must compile the same sources as the desktop targets: the project is configured once more with
# ANDROID on (CMake only, nothing is compiled), and the source lists of libkelvora from both
# configurations must be equal and hold every source file of the library's folders.
# In: SOURCE, DESKTOP_LIST, WORK, GENERATOR.
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} -DANDROID=ON -DKV_TESTS=OFF
          -DKV_BENCH=OFF -DKV_SANITIZE=OFF -DKV_FUZZ=OFF
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/kelvora-sources.txt)
  message(FATAL_ERROR "configuring with ANDROID on failed (${rc}):\n${out}${err}")
endif()
file(STRINGS ${DESKTOP_LIST} desktop)
file(STRINGS ${WORK}/kelvora-sources.txt android)
if(NOT desktop)
  message(FATAL_ERROR "the desktop list ${DESKTOP_LIST} is empty")
endif()

set(only_desktop ${desktop})
list(REMOVE_ITEM only_desktop ${android})
set(only_android ${android})
list(REMOVE_ITEM only_android ${desktop})
if(only_desktop OR only_android)
  list(JOIN only_desktop "\n  " a)
  list(JOIN only_android "\n  " b)
  message(FATAL_ERROR "the Android build compiles other sources than the desktop targets\n"
                      "desktop only:\n  ${a}\nAndroid only:\n  ${b}")
endif()

file(GLOB_RECURSE on_disk RELATIVE ${SOURCE} ${SOURCE}/engine/*.cpp ${SOURCE}/Classes/*.cpp
     ${SOURCE}/jni/*.cpp)
set(missing ${on_disk})
list(REMOVE_ITEM missing ${desktop})
if(missing)
  list(JOIN missing "\n  " m)
  message(FATAL_ERROR "sources of the library's folders that libkelvora does not compile:\n  ${m}")
endif()
list(LENGTH desktop n)
message(STATUS "libkelvora: the same ${n} sources on the desktop and for Android")
