#pragma once
// The seven activity scenes, each under its name: the scene module that plays it, or a stand-in on the
// activity-scene frame until it is built.

#include <string>
#include <string_view>
#include <vector>

namespace wendlow {

struct App;

void registerActivityScenes(App& app);

// Whether the activity of that name plays its own scene (not the stand-in).
bool isBuiltActivity(std::string_view name);
// The names of the built activities, in table order.
std::vector<std::string> builtActivities();

}  // namespace wendlow
