/*
 * Runs the milk recipe from the first ingredient to the fed baby. build() creates the parts and
 * starts the ingredient sequence, whose drops come back through pour(): milk, then water, then the
 * teat. close_bottle gathers the bottle's parts into bottle_layer_, which hops and then becomes
 * draggable. move_bottle counts shakes until shaken_ is set and after that tests whether the teat
 * reaches the mouth, which leads to drink, drink_end and the wipe step. Steps start from the
 * callbacks of earlier ones, so a callback that does not run stops the recipe there.
 */
#include "activities/feed/feed_milk.h"

#include <cmath>

#include "activities/feed/bottle_sheet.h"
#include "activities/feed/feed_tables.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "app/app.h"
#include "engine/display/display.h"
#include "engine/display/sprite.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {

// kBottleBottom is kBottleY plus half the parts' height, 376.75 + 65, for the parts anchored at
// their lower edge.
constexpr double kBottleX = 112.5, kBottleY = 376.75, kBottleBottom = 441.75;
// Up and down take 225 ms each, so a hop just fills one 450 ms tick.
constexpr double kJetMs = 75, kHopMs = 225, kHopHeight = 40, kShakeTickMs = 450;
constexpr int kShakeTicks = 4;
constexpr double kTiltMs = 200, kReturnMs = 300;

// The same step as the counted turns that the value lies on, so that whole steps add up exactly.
double snapToStep(double value, double step) {
    const double steps = std::round(value / step);
    // With a step of 0.1, ten plain additions give 0.9999999999999999 and would miss a test for 1;
    // snapping gives 10 * 0.1 = 1. A value 1e-9 or more off a step, such as one built on a
    // half-finished tween, is returned unchanged.
    return std::fabs(value - steps * step) < 1e-9 ? steps * step : value;
}

engine::ParticleTypeSettings pourParticles(std::vector<std::string> images, double size, int shape,
                                           double radius, double weight, double speed, double speedVariation,
                                           double directionVariation) {
    engine::ParticleTypeSettings t;
    t.images = std::move(images);
    t.imageWidth = t.imageHeight = size;
    t.startAlpha = 1;
    t.fadeOutDelayMs = 500;
    t.fadeOutSpeed = -50;
    t.rotationChange = 145;
    t.lifeMs = 3000;
    t.emissionShape = shape;
    t.emissionRadius = radius;
    t.weight = weight;
    t.startSpeed = speed;
    t.speedVariation = speedVariation;
    t.directionVariation = directionVariation;
    t.killOutsideScreen = false;
    return t;
}

}  // namespace

// The callbacks and the hint pointer refer to this object, so it has to stay at one address while
// ingredients_ is in use.
MilkRecipe::MilkRecipe(FeedRoom& room)
    : room_(room),
      ingredients_(
          room, [this] { return drop_point(); }, [this](const std::string& name) { pour(name); }),
      hint_(room) {
    ingredients_.set_hint(&hint_);
}

MilkRecipe::~MilkRecipe() = default;

// Lies above and to the right of bottle_5: with the bottle at (112.5, 376.75) the point is (127.5,
// 361.75). Without the bottle the result is a default point.
engine::Point MilkRecipe::drop_point() const {
    auto b5 = room_.item("bottle_5");
    return b5 ? engine::Point{b5->x + 15, b5->y - 15} : engine::Point{};
}

bool MilkRecipe::bottle_ready() const {
    return bottle_ && bottle_->listening();
}

