#include "activities/outside/outside_room.h"

#include <algorithm>
#include <cmath>

#include "activities/frame/dragged_tool.h"
#include "activities/outside/outside_tables.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {
constexpr const char* kHintTimer = "hint_delay";
constexpr const char* kTreeEmitter = "E_PLANT_LEAVES";
constexpr const char* kTreeParticle = "P_PLANT_LEAVES";
constexpr double kBabyScale = 0.4;
constexpr double kSlideHeight = 196;

std::string numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}
}  // namespace

OutsideRoom::OutsideRoom(App& app, ScreenArea area) : ActivityRoom(app, area, kTag, outside::kImages) {
    on_destroy = [](Object& self) {
        self.app().debugLine(kTag, "Destroy outside");
        static_cast<OutsideRoom&>(self).start_water_loop(false);
    };
}

OutsideRoom::~OutsideRoom() = default;

std::shared_ptr<OutsideRoom> new_outside(App& app, ScreenArea area) {
    app.debugLine(OutsideRoom::kTag, "new_outside()");
    auto room = std::make_shared<OutsideRoom>(app, area);
    room->build();
    return room;
}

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
    engine::Group* back = layer("back").get();

    add_item("bg_sky", "blue.png", 360, 302, back, area().cx, area().cy - 135);
    add_sun();
    auto clouds = add_group("clouds_group", "back");
    // The clouds are placed and wrapped in content coordinates, so their group sits at the origin.
    clouds->x = 0;
    clouds->y = 0;
    add_clouds();
    add_bg("playground.png");
    add_item("swing", "swing.png", 271, 135, back, area().cx + 48, area().cy + 14);
    add_item("slide", "slide.png", 234, 196, back, area().cx + 84, area().cy + 104)->anchorY = 1;
    auto tree = add_item("treetop", "treetop.png", 210, 195, back, area().cx, area().cy - 184);
    listen(tree, [this](const engine::TouchEvent& e) { return on_tree_touch(e); });
    add_item("branch", "branch.png", 172, 40, back, area().cx - 45, area().cy - 27);

    auto house = add_group("birdhouse_group", "back");
    house->x = area().cx - 130;
    house->y = area().cy - 88;
    add_item("birdhouse_back", "birdhouse_back.png", 64, 106, house.get(), 0, 0);
    house_kind_ = random(1, 3);
    const engine::Point peek = outside::peek_place(house_kind_);
    auto& display = app().rt.display();
    auto sheet =
        display.newImageSheet(outside::image("bird" + std::to_string(house_kind_) + "_UntitledSheet.png"),
                              {{2, 2, 46, 57}, {2, 63, 46, 57}, {2, 124, 46, 57}}, 48, 181);
    auto in_house =
        display.newSprite(sheet, {{.name = "bird_anim", .frames = {1, 2, 3, 2}, .time = 360}}, house.get());
    in_house->name = "bird_in_house";
    in_house->x = peek.x - 3;
    in_house->y = peek.y + 3;
    in_house->xScale = -0.75;
    in_house->yScale = 0.75;
    in_house->alpha = 0;
    in_house->setFrame(1);
    items["bird_in_house"] = in_house;
    add_item("birdhouse_front", "birdhouse_front.png", 64, 106, house.get(), 0, 0);
    listen(house, [this](const engine::TouchEvent& e) { return on_birdhouse_touch(e); });

    add_birds();
    if (random(1, 2) == 2)
        add_fruit_step();
    else
        add_flower_step();
    add_character();
    // The drags are made once the baby is there, whose eyes follow what is held.
    for (int i = 1; i <= static_cast<int>(birds_.size()); ++i) listen_bird(i);
    for (int n = 1; n <= total_apples(); ++n) listen_apple(n);
    if (task_ == GardenTask::Flower) listen_tool(1);
    listen_character();
    init_tree_particle();
    bar_.init(*this, area());
    progress_ = 0;
}

void OutsideRoom::add_sun() {
    auto sun = add_item("sun", "sun.png", 37, 38, layer("back").get(), area().cx + 95, area().cy - 135);
    sun->rotation = 0;
    // Every turn starts again from 0, so the sun keeps turning for the whole visit.
    engine::TweenTargets turn;
    turn.rotation = 360;
    clock().tween("sun_rotate", sun, turn, {.time = 30000, .iterations = -1});
    ui_effects::BounceOptions pulse;
    pulse.name = "transition";
    pulse.times = {1000, 1000};
    pulse.scales = {1.05, 1};
    pulse.loop = true;
    pulse.scope = scope();
    ui_effects::bounce(app(), sun, pulse);
}

