/*
 * Assembles the outdoor scene and provides the services its parts share: named tweens, timed hints
 * and the progress count. build() creates the parts, picks one of two garden tasks at random, adds
 * the baby and then attaches the drags, which need it. During play the parts call back into the
 * room to report steps and to name the next hint. Progress runs against a step total set by the
 * garden task, and reaching it reports the goal once.
 */
#include "activities/outside/outside_room.h"

#include <algorithm>

#include "activities/outside/outside_birdhouse.h"
#include "activities/outside/outside_birds.h"
#include "activities/outside/outside_flowers.h"
#include "activities/outside/outside_fruit.h"
#include "activities/outside/outside_sky.h"
#include "activities/outside/outside_slide.h"
#include "activities/outside/outside_tables.h"
#include "activities/outside/outside_tree.h"
#include "app/app.h"
#include "engine/display/display.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
constexpr const char* kHintTimer = "hint_delay";
}  // namespace

OutsideRoom::OutsideRoom(App& app, ScreenArea area) : ActivityRoom(app, area, kTag, outside::kImages) {
    on_destroy = [](Object& self) {
        self.app().debugLine(kTag, "Destroy outside");
        // flowers() gives null when the fruit task was chosen, so there is water to stop only in
        // the other case.
        if (auto* flowers = static_cast<OutsideRoom&>(self).flowers()) flowers->stop_water();
    };
}

OutsideRoom::~OutsideRoom() = default;

std::shared_ptr<OutsideRoom> new_outside(App& app, ScreenArea area) {
    app.debugLine(OutsideRoom::kTag, "new_outside()");
    auto room = std::make_shared<OutsideRoom>(app, area);
    room->build();
    return room;
}

// Plays the scales one after another by taking off the first entry and calling itself when that
// tween ends. Times {100, 100} with scales {1.1, 1} swell and shrink back in 200 ms, then done
// runs. The scales need at least as many entries as the times. A flip of -1 mirrors the width and
// leaves the height alone.
void OutsideRoom::scale_steps(const std::string& slot, const engine::ObjectPtr& item,
                              std::vector<double> times, std::vector<double> scales,
                              std::function<void()> done, double flip) {
    if (times.empty()) {
        if (done) done();
        return;
    }
    engine::TweenTargets to;
    to.xScale = scales.front() * flip;
    to.yScale = scales.front();
    const double ms = times.front();
    times.erase(times.begin());
    scales.erase(scales.begin());
    clock().tween(slot, item, to, {.time = ms},
                  [this, slot, item, times = std::move(times), scales = std::move(scales),
                   done = std::move(done), flip]() mutable {
                      scale_steps(slot, item, std::move(times), std::move(scales), std::move(done), flip);
                  });
}

void OutsideRoom::glide(const std::string& name, const engine::ObjectPtr& item,
                        const engine::TweenTargets& to, engine::TweenOptions options,
                        std::function<void()> done) {
    clock().tween(slot_of(name), item, to, std::move(options), std::move(done));
}

// --- building

void OutsideRoom::build() {
    add_layers();
    sky_ = std::make_unique<OutsideSky>(*this);
    tree_ = std::make_unique<PlaygroundTree>(*this);
    birdhouse_ = std::make_unique<Birdhouse>(*this);
    birds_ = std::make_unique<BirdBranch>(*this);
    slide_ = std::make_unique<SlideRide>(*this);
    sky_->build();
    add_bg("playground.png");
    add_item("swing", "swing.png", 271, 135, "back", area().cx + 48, area().cy + 14);
    slide_->build();
    tree_->build();
    birdhouse_->build();

    birds_->build();
    // Exactly one of fruit_ and flowers_ is created; the other stays null, which is why later uses
    // test them first.
    if (random(1, 2) == 2) {
        fruit_ = std::make_unique<FruitTask>(*this);
        fruit_->build();
    } else {
        flowers_ = std::make_unique<FlowerTask>(*this);
        flowers_->build();
    }
    add_character();
    // The drags are made once the baby is there, whose eyes follow what is held.
    birds_->listen();
    if (fruit_) fruit_->listen();
    if (flowers_) flowers_->listen();
    slide_->listen();
    tree_->init_leaves();
    bar_.init(*this, area());
    progress_ = 0;
}

