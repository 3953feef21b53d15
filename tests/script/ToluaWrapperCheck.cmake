# Checks the generator wrapper (cmake -P): a parse error fails and leaves no output behind, even
# where an older output existed; a good package (with a $pfile relative to its folder) gives
# outputs without a date stamp and a header that includes tolua++.h.
# In: RUNNER, TOLUA, PRELUDE, FIXTURES, WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run pkg out_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DTOLUA=${TOLUA} -DPKG=${FIXTURES}/${pkg} -DNAME=check
            -DOUT_CPP=${WORK}/check.cpp -DOUT_H=${WORK}/check.h -DPRELUDE=${PRELUDE}
            -P ${RUNNER}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  set(${out_var} ${rc} PARENT_SCOPE)
endfunction()

file(WRITE ${WORK}/check.cpp "stale")
file(WRITE ${WORK}/check.h "stale")
run(broken.pkg rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "a parse error did not fail the generation")
endif()
if(EXISTS ${WORK}/check.cpp OR EXISTS ${WORK}/check.h)
  message(FATAL_ERROR "a failed generation left an output behind")
endif()

run(tiny.pkg rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a good package failed to generate")
endif()
file(READ ${WORK}/check.cpp cpp)
file(READ ${WORK}/check.h h)
if(NOT cpp MATCHES "Tiny_value00")
  message(FATAL_ERROR "the $pfile part was not generated")
endif()
if(cpp MATCHES "Generated automatically[^\n]* on " OR h MATCHES "Generated automatically[^\n]* on ")
  message(FATAL_ERROR "the date stamp is still there")
endif()
if(NOT h MATCHES "#include \"tolua\\+\\+.h\"")
  message(FATAL_ERROR "the header does not include tolua++.h")
endif()
# A dead object's error names the method as scripts call it, not the C function behind it.
if(NOT cpp MATCHES "invalid 'self' in function 'setValue'" OR cpp MATCHES "in function 'Tiny_")
  message(FATAL_ERROR "\"invalid 'self'\" does not name the script method setValue")
endif()
