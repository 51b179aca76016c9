/*
 * Builds the feeding room and runs what its recipes share: the stains, the baby's face, the
 * progress strip and the wiping step. build() sets up the layers, baby and table before it creates
 * and builds the recipe for the mode. A recipe raises the stains' opacity and then calls
 * init_wipe_step(), which brings in the handkerchief; rubbing lowers the same opacity until the
 * goal is reported. Items are looked up by name at each use, and a missing baby or stain is mostly
 * skipped quietly.
 */
#include "activities/feed/feed_room.h"

#include <cmath>

#include "activities/feed/feed_cereal.h"
#include "activities/feed/feed_milk.h"
#include "activities/feed/feed_plate.h"
#include "activities/feed/feed_tables.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
constexpr double kStripSlide = 8, kStripSlideMs = 200;
constexpr double kWipeWaitMs = 500, kWipeArriveMs = 600, kWipeLeaveMs = 300, kWiggleMs = 300;
}  // namespace

const char* recipe_name(FeedMode mode) {
    switch (mode) {
        case FeedMode::Milk:
            return "milk";
        case FeedMode::Cereal:
            return "cereal";
        case FeedMode::Fruit:
            return "fruit";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

FeedRoom::FeedRoom(App& app, ScreenArea area, FeedMode mode) : ActivityRoom(app, area, kTag), mode_(mode) {
    on_destroy = [](Object& self) { self.app().debugLine(kTag, "Destroy feed - step1"); };
}

FeedRoom::~FeedRoom() = default;

void FeedRoom::looping_sound(const std::string& name, double volume, int loops) {
    play_sound(name, PlaySoundOptions{.loops = loops, .volume = volume});
}

std::shared_ptr<FeedRoom> new_feed(App& app, ScreenArea area, FeedMode mode) {
    app.debugLine(FeedRoom::kTag, "new_feed()");
    auto room = std::make_shared<FeedRoom>(app, area, mode);
    room->build();
    return room;
}

void FeedRoom::build() {
    add_layers();
    engine::Group* back = layer("back").get();
    add_bg(feed::feed_image("bg.png"));
    if (auto character = add_baby({.clothes = true, .eats = true}, back, area().cx, area().cy + kBabyOffsetY))
        character->add_bib();
    add_item("table", feed::feed_image("table.png"), 360, 171, back, area().cx, area().cy + 200);

    // The recipe gets a reference to this room and is stored in recipe_ before its build() runs,
    // so recipe() already finds it during that call.
    switch (mode_) {
        case FeedMode::Milk:
            recipe_ = std::make_unique<MilkRecipe>(*this);
            break;
        case FeedMode::Cereal:
            recipe_ = std::make_unique<CerealRecipe>(*this);
            break;
        case FeedMode::Fruit:
            recipe_ = std::make_unique<FruitPlate>(*this);
            break;
    }
    recipe_->build();
}

// --- stains

void FeedRoom::init_character_stain(int n) {
    auto b = baby();
    engine::Group* back = layer("back").get();
    if (!b || !back) return;
    // The mouth comes in content coordinates and is converted to the back layer's own, since the
    // stains are placed there. It is read once, so the stains do not follow a later move of the
    // baby.
    const engine::Point mouth = back->contentToLocal(mouth_position(*b));
    app().debugLine(kTag, engine::numberToText(mouth.x) + " coordinates " + engine::numberToText(mouth.y));
    const std::string index = std::to_string(n);
    auto closed = add_item("stain_closed", feed::feed_image("stains/stain_c" + index + ".png"), 47, 25, back,
                           mouth.x + 0.1, mouth.y + 3);
    closed->alpha = 0;
    auto opened = add_item("stain_opened", feed::feed_image("stains/stain_o" + index + ".png"), 47, 26, back,
                           mouth.x + 1, mouth.y + 3.3);
    opened->alpha = 0;
    // Starts hidden while the closed stain is visible, which matches the baby's normal face.
    opened->isVisible = false;
    b->set_particle_color(n);
}

// Both stains get the same target although one is hidden, so a change of face shows the same
// amount of food. It also fades them: rub() calls it with 0.
void FeedRoom::increase_stain(double alpha, double ms) {
    engine::TweenTargets to;
    to.alpha = alpha;
    for (const char* name : {"stain_closed", "stain_opened"})
        if (auto stain = item(name)) clock().tween(slot_of(name), stain, to, {.time = ms});
}

void FeedRoom::face_smile() {
    if (auto b = baby()) b->expression("smile");
    if (auto s = item("stain_opened")) s->isVisible = true;
    if (auto s = item("stain_closed")) s->isVisible = false;
}

void FeedRoom::face_normal() {
    if (auto b = baby()) b->expression("normal");
    if (auto s = item("stain_closed")) s->isVisible = true;
    if (auto s = item("stain_opened")) s->isVisible = false;
}

// --- progress strip

void FeedRoom::init_progress_bar() {
    progress_.init(*this, area());
    auto ui = layer("interface");
    ui->y = kStripSlide;
    engine::TweenTargets to;
    to.y = 0;
    clock().tween("show_progress_bar", ui, to, {.time = kStripSlideMs});
}

void FeedRoom::remove_progress_bar() {
    engine::TweenTargets to;
    to.y = kStripSlide;
    // Shares its slot with the slide-in, so both slides run under one name. The strip is removed
    // only after it has slid out.
    clock().tween("show_progress_bar", layer("interface"), to, {.time = kStripSlideMs},
                  [this] { progress_.remove(); });
}

// --- wiping

void FeedRoom::init_wipe_step() {
    auto front = layer("front");
    auto b = baby();
    if (!front || !b) return;
    auto wipe = std::make_shared<engine::Group>();
    wipe->name = "wipe";
    wipe->x = area().cx + area().right;
    wipe->y = area().cy;
    front->insert(0, wipe);
    layers["wipe"] = wipe;
    whipe_done_ = false;
    add_item("handkerchief1", feed::feed_image("handkerchief1.png"), 74, 72, wipe.get(), 0, 0);
    add_item("handkerchief2", feed::feed_image("handkerchief2.png"), 74, 72, wipe.get(), 0, 0)->isVisible =
        false;
    whipe_point_x_ = b->view()->x + 1;
    whipe_point_y_ = b->view()->y - 80;
    // The tool exists before the timer starts, as the timer's callbacks use it. It gets its
    // listeners only when the handkerchief has arrived, 500 + 600 ms after this call, so it cannot
    // be dragged on its way in.
    wipe_ = std::make_unique<DraggedTool>(*this, wipe, b);

    clock().after(slot_of("wipe") + ".timer", kWipeWaitMs, [this, wipe] {
        engine::TweenTargets to;
        to.x = area().cx + 110;
        to.y = area().cy + 135;
        clock().tween(wipe_->slot(), wipe, to, {.time = kWipeArriveMs, .easing = "outQuad"}, [this] {
            wipe_->listen({.moved = [this](const engine::TouchEvent&) { on_wipe_moved(); },
                           .ended = [this](const engine::TouchEvent&) { on_wipe_ended(); }});
        });
    });
}

engine::Point FeedRoom::wipe_point() const {
    return {whipe_point_x_, whipe_point_y_};
}

void FeedRoom::on_wipe_moved() {
    auto h1 = item("handkerchief1");
    if (h1 && h1->isVisible) {
        h1->isVisible = false;
        if (auto h2 = item("handkerchief2")) h2->isVisible = true;
    }
    const engine::ObjectPtr& wipe = wipe_->tool();
    // Compares the group's own position with the wipe point, both in the front layer's
    // coordinates. The flag stops the rubbing once the goal is reached, so further moves of the
    // same drag do not report it again.
    if (!whipe_done_ && distance({wipe->x, wipe->y}, wipe_point()) < kWipeRadius) {
        rub();
        // A new wiggle starts only when none is running; otherwise every move would restart it at
        // its first step.
        if (!clock().tween_running("whipe_spin")) wiggle(1);
    }
}

void FeedRoom::on_wipe_ended() {
    DraggedTool& tool = *wipe_;
    // With the stain gone the handkerchief fades and drops out below the area for good. Otherwise
    // it glides back, keeps its listeners and shows its first picture again, ready for another
    // drag.
    if (whipe_done_) {
        tool.stop_listening();
        engine::TweenTargets to;
        to.alpha = 0;
        to.y = area().height + 50;
        clock().tween(tool.slot(), tool.tool(), to, {.time = kWipeLeaveMs});
        return;
    }
    tool.glide_back(kGlideBackMs, {}, [this] {
        if (auto h1 = item("handkerchief1")) h1->isVisible = true;
        if (auto h2 = item("handkerchief2")) h2->isVisible = false;
    });
}

// One rubbing move: both stains are lowered (the one on show fades as the player rubs), by whole steps
// from where the closed stain stood at the first rub, so that the count of moves is exact.
void FeedRoom::rub() {
    auto closed = item("stain_closed");
    if (!closed) return;
    if (!rub_start_alpha_) {
        // A bite's tween may still be raising the stains. It is cancelled before the opacity is
        // read, as it would otherwise overwrite the values set below.
        for (const char* name : {"stain_closed", "stain_opened"}) cancel_transition(slot_of(name));
        rub_start_alpha_ = closed->alpha;
    }
    ++rub_moves_;
    // From an opacity of 1, 187 moves leave 0.252 and the 188th gives 0.248, which is below the
    // 0.25 limit. Moves are counted across drags, so letting go loses no progress.
    const double alpha = std::max(0.0, *rub_start_alpha_ - rub_moves_ * kWipeStep);
    closed->alpha = alpha;
    if (auto opened = item("stain_opened")) opened->alpha = alpha;
    if (alpha < kWipeDoneBelow) {
        whipe_done_ = true;
        // Fades out the faint rest that is left under the limit.
        increase_stain(0, 100);
        report_goal();
    }
}

// The handkerchief's wiggle: four 300 ms tweens in "whipe_spin", "mouth_wipe" after the second.
void FeedRoom::wiggle(int step) {
    // Each tween's end calls the next step, and step 5 ends the chain. Steps 1 to 4 turn to -7, 7,
    // -7 and 0 degrees, so the handkerchief finishes upright and at full scale.
    if (step > 4 || !wipe_) return;
    engine::TweenTargets to;
    to.rotation = step == 4 ? 0 : (step % 2 == 1 ? -7 : 7);
    to.xScale = to.yScale = step % 2 == 1 ? 0.95 : 1;
    clock().tween("whipe_spin", wipe_->tool(), to, {.time = kWiggleMs}, [this, step] {
        if (step == 2) sound("mouth_wipe");
        wiggle(step + 1);
    });
}

// --- the solve script's last step, shared by every recipe

void FeedRoom::solve_wipe(ScenePlayer& player) {
    constexpr double kWaitMs = 15000;
    // Listening means that the handkerchief has come in and can be grabbed.
    if (!player.waitUntil([this] { return wipe_ && wipe_->listening(); }, kWaitMs)) return;
    const engine::ObjectPtr& wipe = wipe_->tool();
    const engine::Point from = content_position(*wipe);
    const engine::Point target = wipe->parent()->localToContent(wipe_point());
    Path path = line(from, target, 12);
    // Small circles on the stain, well inside the rubbing distance, until it is gone.
    constexpr int kRubMoves = 240;
    for (int i = 0; i < kRubMoves; ++i) {
        const double angle = i * 0.6;
        // Successive points lie about 4.7 units apart, so each one is a real move of the finger.
        path.push_back({target.x + 8 * std::cos(angle), target.y + 8 * std::sin(angle)});
    }
    player.drag(path);
}

}  // namespace wendlow