void MilkRecipe::build() {
    const ScreenArea& a = room_.area();
    engine::Group* middle = room_.layer("middle").get();
    engine::Group* front = room_.layer("front").get();
    auto img = [&](const char* name, const std::string& file, double w, double h, engine::Group* layer,
                   double x, double y, bool shown) {
        auto item = room_.add_item(name, feed::feed_image(file), w, h, layer, x, y);
        item->isVisible = shown;
        return item;
    };
    // The milk box and the glass start hidden at their resting places, which new_food_item reads
    // when it slides them in.
    img("milk_box_shadow", "milk_box_shadow.png", 97, 23, middle, 233.5, 415.25, false);
    img("milk_box", "milk_box.png", 78, 92, front, 221.5, 381.25, false);
    img("glass_shadow", "glass_shadow.png", 66, 17, middle, 243.5, 417.75, false);
    img("glass", "glass1.png", 51, 92, front, 228.75, 376.75, false);
    img("glass_pour", "glass2.png", 125, 107, front, a.cx + 3, a.cy + 106, false);
    img("bottle_shadow", "bottle_shadow.png", 78, 20, middle, 121, 434, true);
    img("bottle_1", "bottle_1.png", 63, 130, middle, kBottleX, kBottleY, true);
    // Anchored at its lower edge so that fill() makes it grow upwards from the bottom of the
    // bottle; bottle_2 is set the same way.
    img("bottle_3", "bottle_3.png", 63, 130, middle, kBottleX, kBottleBottom, false)->anchorY = 1;
    // Its alpha is the mixing progress: count_shake raises it from 0 to 1 and reads it back.
    img("bottle_4", "bottle_4.png", 63, 130, middle, kBottleX, kBottleY, true)->alpha = 0;
    auto teatShadow = img("bottle_6_shadow", "glass_shadow.png", 66, 17, middle, 150.6, 460, true);
    teatShadow->anchorX = 0;
    teatShadow->xScale = teatShadow->yScale = 0.9;
    img("bottle_6", "bottle_6.png", 63, 130, front, 174, 482.5, true);
    img("bottle_2", "bottle_2.png", 63, 130, middle, kBottleX, kBottleBottom, false)->anchorY = 1;
    img("bottle_5", "bottle_5.png", 63, 130, middle, kBottleX, kBottleY, true);
    img("glass_jet1", "water_jet1.png", 43, 111, middle, a.cx - 40, a.cy + 143, false)->alpha = 0.7;
    img("glass_jet2", "water_jet2.png", 43, 111, middle, a.cx - 40, a.cy + 143, false)->alpha = 0.7;
    img("bottle_7", "bottle_51.png", 63, 130, front, kBottleX, kBottleY, true);
    initMilkParticles();
    initWaterParticles();

    const bottle_sheet::Sheet& data = bottle_sheet::getSheet();
    auto& display = room_.app().rt.display();
    auto sheet = display.newImageSheet(feed::feed_image("bottle_sheet.png"), data.frames,
                                       data.sheetContentWidth, data.sheetContentHeight);
    engine::SpriteSequence rocket;
    rocket.name = "rocket";
    rocket.start = 1;
    rocket.count = bottle_sheet::kFrameCount;
    rocket.time = kDrinkMs;
    rocket.loopCount = 1;
    sprite_ = display.newSprite(sheet, {rocket}, front);
    sprite_->setSequence("rocket");
    sprite_->x = a.cx + 48;
    sprite_->y = a.cy + 33;
    sprite_->isVisible = false;
    sprite_->name = "bottle_sheet";
    room_.items["bottle_sheet"] = sprite_;

    ingredients_.new_food_item("milk_box", "");
    room_.init_character_stain(kStainColour);
}

void MilkRecipe::initMilkParticles() {
    const ScreenArea& a = room_.area();
    std::vector<std::string> images;
    for (int i = 1; i <= 3; ++i)
        images.push_back(feed::feed_image("milk_particle" + std::to_string(i) + ".png"));
    make_pour_particles(room_, "MilkParticles",
                        pourParticles(images, 11, engine::kShapePoint, 0, 0.3, 80, 50, 10), "MilkEmmiter",
                        {a.cx - 30, a.cy + 80}, -155, "middle", 35);
}

void MilkRecipe::initWaterParticles() {
    const ScreenArea& a = room_.area();
    make_pour_particles(
        room_, "WaterParticles",
        pourParticles({feed::feed_image("water_bubble.png")}, 6, engine::kShapeDisc, 5, 0.65, 50, 30, 15),
        "WaterEmmiter", {a.cx - 25, a.cy + 90}, -105, "front", 50);
}

void MilkRecipe::pour(const std::string& name) {
    if (name == "milk_box")
        pour_milk();
    else if (name == "glass")
        pour_water();
    else if (name == "bottle_6")
        close_bottle();
}

// Grows a level part from half height while fading it in: a 130-unit image goes from 65 to 130. If
// the part is missing, done never runs and the next ingredient does not come.
void MilkRecipe::fill(const std::string& level, std::function<void()> done) {
    auto item = room_.item(level);
    if (!item) return;
    item->yScale = 0.5;
    item->alpha = 0;
    item->isVisible = true;
    engine::TweenTargets to;
    to.yScale = 1;
    to.alpha = 1;
    room_.clock().tween("milk_fill", item, to, {.time = kFillMs}, std::move(done));
}

