#pragma once
// The seven activity scenes, each under its name: the scene module that plays it, or a stand-in on the
// activity-scene frame until it is built.

namespace wendlow {

struct App;

void registerActivityScenes(App& app);

}  // namespace wendlow
