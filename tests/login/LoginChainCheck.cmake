# kelvora-host --content content --devserver from a fresh writable directory, played until the
# scripts open the main city (the host taps the notice's OK and the login's enter button): every
# step of the login must show in the log, in order, and the player's data must have arrived.
# Nothing is published, so the update check finds no update.
# In: HOST, CONTENT, WORK.
include(${CMAKE_CURRENT_LIST_DIR}/../support/LogOrder.cmake)
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${HOST} --writable ${WORK}/writable --content ${CONTENT} --devserver
          --until "city: main city shown" --timeout 30
          --tap-on "login: notice shown" 0.2 ok_btn --tap-on "login: ready to enter" 0.5 login_enter_btn
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
set(log "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kelvora-host exited with ${rc}:\n${log}")
endif()

set(expected
    "logo scene: showing uires/ui_3rd/logo/logo1.png"
    "login: placeholder objects made, 3 sensitive words read"
    "[Lua] login: login panel shown"
    "logo scene: leaving for the main scene at "
    "SDK login: opening the SDK's login"
    "host: SDK login for the development account dev-player"
    "SDK login: user dev-player on channel DevChannel"
    "devserver: server list for dev-dev-player"
    "server list: 3 servers"
    "[Lua] login: server 1 \"Development\" chosen; notice: Welcome to the development server."
    "[Lua] login: notice shown"
    "[Lua] login: checking for a resource update"
    "[Lua] login: no resource update"
    "[Lua] login: ready to enter"
    "host: tap ok_btn at "
    "[Lua] login: notice closed"
    "host: tap login_enter_btn at "
    "[Lua] login: entering the game as dev-player"
    "login: gateway GET http://127.0.0.1:"
    "devserver: gateway login of dev-dev-player as uid 1"
    "login: gateway gave uid 1, game server http://127.0.0.1:"
    "devserver: login of uid 1 (login 1, platform devserver)"
    "[Lua] login: game login accepted"
    "[Lua] guide: step "
    "SDK player info: uid 1, level "
    "C++ OnLoginResponse calling.....first........"
    "[Lua] login: opening the main city"
    "[Lua] city: main city shown")
kv_expect_in_order("${log}" ${expected})
# The user data arrived: the player's level comes from the sample player's login data.
if(NOT log MATCHES "SDK player info: uid 1, level [1-9][0-9]*, first login 1")
  message(FATAL_ERROR "the login data did not reach the player:\n${log}")
endif()
foreach(bad "server error" "LUA ERROR" "is not a function" "Error executing" "dev-token")
  string(FIND "${log}" "${bad}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the log holds \"${bad}\":\n${log}")
  endif()
endforeach()
