# The shipping libkelvora.so (a build without sanitizers) loaded by a JVM with
# System.loadLibrary and driven through the activity's native methods: the start, the SDK login
# answer and the exit must all show, in order, and the JVM must end cleanly.
# In: JAVA, CLASSES, LIBRARY_DIR, WORK.
include(${CMAKE_CURRENT_LIST_DIR}/../../support/LogOrder.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${JAVA} -Xcheck:jni -Djava.library.path=${LIBRARY_DIR} -cp ${CLASSES} kvtest.ShippingRun
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE log
  ERROR_VARIABLE log
  TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the JVM exited with ${rc} (an orderly exit is 0):\n${log}")
endif()
set(expected
    "shipping: loaded"
    "launch: design resolution 1136.00x640.00"
    "logo scene: showing uires/ui_3rd/logo/logo1.png"
    "shipping: started"
    "SDK login: the login panel is not up"
    "shipping: shutting down")
kv_expect_in_order("${log}" ${expected})
foreach(bad "WARNING" "FATAL ERROR" "Exception" "launch: view 800x480")
  string(FIND "${log}" "${bad}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "unexpected \"${bad}\" in the run:\n${log}")
  endif()
endforeach()

