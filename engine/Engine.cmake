# Engine build settings beyond the layer targets (included by engine/CMakeLists.txt).

# Deployment defaults (engine/config/DeployDefaults.h) can be replaced at configure time:
# cmake -DKV_DEPLOY_SCRIPT_KEY=... Only the settings source sees them.
foreach(setting SCRIPT_KEY SCRIPT_SIGNATURE REQUEST_SALT SIGN_WORD OPEN_KEY GATEWAY_URL
                SERVER_LIST_URL UPDATE_URL CLIENT_DOWN_URL)
  set(var KV_DEPLOY_${setting})
  set(${var} "" CACHE STRING "Deployment default for ${setting} (empty: the built-in one)")
  mark_as_advanced(${var})
  if(NOT "${${var}}" STREQUAL "")
    set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/config/DeploySettings.cpp APPEND
                 PROPERTY COMPILE_DEFINITIONS "${var}=\"${${var}}\"")
  endif()
endforeach()

# Optional platform backends. Each one is compiled only where its library exists; its sources
# carry an #if guard on the matching KV_HAVE_* definition.

# Sound through SDL2 audio (the null backend is used otherwise).
if(TARGET SDL2::SDL2)
  target_link_libraries(engine_audio PRIVATE SDL2::SDL2)
  target_compile_definitions(engine_audio PUBLIC KV_HAVE_SDL2=1)
endif()

# The JNI Java bridge: the NDK's jni.h on Android, the JDK's on the desktop.
if(ANDROID)
  set(KV_JNI_INCLUDE_DIRS "")
  set(KV_HAVE_JNI ON)
else()
  set(KV_JDK_HINTS ${JAVA_INCLUDE_PATH} $ENV{JAVA_HOME}/include
                   /usr/lib/jvm/java-17-openjdk-amd64/include /usr/lib/jvm/default-java/include)
  find_path(KV_JNI_INCLUDE_DIR jni.h HINTS ${KV_JDK_HINTS} NO_DEFAULT_PATH)
  find_path(KV_JNI_MD_INCLUDE_DIR jni_md.h HINTS ${KV_JNI_INCLUDE_DIR}/linux NO_DEFAULT_PATH)
  find_library(KV_JVM_LIBRARY jvm HINTS ${KV_JNI_INCLUDE_DIR}/../lib/server NO_DEFAULT_PATH)
  if(KV_JNI_INCLUDE_DIR AND KV_JNI_MD_INCLUDE_DIR)
    set(KV_JNI_INCLUDE_DIRS ${KV_JNI_INCLUDE_DIR} ${KV_JNI_MD_INCLUDE_DIR})
    set(KV_HAVE_JNI ON)
  endif()
endif()
if(KV_HAVE_JNI)
  target_include_directories(engine_platform SYSTEM PUBLIC ${KV_JNI_INCLUDE_DIRS})
  target_compile_definitions(engine_platform PUBLIC KV_HAVE_JNI=1)
else()
  message(STATUS "kelvora: no jni.h found, the JNI Java bridge is left out")
endif()

# The engine's script bindings, generated from their .pkg files at build time.
include(KvTolua)
kv_tolua_bindings(TARGET engine_script NAME kvengine
                  PKG ${CMAKE_CURRENT_SOURCE_DIR}/script/bindings/Engine.pkg)
