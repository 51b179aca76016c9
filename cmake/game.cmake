# The game, one library per layer; each links only the layers below it (see the README's layout):
#   startup     the composition root
#   activities  the activity scenes
#   game        the title scene, the playroom and the babies (uses services and lib_ads)
#   services    the parental gate, consent notice and cross-promotion
#   lib_ads     the ad manager
#   ui          the Object, tween effects, Navigation and widgets
#   app         the App context and the app's own services
# None of them sees SDL, curl, OpenSSL or Box2D: only engine interfaces.
wendlow_layer(app engine)
wendlow_layer(ui app)
wendlow_layer(lib_ads ui)
wendlow_layer(services ui)
wendlow_layer(game services lib_ads)
wendlow_layer(activities game)
wendlow_layer(startup activities)
