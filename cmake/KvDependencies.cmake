# Third-party libraries, all from Debian packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(RapidJSON REQUIRED)
find_package(pugixml REQUIRED)
# simdjson: the JSON parser behind kv::JsonDocument. Debian's development package is not
# multiarch, but its one header serves every architecture: the cross build takes that header and
# the :arm64 runtime library directly. Without it (an Android tree that lacks it) the documents
# are parsed by RapidJSON alone.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(simdjson CONFIG QUIET)
endif()
if(NOT TARGET simdjson::simdjson)
  find_path(SIMDJSON_INCLUDE_DIR simdjson.h)
  find_library(SIMDJSON_LIBRARY NAMES simdjson libsimdjson.so.14)
  if(SIMDJSON_INCLUDE_DIR AND SIMDJSON_LIBRARY)
    add_library(simdjson::simdjson SHARED IMPORTED)
    # The same definitions as Debian's own package (the parser's layout depends on them).
    set_target_properties(simdjson::simdjson PROPERTIES
      IMPORTED_LOCATION ${SIMDJSON_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${SIMDJSON_INCLUDE_DIR}
      INTERFACE_COMPILE_DEFINITIONS SIMDJSON_THREADS_ENABLED=1
      INTERFACE_LINK_LIBRARIES Threads::Threads)
  elseif(NOT ANDROID)
    message(FATAL_ERROR "simdjson not found: run scripts/setup (--arch arm64 for the cross build)")
  endif()
endif()
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(SDL2 CONFIG QUIET)
find_package(JNI QUIET)
# Command lines of the host and the development server (header-only).
find_package(CLI11 CONFIG REQUIRED)

# tolua++: the generator runs at build time; the runtime is linked with LuaJIT.
find_program(TOLUA_EXECUTABLE NAMES tolua++5.1 tolua++ REQUIRED)
find_library(TOLUA_RUNTIME NAMES libtolua++5.1.a tolua++5.1 REQUIRED)
find_path(TOLUA_INCLUDE_DIR tolua++.h REQUIRED)

# lua-cjson: the static, position-independent module (never pkg-config lua5.1-cjson).
find_library(LUA_CJSON_LIBRARY NAMES liblua5.1-cjson.a REQUIRED
             PATHS /usr/lib/x86_64-linux-gnu /usr/lib)

if(KV_TESTS OR KV_BENCH)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # Loopback HTTP servers for tests and benches (a compiled library; its flags must match).
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(KV_BENCH)
  find_package(benchmark REQUIRED)
endif()
