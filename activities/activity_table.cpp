/*
 * Keeps one constant table that pairs each activity's name with a function that makes its scene.
 * Registration and the name list both walk this table, so they agree on names and order.
 */
#include "activities/activity_table.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "activities/bath/bath_scene.h"
#include "activities/care/care_scene.h"
#include "activities/dressup/dressup_scene.h"
#include "activities/feed/feed_scene.h"
#include "activities/outside/outside_scene.h"
#include "activities/sleep/sleep_scene.h"
#include "activities/toys/toys_scene.h"
#include "app/app.h"

namespace wendlow {

namespace {

using MakeScene = std::shared_ptr<ActivityScene> (*)(App&, std::string);

// Every instantiation has the same signature whatever T is, so its address fits MakeScene; the
// returned pointer converts only if T derives from ActivityScene.
template <typename T>
std::shared_ptr<ActivityScene> make(App& app, std::string name) {
    return std::make_shared<T>(app, std::move(name));
}

struct ActivityModule {
    std::string_view name;
    MakeScene make;
};

// The size is written out: an eighth row does not compile until it is raised, while a size too
// large leaves rows with a null make.
constexpr std::array<ActivityModule, 7> kActivities{{
    {"bath", make<BathScene>},
    {"care", make<CareScene>},
    {"dressup", make<DressupScene>},
    {"feed", make<FeedScene>},
    {"outside", make<OutsideScene>},
    {"sleep", make<SleepScene>},
    {"toys", make<ToysScene>},
}};

}  // namespace

std::vector<std::string> activityNames() {
    std::vector<std::string> names;
    for (const ActivityModule& module : kActivities) names.emplace_back(module.name);
    return names;
}

void registerActivityScenes(App& app) {
    App* a = &app;
    for (const ActivityModule& module : kActivities) {
        std::string name(module.name);
        // The factory runs after this loop has ended, so it owns a copy of the name and holds the
        // app by pointer; the app must outlive it.
        app.rt.scenes().registerScene(
            name, [a, name, make = module.make] { return make(*a, name); }, app.scope);
    }
}

}  // namespace wendlow
