# kelvora-host --content content --frames 400 from a fresh writable directory: the start-up
# script runs, the logo scene shows, and the main scene replaces it once the logo has played.
# In: HOST, CONTENT, BUILD_CONTENT, WORK.
include(${CMAKE_CURRENT_LIST_DIR}/../support/LogOrder.cmake)
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${HOST} --writable ${WORK}/writable --content ${CONTENT} --content ${BUILD_CONTENT}
          --frames 400
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
set(log "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kelvora-host exited with ${rc}:\n${log}")
endif()

# Each line must come after the one before it.
set(expected
    "launch: design resolution 1136.00x640.00"
    "launch: running require 'ceremony/launchers/startup'"
    "startup: script running"
    "logo scene: showing uires/ui_3rd/logo/logo1.png"
    "logo scene: leaving for the main scene at "
    "main scene: entered"
    "host: played 400 frames")
kv_expect_in_order("${log}" ${expected})

# The logo plays 3 s (0.5 wait, 0.5 in, 1.5 hold, 0.5 out) before it gives way; the time logged
# is the director's clock before the frame that ends it.
if(NOT log MATCHES "leaving for the main scene at ([0-9.]+) s")
  message(FATAL_ERROR "no leaving time in the log")
endif()
if(CMAKE_MATCH_1 LESS 2.95 OR CMAKE_MATCH_1 GREATER 3.1)
  message(FATAL_ERROR "the logo scene was left at ${CMAKE_MATCH_1} s, not after its 3 s")
endif()
string(REGEX MATCHALL "main scene: entered" entered "${log}")
list(LENGTH entered times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "the main scene entered ${times} times")
endif()
if(log MATCHES "LUA ERROR")
  message(FATAL_ERROR "script errors during the launch:\n${log}")
endif()
if(NOT EXISTS ${WORK}/writable/localfont/font/main.ttf AND EXISTS ${BUILD_CONTENT}/font/main.ttf)
  message(FATAL_ERROR "the font was not copied into the writable directory")
endif()