// Tipping and filling start together. The stream starts when the 150 ms tip arrives and stops when
// the fill ends, so kFillMs must be longer than the tip; otherwise the stop would come before the
// start.
void MilkRecipe::pour_milk() {
    auto box = room_.item("milk_box");
    auto b5 = room_.item("bottle_5");
    if (!box || !b5) return;
    ingredients_.tip("milk_box", {b5->x + 73, b5->y - 58}, -60, [this, box] {
        room_.sound("milk");
        room_.layer("middle")->insert(box);
        room_.app().rt.particles().start("MilkEmmiter");
    });
    fill("bottle_3", [this] {
        room_.app().rt.particles().stop("MilkEmmiter");
        ingredients_.new_food_item("glass", "milk_box");
    });
}

void MilkRecipe::pour_water() {
    auto glass = room_.item("glass");
    if (!glass) return;
    const ScreenArea& a = room_.area();
    ingredients_.tip("glass", {a.cx + 20, a.cy + 94}, -58, [this, glass] {
        room_.sound("water");
        glass->isVisible = false;
        for (const char* name : {"glass_jet1", "glass_pour"})
            if (auto part = room_.item(name)) part->isVisible = true;
        room_.app().rt.particles().start("WaterEmmiter");
        room_.clock().every("water_fill", kJetMs, 0, [this](int) {
            auto jet1 = room_.item("glass_jet1");
            auto jet2 = room_.item("glass_jet2");
            if (!jet1 || !jet2) return;
            // jet2 takes the opposite of jet1's new state, so exactly one of the two shows after
            // each tick.
            jet1->isVisible = !jet1->isVisible;
            jet2->isVisible = !jet1->isVisible;
        });
    });
    fill("bottle_2", [this, glass] {
        room_.app().rt.particles().stop("WaterEmmiter");
        // The jet timer has to end here, as another tick would show one of the hidden jets again.
        room_.cancel_timer("water_fill");
        for (const char* name : {"glass_jet1", "glass_jet2", "glass_pour"})
            if (auto part = room_.item(name)) part->isVisible = false;
        glass->isVisible = true;
        ingredients_.new_food_item("", "glass");
        // The teat has stood on the table since build(), so it needs no slide-in before it can be
        // dragged.
        ingredients_.make_draggable("bottle_6");
        hint_.arm(kHintPeriodMs, [this] {
            bounce_object(room_.app(), room_.item("bottle_6"), 1, 0.075, 0.075 / 2);
            bounce_object(room_.app(), room_.item("bottle_6_shadow"), 0.9, 0.025, 0.025 / 2);
        });
    });
}

// Sets the teat on the bottle, then moves the bottle's parts into one group so that the hops and
// the drag can move them together. hop and drink_end treat (0, 0) as the group's resting place, so
// the parts keep their own positions inside it.
void MilkRecipe::close_bottle() {
    auto b5 = room_.item("bottle_5");
    if (!b5) return;
    ingredients_.tip("bottle_6", {b5->x, b5->y}, 0, [this] {
        auto front = room_.layer("front");
        bottle_layer_ = std::make_shared<engine::Group>();
        bottle_layer_->name = "bottle_layer";
        front->insert(bottle_layer_);
        room_.layers["bottle_layer"] = bottle_layer_;
        if (auto b7 = room_.item("bottle_7")) b7->isVisible = false;
        room_.sound("bottle_close");
        for (const char* name : {"bottle_1", "bottle_3", "bottle_2", "bottle_4", "bottle_5", "bottle_6"})
            if (auto part = room_.item(name)) bottle_layer_->insert(part);
        room_.clock().every("bottle_shake_timer", kShakeTickMs, kShakeTicks, [this](int tick) { hop(tick); });
    });
}

// Ticks 1 to 3 hop; tick 4 ends the hops, brings the shadow back and makes the group draggable.
// Until then bottle_ has no drag and bottle_ready() is false.
void MilkRecipe::hop(int tick) {
    auto shadow = room_.item("bottle_shadow");
    if (tick < kShakeTicks) {
        room_.sound("shake");
        if (shadow) shadow->isVisible = false;
        engine::TweenTargets up;
        up.y = -kHopHeight;
        room_.clock().tween("bottle_transition", bottle_layer_, up, {.time = kHopMs, .easing = "inOutQuad"},
                            [this] {
                                engine::TweenTargets down;
                                down.y = 0;
                                // Same slot as the way up, so cancelling bottle_transition in
                                // grab_bottle stops either half.
                                room_.clock().tween("bottle_transition", bottle_layer_, down,
                                                    {.time = kHopMs, .easing = "inOutQuad"});
                            });
        return;
    }
    if (shadow) shadow->isVisible = true;
    bottle_ = std::make_unique<DraggedTool>(room_, bottle_layer_);
    bottle_->listen({.began = [this](const engine::TouchEvent&) { grab_bottle(); },
                     .moved = [this](const engine::TouchEvent& e) { move_bottle(e); },
                     .ended = [this](const engine::TouchEvent&) { let_go_bottle(); },
                     .to_front = false});
    room_.init_progress_bar();
}