// Fills in the motion shared by the bursts; the caller varies the pictures, size, fade delay,
// scale and radius.
engine::ParticleTypeSettings leaf_burst(const LeafBurst& burst) {
    engine::ParticleTypeSettings t;
    t.images = burst.images;
    t.imageWidth = burst.width;
    t.imageHeight = burst.height;
    t.weight = 0.28;
    t.startSpeed = 75;
    t.speedVariation = 50;
    t.directionVariation = 90;
    t.rotationVariation = 360;
    t.rotationChange = 360;
    t.startAlpha = 1;
    t.fadeOutSpeed = -3;
    t.fadeOutDelayMs = burst.fade_delay_ms;
    t.startScale = burst.start_scale;
    t.scaleVariation = burst.scale_variation;
    t.scaleInSpeed = 0.5;
    t.maxScale = 1;
    t.emissionShape = engine::kShapeDisc;
    t.emissionRadius = burst.radius;
    t.killOutsideScreen = true;
    t.lifeMs = 1500;
    return t;
}

std::shared_ptr<engine::Sprite> new_bird_sprite(ActivityRoom& room, int kind, engine::Group* parent) {
    auto& display = room.app().rt.display();
    auto sheet = display.newImageSheet(room.image("bird" + std::to_string(kind) + "_UntitledSheet.png"),
                                       {{2, 2, 46, 57}, {2, 63, 46, 57}, {2, 124, 46, 57}}, 48, 181);
    auto bird =
        display.newSprite(sheet, {{.name = "bird_anim", .frames = {1, 2, 3, 2}, .time = 360}}, parent);
    // The bird stands on its first frame; the animation is defined but not started here.
    bird->setFrame(1);
    return bird;
}

// --- the baby

void OutsideRoom::add_character() {
    auto character = add_baby({.clothes = true}, layer("middle").get(), area().cx - 20, area().cy + 95);
    // Without a character the room still gets built, and the baby's setup is skipped.
    if (!character) return;
    character->set_scale(SlideRide::kBabyScale);
    character->character_smile(false);
    character->outside_dress();
}

// --- hints

void OutsideRoom::scene_hint(bool on, const std::string& target) {
    cancel_timer(kHintTimer);
    if (target.empty() || !on) return;
    clock().after(kHintTimer, kHintFirstMs, [this, target] {
        show_hint(target);
        clock().after(kHintTimer, kHintRepeatMs, [this, target] { scene_hint(true, target); });
    });
}

void OutsideRoom::show_hint(const std::string& target) {
    if (target == "birds") {
        current_hint_ = "birds";
        birds_->hint();
    } else if (target == "character") {
        current_hint_ = "character";
        slide_->hint();
    } else if (target == "apples") {
        if (fruit_) fruit_->hint();
    } else if (auto it = item(target)) {
        // The bounce is built on the present scale, so an item resting at 0.8 swells to 0.85 and
        // returns to 0.8.
        const double s = it->yScale;
        scale_steps(hint_slot(target), it, {100, 100, 100, 100}, {s + 0.05, s, s + 0.05, s});
    }
}

// The birds come before the slide. With both finished no new hint is started.
void OutsideRoom::hint_after_garden() {
    if (birds_->any_silhouette_free())
        scene_hint(true, "birds");
    else if (!slide_->completed())
        scene_hint(true, "character");
}

// --- progress

void OutsideRoom::increase_progress() {
    ++progress_;
    // Whole steps are counted; the fill is derived from them, so the last step fills the bar exactly.
    bar_.tween_to(static_cast<double>(std::min(progress_, steps_count_)) / steps_count_, 200);
    if (progress_ >= steps_count_ && !finish_started_) {
        // The flag is set before the report, so further steps do not report the goal again.
        finish_started_ = true;
        report_goal();
    }
}

}  // namespace wendlow