void OutsideRoom::add_clouds() {
    auto group = groups.at("clouds_group");
    const int n = random(3, 5);
    for (int i = 1; i <= n; ++i) {
        const outside::CloudKind& kind = outside::cloud_kinds().at(static_cast<size_t>(random(1, 3) - 1));
        auto cloud = add_item(numbered("cloud_", i), kind.file, kind.width, kind.height, group.get(),
                              area().cx + random(-200, 200), area().cy - random(130, 220));
        if (random(1, 2) == 2) cloud->xScale = -1;
    }
    clock().every("clouds_timer", 30, 0, [this](int) { move_clouds(); });
}

void OutsideRoom::move_clouds() {
    auto group = groups.at("clouds_group");
    for (const auto& cloud : group->children()) {
        cloud->x -= 0.1;
        if (cloud->x < area().left - 50) {
            cloud->x = area().right + random(50, 150);
            cloud->y = area().cy - random(130, 220);
        }
    }
}

void OutsideRoom::init_tree_particle() {
    auto& particles = app().rt.particles();
    const std::string owner = "outside";
    const engine::ParticleTypeSettings t = leaf_burst({.images = {outside::image("leaf.png")},
                                                       .width = 14,
                                                       .height = 8,
                                                       .fade_delay_ms = 1000,
                                                       .start_scale = 0.5,
                                                       .scale_variation = 0.5,
                                                       .radius = 75});
    particles.newType(kTreeParticle, t, owner);
    auto tree = item("treetop");
    auto emitter = particles.newEmitter(kTreeEmitter, tree->x, tree->y, 0, false, false, owner);
    particles.attach(kTreeParticle, kTreeEmitter, 30, 250, 0);
    if (emitter) layer("front")->insert(emitter);
}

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

// --- birds

void OutsideRoom::add_birds() {
    std::vector<outside::BirdPlace> places = outside::bird_places();
    auto& display = app().rt.display();
    silhouettes_.assign(3, {});
    birds_.assign(3, {});
    for (int i = 1; i <= 3; ++i) {
        const int kind = random(1, 3);
        const engine::Point s = outside::silhouette_places().at(static_cast<size_t>(i - 1));
        auto silhouette =
            add_item(numbered("bird_silhouette_", i), "silhouettes_birds" + std::to_string(kind) + ".png", 46,
                     57, layer("back").get(), area().cx + s.x, area().cy + s.y);
        silhouette->alpha = 0.5;
        silhouette->blendMode = engine::BlendMode::Multiply;
        silhouettes_[static_cast<size_t>(i - 1)].type = kind;

        const auto pick = static_cast<size_t>(random(1, static_cast<int>(places.size())) - 1);
        const outside::BirdPlace place = places[pick];
        places.erase(places.begin() + static_cast<std::ptrdiff_t>(pick));
        auto sheet =
            display.newImageSheet(outside::image("bird" + std::to_string(kind) + "_UntitledSheet.png"),
                                  {{2, 2, 46, 57}, {2, 63, 46, 57}, {2, 124, 46, 57}}, 48, 181);
        auto bird = display.newSprite(sheet, {{.name = "bird_anim", .frames = {1, 2, 3, 2}, .time = 360}},
                                      layer("middle").get());
        const std::string name = numbered("bird_", i);
        bird->name = name;
        bird->x = area().cx + place.x;
        bird->y = area().cy + place.y;
        bird->xScale = place.xScale;
        bird->yScale = place.yScale;
        bird->setFrame(1);
        items[name] = bird;
        Bird& b = birds_[static_cast<size_t>(i - 1)];
        b.type = kind;
        b.sprite = bird;
        animate_bird(i);
    }
}

void OutsideRoom::animate_bird(int i) {
    const std::string key = numbered("bird_animate_delay_", i);
    clock().after(key, random(2000, 6000), [this, i, key] {
        auto sprite = birds_[static_cast<size_t>(i - 1)].sprite;
        sprite->play();
        sound(numbered("bird_", random(1, 10)));
        clock().after(key, 360.0 * random(1, 3), [this, i, sprite] {
            sprite->pause();
            sprite->setFrame(1);
            animate_bird(i);
        });
    });
}

bool OutsideRoom::any_silhouette_free() const {
    return std::any_of(silhouettes_.begin(), silhouettes_.end(),
                       [](const Silhouette& s) { return s.type != 0; });
}