void MilkRecipe::grab_bottle() {
    // The hops ran in the group's own tween; a drag ends them where they are.
    room_.cancel_transition("bottle_transition");
    if (auto baby = room_.baby()) baby->release_eye_focus();
    if (shaken_) room_.face_smile();
}

void MilkRecipe::move_bottle(const engine::TouchEvent& e) {
    if (auto shadow = room_.item("bottle_shadow")) shadow->isVisible = false;
    if (!shaken_)
        count_shake(e.y, e.yStart);
    else
        feeding_test(e);
}

void MilkRecipe::let_go_bottle() {
    swipe_direction_.reset();
    if (auto baby = room_.baby()) baby->swap_eyes_target("touch");
    bottle_->glide_back(kGlideBackMs, {}, [this] {
        if (auto shadow = room_.item("bottle_shadow")) shadow->isVisible = true;
        room_.sound("food_on_table");
    });
    room_.face_normal();
}

// Counts changes of vertical direction. The first move off the starting height sets the direction;
// after that a turn is noticed on the first move the other way, and a move at the same height
// changes nothing. For moves to 290, 280 and 285 from a start at 300, the direction is up from 290
// and the turn falls at 285.
void MilkRecipe::count_shake(double y, double yStart) {
    if (!swipe_direction_) {
        if (y < yStart)
            swipe_direction_ = Swipe::Up;
        else if (y > yStart)
            swipe_direction_ = Swipe::Down;
        last_move_y_ = y;
        return;
    }
    bool turned = false;
    if (*swipe_direction_ == Swipe::Up && y > last_move_y_) {
        swipe_direction_ = Swipe::Down;
        turned = true;
    } else if (*swipe_direction_ == Swipe::Down && y < last_move_y_) {
        swipe_direction_ = Swipe::Up;
        turned = true;
    }
    if (turned) {
        if (std::fabs(last_turn_y_ - y) > kTurnDistance) {
            if (*swipe_direction_ == Swipe::Down) room_.sound("shake");
            auto mixed = room_.item("bottle_4");
            // Both tweens are stopped before alpha is read, so a turn that comes before the last
            // 100 ms fill ends adds its step to the alpha reached so far.
            room_.cancel_transition(slot_of("bottle_4"));
            room_.progress().cancel_tween();
            double value = snapToStep((mixed ? mixed->alpha : 0) + kMixStep, kMixStep);
            if (value >= 1) {
                value = 1;
                shaken_ = true;
                room_.sound("food_succsess");
                room_.face_smile();
                for (const char* name : {"bottle_2", "bottle_3"})
                    if (auto part = room_.item(name)) part->isVisible = false;
            }
            engine::TweenTargets to;
            to.alpha = value;
            if (mixed) room_.clock().tween(slot_of("bottle_4"), mixed, to, {.time = 100});
            room_.progress().tween_to(value, 100);
        }
        // Updated for turns that were too short as well: after turns at 300 and 305 the next one
        // is measured from 305, so the distances of small trembles do not add up.
        last_turn_y_ = y;
    }
    last_move_y_ = y;
}

bool MilkRecipe::feeding_test(const engine::TouchEvent& e) {
    auto b1 = room_.item("bottle_1");
    auto teat = room_.item("bottle_6");
    auto baby = room_.baby();
    if (!b1 || !teat || !baby) return false;
    // One resting point is enough for the parts tilted below, as they stand at the same spot;
    // drink_end sends them back to it.
    bottle_rest_ = {b1->x, b1->y};
    engine::Point tip = teat->localToContent({0, 0});
    tip.y -= teat->height() / 2;
    if (!reaches_mouth(*baby, tip, kTeatMouthDistance)) return false;

    baby->character_smile(false);
    baby->pause_head_animation(true);
    room_.remove_progress_bar();
    // The drag ends first, so the finger no longer moves the group while its parts tilt and later
    // moves cannot start a second feeding.
    bottle_->stop_listening();
    bottle_->release(e);
    swipe_direction_.reset();

    // The parts are placed inside the dragged group, so the mouth must be in the group's
    // coordinates. With the group moved by (60, -50) and nothing else offset, a mouth at (170,
    // 200) is (110, 250) inside, and the parts go to (155, 237).
    const engine::Point m = bottle_layer_->contentToLocal(mouth_position(*baby));
    engine::TweenTargets to;
    to.x = m.x + 45;
    to.y = m.y - 13;
    to.rotation = -110;
    to.xScale = to.yScale = 0.75;
    for (const char* name : {"bottle_1", "bottle_4", "bottle_5", "bottle_7"})
        if (auto part = room_.item(name)) room_.clock().tween(slot_of(name), part, to, {.time = kTiltMs});
    room_.clock().tween(slot_of("bottle_6"), teat, to, {.time = kTiltMs}, [this] { drink(); });
    return true;
}

