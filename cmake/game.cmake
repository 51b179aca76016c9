# The game, one library per layer; each links only the layers below it (see the README's layout):
#   driver      the game played as a player would, for the tests and the program's --autoplay: the
#               player (taps, time, what shows) over any App, and the game driver over the whole game
#   startup     the composition root
#   activities  the activity scenes
#   game        the title scene, the playroom and the babies (uses services and lib_ads)
#   services    the parental gate, consent notice and cross-promotion
#   lib_ads     the ad manager
#   ui          the Object, tween effects, Navigation and widgets
#   app         the App context and the app's own services
# None of them sees SDL, curl, OpenSSL or Box2D: only engine interfaces (the fence stops the compile).
wendlow_layer(app engine)
wendlow_layer(ui app)
wendlow_layer(lib_ads ui)
wendlow_layer(services ui)
wendlow_layer(game services lib_ads)
wendlow_layer(activities game)
wendlow_layer(startup activities)
# Two libraries of one folder, each reachable only by its own header.
foreach(part player game_driver)
  add_library(${part} STATIC ${PROJECT_SOURCE_DIR}/driver/${part}.cpp)
  wendlow_include_root(${part} driver/${part}.h)
  wendlow_fence(${part})
endforeach()
target_link_libraries(player PUBLIC app)
target_link_libraries(game_driver PUBLIC player startup)
