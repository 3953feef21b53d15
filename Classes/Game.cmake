# Game link and build settings beyond the layer targets (included by Classes/CMakeLists.txt).

# The script binding surface, generated from its .pkg files at build time: the top target, as
# Game.pkg pulls in every subsystem's package.
include(KvTolua)
kv_tolua_bindings(TARGET game_app NAME kvgame
                  PKG ${CMAKE_CURRENT_SOURCE_DIR}/app/bindings/Game.pkg)

# Answers of the request transport may come deflated.
target_link_libraries(game_net PRIVATE ZLIB::ZLIB)
