# Engine link and build settings beyond the source glob (included by engine/CMakeLists.txt).

# LuaJIT once more after the static tolua++ and cjson archives, so their lua_* references
# resolve to LuaJIT whatever the linker's order rules.
target_link_libraries(kelvora_engine PRIVATE PkgConfig::LUAJIT)

# Deployment defaults (engine/config/DeployDefaults.h) can be replaced at configure time:
# cmake -DKV_DEPLOY_SCRIPT_KEY=... Only the settings source sees them.
foreach(setting SCRIPT_KEY SCRIPT_SIGNATURE REQUEST_SALT SIGN_WORD OPEN_KEY GATEWAY_URL
                SERVER_LIST_URL UPDATE_URL)
  set(var KV_DEPLOY_${setting})
  set(${var} "" CACHE STRING "Deployment default for ${setting} (empty: the built-in one)")
  mark_as_advanced(${var})
  if(NOT "${${var}}" STREQUAL "")
    set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/config/DeploySettings.cpp APPEND
                 PROPERTY COMPILE_DEFINITIONS "${var}=\"${${var}}\"")
  endif()
endforeach()
