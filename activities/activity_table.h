#pragma once
// The seven activity scenes, each under its name with the scene module that plays it.

#include <string>
#include <vector>

namespace wendlow {

struct App;

void registerActivityScenes(App& app);

// The names of the activity scenes, in table order.
std::vector<std::string> activityNames();

}  // namespace wendlow