// Swaps the bottle for the drinking sprite. The sprite's run, the stain's growth and the timer all
// take kDrinkMs and so end together.
void MilkRecipe::drink() {
    auto baby = room_.baby();
    room_.looping_sound("milk_drink", 1, 8);
    sprite_->isVisible = true;
    sprite_->play();
    if (auto b4 = room_.item("bottle_4")) b4->isVisible = false;
    if (baby) baby->eat_milk_animation();
    if (auto s = room_.item("stain_closed")) s->isVisible = true;
    if (auto s = room_.item("stain_opened")) s->isVisible = false;
    bottle_layer_->isVisible = false;
    room_.increase_stain(1, kDrinkMs);
    room_.clock().after("drink_end", kDrinkMs, [this] { drink_end(); });
}

// The parts return to their rest inside the group while the group returns to (0, 0), both in 300
// ms. bottle_4 is left out because drink() has hidden it.
void MilkRecipe::drink_end() {
    sprite_->isVisible = false;
    bottle_layer_->isVisible = true;
    engine::TweenTargets back;
    back.x = bottle_rest_.x;
    back.y = bottle_rest_.y;
    back.rotation = 0;
    back.xScale = back.yScale = 1;
    for (const char* name : {"bottle_1", "bottle_5", "bottle_6", "bottle_7"})
        if (auto part = room_.item(name)) room_.clock().tween(slot_of(name), part, back, {.time = kReturnMs});
    engine::TweenTargets home;
    home.x = home.y = 0;
    room_.clock().tween(bottle_->slot(), bottle_layer_, home, {.time = kReturnMs}, [this] {
        if (auto shadow = room_.item("bottle_shadow")) shadow->isVisible = true;
        room_.init_wipe_step();
        room_.face_smile();
        room_.sound("mmm");
    });
}

// --- the solve script

void MilkRecipe::solve(ScenePlayer& player) {
    ingredients_.solve_drop(player, "milk_box");
    ingredients_.solve_drop(player, "glass");
    ingredients_.solve_drop(player, "bottle_6");
    if (!player.waitUntil([this] { return bottle_ready(); }, 10000)) return;

    // Shake: strokes of 80 units up and down over the bottle, each taking longer than the 100 ms fill.
    auto b1 = room_.item("bottle_1");
    const engine::Point grip = b1->parent()->localToContent({b1->x, b1->y});
    for (int attempt = 0; attempt < 3 && !shaken_; ++attempt) {
        std::vector<engine::Point> path{grip};
        for (int stroke = 0; stroke < 24; ++stroke) {
            const double sign = stroke % 2 == 0 ? 1 : -1;
            // Even strokes run from 30 above the grip to 40 below, odd ones from 30 below to 40
            // above. A reversal shows at a stroke's first point, so from the third stroke on the
            // turns lie 60 units apart, which has to exceed kTurnDistance.
            for (int i = 1; i <= 8; ++i) path.push_back({grip.x, grip.y + sign * (-40 + 10 * i)});
        }
        player.drag(path);
        // Gives the released bottle time to glide home, so that grip is right again for the next
        // drag.
        player.advance(400);
    }
    if (!shaken_) return;

    // Feed: carry the teat's tip to the mouth and hold it there.
    auto baby = room_.baby();
    auto teat = room_.item("bottle_6");
    if (!baby || !teat) return;
    engine::Point tip = teat->localToContent({0, 0});
    tip.y -= teat->height() / 2;
    const engine::Point mouth = mouth_position(*baby);
    std::vector<engine::Point> path;
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        // The bottle follows the finger, so the finger moves by the tip's distance from the mouth:
        // with grip (112, 377), tip (112, 312) and mouth (170, 200) it ends at (170, 265).
        path.push_back({grip.x + (mouth.x - tip.x) * t, grip.y + (mouth.y - tip.y) * t});
    }
    for (int i = 0; i < 12; ++i) path.push_back(path.back());
    player.drag(path);
}

}  // namespace wendlow