void OutsideRoom::listen_bird(int i) {
    Bird& bird = birds_[static_cast<size_t>(i - 1)];
    const std::string name = numbered("bird_", i);
    bird.drag = std::make_shared<DraggedTool>(*this, bird.sprite, baby());
    DraggedTool::Phases phases;
    phases.to_front = false;
    phases.grip = engine::Point{-15, -15};  // the bird hangs left of and above the finger
    phases.may_grab = [this, i, name](const engine::TouchEvent&) {
        const Bird& b = birds_[static_cast<size_t>(i - 1)];
        if (busy(name)) return false;
        // A bird on its branch only hops.
        if (b.done) scale_steps(slot_of(name), b.sprite, {50, 100, 100, 100, 100}, {1, 1.1, 1, 1.1, 1});
        return !b.done;
    };
    phases.began = [this, i](const engine::TouchEvent&) {
        layer("front")->insert(birds_[static_cast<size_t>(i - 1)].sprite);
    };
    phases.ended = [this, i](const engine::TouchEvent&) { drop_bird(i); };
    bird.drag->listen(std::move(phases));
}

void OutsideRoom::drop_bird(int i) {
    Bird& bird = birds_[static_cast<size_t>(i - 1)];
    engine::ObjectPtr sprite = bird.sprite;
    int chosen = 0;
    double best = kBirdLandDistance;
    for (int s = 1; s <= 3; ++s) {
        if (silhouettes_[static_cast<size_t>(s - 1)].type != bird.type) continue;
        const double d = distance({sprite->x, sprite->y}, {item(numbered("bird_silhouette_", s))->x,
                                                           item(numbered("bird_silhouette_", s))->y});
        if (d < best) {
            best = d;
            chosen = s;
        }
    }
    if (chosen != 0) {
        land_bird(i, chosen);
        return;
    }
    bird.drag->glide_back(
        300, {}, [this, sprite] { layer("middle")->insert(sprite); }, "outSine");
}

void OutsideRoom::land_bird(int i, int s) {
    Bird& bird = birds_[static_cast<size_t>(i - 1)];
    const std::string name = numbered("bird_", i);
    engine::ObjectPtr sprite = bird.sprite;
    increase_progress();
    layer("middle")->insert(sprite);
    silhouettes_[static_cast<size_t>(s - 1)].type = 0;
    bird.done = true;
    sprite->xScale = std::fabs(sprite->xScale);
    auto silhouette = item(numbered("bird_silhouette_", s));
    engine::TweenTargets to;
    to.x = silhouette->x;
    to.y = silhouette->y;
    to.xScale = to.yScale = 1;
    glide(name, sprite, to, {.time = 200, .easing = "outSine"}, [this, name, sprite, silhouette] {
        silhouette->isVisible = false;
        scale_steps(slot_of(name), sprite, {50, 100, 100, 100, 100}, {1, 1.1, 1, 1.1, 1});
        if (current_hint_ == "birds" && !any_silhouette_free() && !slide_completed_)
            scene_hint(true, "character");
    });
}

// --- the baby and the slide

void OutsideRoom::add_character() {
    auto character = add_baby({.clothes = true}, layer("middle").get(), area().cx - 20, area().cy + 95);
    if (!character) return;
    character->set_scale(kBabyScale);
    character->character_smile(false);
    character->outside_dress();
}

engine::Point OutsideRoom::slide_top() const {
    auto slide = item("slide");
    return {slide->x - 8, slide->y - 25 - kSlideHeight / 2};
}

void OutsideRoom::stop_baby_hint() {
    auto b = baby();
    if (!b) return;
    // The hint bounce ends where the baby stands at rest, never at full size.
    clock().cancel_tween(hint_slot("character"));
    b->set_scale(kBabyScale);
}

void OutsideRoom::listen_character() {
    auto b = baby();
    if (!b) return;
    baby_drag_ = std::make_unique<DraggedTool>(*this, b->view(), b);
    DraggedTool::Phases phases;
    phases.to_front = false;
    phases.may_grab = [this](const engine::TouchEvent&) { return !busy("character"); };
    phases.began = [this](const engine::TouchEvent&) {
        baby_held_ = true;
        layer("front")->insert(baby_drag_->tool());
        if (!busy("slide") && !slide_completed_)
            scale_steps(slot_of("slide"), item("slide"), {100, 100, 100, 100}, {1.02, 1, 1.02, 1});
        if (current_hint_ == "character") scene_hint(false);
        stop_baby_hint();
    };
    phases.ended = [this](const engine::TouchEvent&) { drop_character(); };
    baby_drag_->listen(std::move(phases));
}

