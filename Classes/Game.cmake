# Game link and build settings beyond the source glob (included by Classes/CMakeLists.txt).

# The script binding surface, generated from its .pkg files at build time.
include(KvTolua)
kv_tolua_bindings(TARGET kelvora_game NAME kvgame
                  PKG ${CMAKE_CURRENT_SOURCE_DIR}/app/bindings/Game.pkg)
