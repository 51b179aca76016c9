#pragma once
// Every scene of the game by name: the title scene, the playroom and the seven activities (stand-ins
// until each activity is built). Start-up calls this before it goes to "menu"; calling it again only
// registers the same scenes again.

namespace wendlow {

struct App;

void registerScenes(App& app);

}  // namespace wendlow