void OutsideRoom::drop_character() {
    engine::ObjectPtr view = baby_drag_->tool();
    baby_held_ = false;
    if (distance({view->x, view->y}, slide_top()) < kSlideDistance) {
        layer("middle")->insert(view);
        ride();
        return;
    }
    baby_drag_->glide_back(
        300, {},
        [this, view] {
            layer("middle")->insert(view);
            if (current_hint_ == "character" && !slide_completed_) scene_hint(true, "character");
        },
        "outSine");
}

void OutsideRoom::ride() {
    auto b = baby();
    engine::ObjectPtr view = b->view();
    const engine::Point top = slide_top();
    const double slide_y = item("slide")->y;
    engine::TweenTargets up;
    up.x = top.x;
    up.y = top.y;
    up.xScale = up.yScale = 0.3;
    glide("character", view, up, {.time = 250, .easing = "outSine"}, [this, view, slide_y] {
        sound("slide");
        engine::TweenTargets down;
        down.y = slide_y + 75 - kSlideHeight / 2;
        down.xScale = down.yScale = kBabyScale;
        glide("character", view, down, {.time = 1000, .delay = 75, .easing = "inSine"},
              [this, view, slide_y] {
                  engine::TweenTargets land;
                  land.y = slide_y + 90 - kSlideHeight / 2;
                  glide("character", view, land, {.time = 500, .easing = "outBounce"});
              });
    });
    if (!slide_completed_) {
        slide_completed_ = true;
        increase_progress();
    }
}

// --- the tree and the birdhouse

bool OutsideRoom::on_tree_touch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began || busy("treetop")) return true;
    scale_steps(slot_of("treetop"), item("treetop"), {100, 100}, {1.05, 1});
    app().rt.particles().start(kTreeEmitter);
    sound("tree_touch");
    if (apples_count_) drop_apples();
    return true;
}

bool OutsideRoom::on_birdhouse_touch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began || busy("bird_in_house")) return true;
    scale_steps(slot_of("birdhouse_group"), groups.at("birdhouse_group"), {100, 100}, {1.05, 1});
    auto bird = item("bird_in_house");
    const engine::Point peek = outside::peek_place(house_kind_);
    engine::TweenTargets out;
    out.alpha = 1;
    out.x = peek.x;
    out.y = peek.y;
    out.rotation = 2;
    glide("bird_in_house", bird, out, {.time = 250, .delay = 250}, [this, bird, peek] {
        engine::TweenTargets in;
        in.alpha = 0;
        in.x = peek.x - 3;
        in.y = peek.y + 3;
        in.rotation = 0;
        glide("bird_in_house", bird, in, {.time = 250, .delay = 500});
    });
    sound("bird_house_touch");
    return true;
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
    const std::vector<double> steps{100, 100, 100, 100};
    if (target == "birds") {
        current_hint_ = "birds";
        for (int s = 1; s <= 3; ++s) {
            if (silhouettes_[static_cast<size_t>(s - 1)].type == 0) continue;
            const std::string name = numbered("bird_silhouette_", s);
            scale_steps(hint_slot(name), item(name), steps, {1.075, 1, 1.075, 1});
        }
    } else if (target == "character") {
        current_hint_ = "character";
        auto b = baby();
        // Never while the baby is held, gliding or riding: the bounce would fight the ride's own scale.
        if (!b || baby_held_ || busy("character")) return;
        const double s = b->view()->yScale;
        scale_steps(hint_slot("character"), b->view(), steps, {s + 0.015, s, s + 0.015, s});
    } else if (target == "apples") {
        for (int n = 1; n <= total_apples(); ++n) {
            if (apples_[static_cast<size_t>(n - 1)].colour == 0) continue;
            const std::string name = numbered("apple_", n);
            scale_steps(hint_slot(name), item(name), steps, {1.1, 1, 1.1, 1});
        }
    } else if (auto it = item(target)) {
        const double s = it->yScale;
        scale_steps(hint_slot(target), it, steps, {s + 0.05, s, s + 0.05, s});
    }
}

void OutsideRoom::hint_after_garden() {
    if (any_silhouette_free())
        scene_hint(true, "birds");
    else if (!slide_completed_)
        scene_hint(true, "character");
}

// --- progress

void OutsideRoom::increase_progress() {
    ++progress_;
    // Whole steps are counted; the fill is derived from them, so the last step fills the bar exactly.
    bar_.tween_to(static_cast<double>(std::min(progress_, steps_count_)) / steps_count_, 200);
    if (progress_ >= steps_count_ && !finish_started_) {
        finish_started_ = true;
        report_goal();
    }
}

}  // namespace wendlow
