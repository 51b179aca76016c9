#include "game/request_cloud.h"

#include <utility>

#include "app/app.h"
#include "app/part_data.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/core/value_json.h"
#include "engine/input/touch.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "game/lib_characters.h"
#include "game/rotation.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {

// What the cloud's tap needs, copied before the scene change destroys the baby.
struct Request {
    std::string activity;
    int position = 0;
    int baby_id = 1;
};

void openRequest(App& app, const Request& request) {
    App* a = &app;
    // The sound and the visit belong to the change: none while another change runs. The hub state is
    // written as the change starts, before it ends the hub and this baby.
    auto onStart = [a, request] {
        const auto sounds = select_sounds(request.activity);
        if (a->sounds && sounds)
            a->sounds->play_sound("baby_select" +
                                  std::to_string(a->rt.random().range(sounds->first, sounds->last)));
        record_visit(*a, request.position, request.baby_id);
    };
    app.rt.scenes().gotoScene(request.activity,
                              engine::GotoOptions{app.effect_back, app.effect_time, {}, std::move(onStart)});
}

}  // namespace

RequestCloud::RequestCloud(Character& c) : c_(c) {}

void RequestCloud::create_dialog(const std::string& activity) {
    // One cloud at a time.
    c_.destroy_item("dialog");
    const BabyDef& d = *c_.def_;
    auto cloud = c_.image("dialog", "images/navigation/cloud_" + activity + ".png", 73, 83,
                          c_.layer("front").get(), d.head.offset_x + 40, d.head.offset_y - 120);
    partData(*cloud).props["minigame_name"] = activity;

    if (tap_listener_) return;
    // Consumes every phase over the baby; a finger lifted over it opens the request, wherever it went down.
    App* appPtr = &c_.app();
    tap_listener_ = c_.app().rt.touch().addListener(
        c_.view(),
        [this, appPtr](engine::TouchEvent& event) {
            if (event.phase != engine::TouchPhase::Ended) return true;
            std::optional<Request> request;
            if (engine::ObjectPtr dialog = c_.item("dialog"); dialog && findPartData(*dialog))
                request = Request{engine::getString(findPartData(*dialog)->props, "minigame_name"),
                                  c_.position.value_or(0), c_.id};
            // Nothing of the baby is touched from here on: the change destroys it.
            if (request) openRequest(*appPtr, *request);
            return true;
        },
        c_.scope());
}

void RequestCloud::show_dialog(bool show, std::optional<double> delay) {
    engine::ObjectPtr cloud = c_.item("dialog");
    if (!cloud) return;
    cancelTimerSlot(c_.app().rt.timers(), *cloud, "timer");
    cancelTweenSlot(c_.app().rt.tweens(), *cloud, "transition");
    if (!show) {
        cloud->isVisible = false;
        return;
    }
    std::weak_ptr<engine::DisplayObject> weakCloud = cloud;
    partData(*cloud).timerSlots["timer"] = c_.after("", delay.value_or(200), [weakCloud](Character& c) {
        auto shown = weakCloud.lock();
        if (!shown || shown->isRemoved()) return;
        shown->isVisible = true;
        c.ask_sound("dialog");
        ui_effects::BounceOptions pop{.scope = c.scope()};
        pop.name = "transition";
        pop.times = {100, 50, 50, 50, 50};
        pop.scales = {1.2, 0.9, 1.1, 0.95, 1};
        pop.start_scale_x = pop.start_scale_y = 0.3;
        ui_effects::bounce(c.app(), shown, pop);
        partData(*shown).timerSlots["timer"] = c.after("", 3500, [weakCloud](Character&) {
            if (auto hidden = weakCloud.lock()) hidden->isVisible = false;
        });
    });
}

void RequestCloud::teardown() {
    c_.app().rt.touch().removeListener(std::exchange(tap_listener_, {}));
}

}  // namespace wendlow
