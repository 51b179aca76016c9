#include "activities/bath/bath_room.h"

#include <algorithm>
#include <cmath>

#include "activities/frame/dragged_tool.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace bath {

namespace {
constexpr std::array<HeadRect, 5> kHeadRects{{
    {-35, 130, 60},
    {-33, 150, 60},
    {-35, 125, 65},
    {-32, 110, 55},
    {-30, 120, 55},
}};
constexpr std::array<ToyKind, kToyKinds> kToyKindTable{{
    {"toy1", 58, 51, "bath_duck"},
    {"toy2", 75, 36, "penguin"},
    {"toy3", 51, 47, "bath_frog"},
    {"toy4", 54, 50, "bath_boat"},
    {"toy5", 45, 57, "hypo"},
}};
}  // namespace

const HeadRect& head_rect(int baby_id) {
    return kHeadRects.at(static_cast<size_t>(baby_id >= 1 && baby_id <= 5 ? baby_id - 1 : 0));
}

const ToyKind* toy_kind(int id) {
    return id >= 1 && id <= kToyKinds ? &kToyKindTable.at(static_cast<size_t>(id - 1)) : nullptr;
}

std::string image(const std::string& file) {
    return "images/bath/" + file;
}

std::string toy_icon(int id) {
    const ToyKind* kind = toy_kind(id);
    return kind ? image(std::string("navigator_") + kind->name + ".png") : std::string();
}

std::string toy_image(int id) {
    return toy_kind(id) ? image("toy" + std::to_string(id) + ".png") : std::string();
}

}  // namespace bath

using bath::Step;

namespace {
constexpr double kSoapGlideMs = 200, kPourMs = 250, kPourWaitMs = 500, kBottleBackMs = 300,
                 kBottleHomeMs = 250;
constexpr double kBubbleGrowMs = 120, kBubbleSinkMs = 700, kSoapStopMs = 300;
constexpr double kPourDistance = 50;
constexpr double kBarTweenMs = 200;
}  // namespace

BathRoom::BathRoom(App& app, ScreenArea area)
    : ActivityRoom(app, area, bath::kTag, bath::image("")), hint_(*this) {
    on_destroy = [](Object& self) {
        self.app().debugLine(bath::kTag, "Destroy bath - step1");
        // The drop's pop-up runs in a slot of its own, which the items' teardown does not know.
        self.cancel_transition("shampoo_bounce");
    };
}

BathRoom::~BathRoom() = default;

std::shared_ptr<BathRoom> new_bath(App& app, ScreenArea area) {
    app.debugLine(bath::kTag, "new_bath()");
    auto room = std::make_shared<BathRoom>(app, area);
    room->build();
    return room;
}

void BathRoom::build() {
    add_layers({"back", "middle", "front", "toys", "interface"});
    const double cx = area().cx, cy = area().cy;
    add_bg("bg.png");
    add_item("shelves", "shelves.png", 94, 252, "back", cx + 141, cy - 124);

    const int babyId = app().hub.selected_baby_id.value_or(1);
    double babyX = cx, babyY = cy + 133.5;
    if (auto character = add_baby({}, layer("middle").get(), babyX, babyY)) {
        character->add_swimsuit();
        character->pause_head_animation(true);
    }
    head_ = bath::head_rect(babyId);
    add_touch_rect("head_touch_rect", layer("back").get(), cx, cy + head_.dy, head_.width, head_.height);
    const double b = babyY - 85;
    body_top_ = b - 60;
    body_bottom_ = b + 60;
    holes_ = {{{babyX, babyY - 80, 18}, {babyX - 28, babyY - 112, 17}, {babyX + 28, babyY - 112, 17}}};

    add_item("bath", "bath.png", 360, 248, "back", cx, cy + 162);
    add_item("water", "water.png", 308, 204, "middle", cx, cy + 182);
    const double fx = cx - 110, fy = cy + 43;
    add_item("faucet", "faucet.png", 57, 82, "back", fx, fy);
    add_item("faucet_button", "faucet_button.png", 34, 34, "back", fx - 29.5, fy + 37)->rotation = 35;
    add_item("faucet_water1", "faucet_water1.png", 39, 123, "front", fx + 22, fy + 45)->isVisible = false;
    add_item("faucet_water2", "faucet_water2.png", 39, 123, "front", fx + 22, fy + 45)->isVisible = false;
    add_item("faucet_water3", "faucet_water3.png", 53, 33, "front", fx + 20, fy + 103)->isVisible = false;
    auto drop = add_item("shampoo_drop", "shampoo_drop.png", 47, 24, "front", cx, cy - 62);
    drop->anchorY = 0;
    drop->alpha = 0;
    shampoo_drop_rest_y_ = drop->y;
    const double sx = cx, sy = cy - 170;
    add_item("shower", "shower.png", 104, 127, "back", sx, sy);
    add_item("shower_water1", "shower_water1.png", 100, 96, "front", sx - 3, sy + 92)->isVisible = false;
    add_item("shower_water2", "shower_water2.png", 100, 96, "front", sx - 3, sy + 92)->isVisible = false;
    add_item("shower_water3", "shower_water3.png", 114, 41, "front", sx - 3, sy + 130)->isVisible = false;

    auto soap = add_item("soap", "soap.png", 51, 34, "toys", cx + 132, cy + 100);
    auto bottle = add_group("shampoo_layer", "toys");
    bottle->name = "shampoo_layer";
    bottle->x = cx + 97;
    bottle->y = cy + 40;
    layers["shampoo_layer"] = bottle;
    items["shampoo_layer"] = bottle;
    add_item("shampoo", "shampoo.png", 38, 81, "shampoo_layer", 0, 0);
    add_item("shampoo_open", "shampoo_open.png", 35, 68, "shampoo_layer", 0, 4)->isVisible = false;

    add_item("plug1", "plug1.png", 203, 104, "front", cx - 85.3, cy + 176)->isVisible = false;
    add_item("plug2", "plug2.png", 203, 104, "front", cx - 85.3, cy + 176);
    const double px = cx - 85.3, py = cy + 176;
    add_touch_rect("plug_touch1", view().get(), px - 70, py - 45, 70, 25);
    add_touch_rect("plug_touch2", view().get(), px + 50, py + 37, 110, 25);
    add_touch_rect("plug_touch3", view().get(), px - 25, py - 4, 110, 25)->rotation = 65;
    add_item("towel", "towel.png", 108, 87, "toys", cx + 115, cy + 40)->isVisible = false;

    auto character = baby();
    soap_ = std::make_unique<DraggedTool>(*this, soap, character);
    shampoo_ = std::make_unique<DraggedTool>(*this, bottle, character);
    towel_ = std::make_unique<DraggedTool>(*this, item("towel"), character);
    listen_soap();
    listen_shampoo();
    faucet_listener_ =
        listen(item("faucet_button"), [this](const engine::TouchEvent& e) { return on_faucet_touch(e); });

    total_toys_count_ = 0;
    init_toys_physics();
    init_water_particles();
    init_bubble_particles();
    app().rt.particles().start("BubbleEmitter");
    current_step_ = Step::Soap;
    soap_count_ = shampoo_count_ = 0;
    progress_.init(*this, area());
    hinted_ = "soap";
    hint_.arm(bath::kHintPeriodMs, [this] { bounce_object(app(), item("soap"), 1, 0.08, 0.035); });
}

// --- the sequence and its hint

void BathRoom::show_current_hint(Step event, bool force) {
    const Step from = current_step_;
    const bath::StepChange change = bath::next_step(from, event, soap_count_, shampoo_count_);
    current_step_ = change.step;
    if (change.bar) progress_.tween_to(*change.bar, kBarTweenMs);
    if (change.arm_plug && !plug_pulled_) {
        plug_armed_ = true;
        for (int i = 0; i < 3; ++i) {
            auto area = item("plug_touch" + std::to_string(i + 1));
            unlisten(plug_listeners_.at(static_cast<size_t>(i)));
            plug_listeners_.at(static_cast<size_t>(i)) =
                listen(area, [this](const engine::TouchEvent& e) { return on_plug_touch(e); });
        }
    }
    if ((change.changed(from) || force) && !change.hinted.empty()) {
        cancel_current_hint();
        hinted_ = change.hinted;
        const std::string name = change.hinted;
        hint_.arm(bath::kHintPeriodMs, [this, name] {
            const bool plug = name == "plug2";
            bounce_object(app(), item(name), 1, plug ? 0.03 : 0.08, plug ? 0.01 : 0.035);
            // The handle takes no tap while it bounces.
            if (name == "faucet_button") clock().after("faucet_bounce", 700, [] {});
        });
    }
}

void BathRoom::cancel_current_hint(const engine::ObjectPtr& item) {
    if (!hint_.running()) return;
    if (item)
        hint_.stop({item});
    else
        hint_.cancel();
}

// --- foam

bool BathRoom::in_soap_area(engine::Point p) const {
    const double b = (body_top_ + body_bottom_) / 2;
    if (p.x < area().cx - 55 || p.x > area().cx + 55 || p.y < b - 60 || p.y > b + 60) return false;
    for (const bath::Circle& hole : holes_)
        if (distance(p, {hole.x, hole.y}) < hole.r) return false;
    return true;
}

bool BathRoom::in_drying_area(engine::Point p) const {
    const double t = area().cy + 65;
    return p.x >= area().cx - 70 && p.x <= area().cx + 70 && p.y >= t - 140 && p.y <= t + 140;
}

void BathRoom::add_new_bubble(engine::Point at, Step kind) {
    for (const auto& bubble : bubbles_)
        if (distance({bubble->x, bubble->y}, at) < bath::kBubbleSpacing) return;
    bool counted = false;
    if (kind == Step::Soap && soap_count_ < bath::kSoapTarget && !is_opened_) {
        ++soap_count_;
        counted = true;
    } else if (kind == Step::ShampooDrop && shampoo_count_ < bath::kShampooTarget && !is_opened_) {
        ++shampoo_count_;
        counted = true;
    }
    if (counted)
        if (auto bar = progress_.bar())
            bar->xScale = std::max(ProgressBar::kEmpty, bath::foam_progress(soap_count_, shampoo_count_));
    if (kind == Step::Soap)
        app().debugLine(bath::kTag, "Soap count: " + std::to_string(soap_count_));
    else
        app().debugLine(bath::kTag, "Shampoo count: " + std::to_string(shampoo_count_));
    show_current_hint(kind, false);

    engine::Random& random = app().rt.random();
    auto bubble =
        app().rt.display().newImageRect(bath::image("shampoo_bubble.png"), 25, 25, layer("middle").get());
    bubble->x = at.x + random.range(-2, 2);
    bubble->y = at.y + random.range(-2, 2);
    bubble->xScale = bubble->yScale = 0;
    bubble->name = "bubble_" + std::to_string(++bubble_serial_);
    bubbles_.push_back(bubble);
    engine::TweenTargets grow;
    grow.xScale = grow.yScale = random.range(4, 8) / 10.0;
    std::weak_ptr<engine::DisplayObject> weakBubble = bubble;
    clock().tween(slot_of(bubble->name), bubble, grow, {.time = kBubbleGrowMs}, [this, weakBubble] {
        if (auto b = weakBubble.lock(); b && is_opened_) sink_bubble(b, kBubbleSinkMs);
    });

    if (!soap_channel_) soap_channel_ = looping_sound("soap", 1);
    clock().after("sound_soap_stop", kSoapStopMs, [this] { fade_channel(soap_channel_); });
}

void BathRoom::sink_bubble(const engine::ObjectPtr& bubble, double ms) {
    engine::TweenTargets to;
    to.alpha = 0;
    to.y = bubble->y + app().rt.random().range(15, 25);
    std::weak_ptr<engine::DisplayObject> weak = bubble;
    clock().tween(slot_of(bubble->name), bubble, to, {.time = ms}, [this, weak] {
        if (auto b = weak.lock()) remove_bubble(b);
    });
}

// A bubble leaves the list once and is removed once, whichever fade ends it.
void BathRoom::remove_bubble(const engine::ObjectPtr& bubble) {
    auto it = std::find(bubbles_.begin(), bubbles_.end(), bubble);
    if (it != bubbles_.end()) bubbles_.erase(it);
    if (!bubble->isRemoved()) bubble->removeSelf();
}

// --- soap

void BathRoom::listen_soap() {
    DraggedTool& tool = *soap_;
    tool.listen({.began = [this](const engine::TouchEvent&) { cancel_current_hint(soap_->tool()); },
                 .moved =
                     [this](const engine::TouchEvent&) {
                         const engine::Point at{soap_->tool()->x, soap_->tool()->y};
                         if (in_soap_area(at)) add_new_bubble(at, Step::Soap);
                     },
                 .ended =
                     [this](const engine::TouchEvent&) {
                         soap_->glide_back(kSoapGlideMs);
                         show_current_hint(Step::Soap, true);
                     }});
}

// --- shampoo

void BathRoom::listen_shampoo() {
    DraggedTool& tool = *shampoo_;
    tool.listen({.began =
                     [this](const engine::TouchEvent&) {
                         cancel_current_hint(shampoo_->tool());
                         sound("shampoo_bottle");
                     },
                 .moved = [this](const engine::TouchEvent& e) { on_shampoo_moved(e); },
                 .ended =
                     [this](const engine::TouchEvent&) {
                         shampoo_->glide_back(kSoapGlideMs, {}, [this] {
                             if (auto o = item("shampoo_open")) o->isVisible = false;
                             if (auto c = item("shampoo")) c->isVisible = true;
                         });
                         show_current_hint(Step::Shampoo, true);
                     }});
}

void BathRoom::on_shampoo_moved(const engine::TouchEvent& e) {
    auto closed = item("shampoo");
    auto open = item("shampoo_open");
    if (open && !open->isVisible) {
        open->isVisible = true;
        if (closed) closed->isVisible = false;
    }
    if (distance({e.x, e.y}, {area().cx, area().cy - 50}) < kPourDistance) {
        shampoo_->stop_listening();
        shampoo_->release(e);
        pour();
    }
}

void BathRoom::pour() {
    auto group = layer("shampoo_layer");
    auto open = item("shampoo_open");
    if (!group || !open) return;
    pouring_ = true;
    const engine::Point spot = group->contentToLocal({area().cx + 25, area().cy - 80});
    engine::TweenTargets to;
    to.x = spot.x;
    to.y = spot.y;
    to.rotation = -130;
    clock().tween(shampoo_->slot(), open, to, {.time = kPourMs}, [this] {
        sound("shampoo");
        current_step_ = Step::ShampooDrop;
        show_current_hint(Step::ShampooDrop, true);
        if (auto drop = item("shampoo_drop")) {
            cancel_transition(slot_of("shampoo_drop"));
            drop->y = shampoo_drop_rest_y_;
            drop->xScale = drop->yScale = 0;
            drop->alpha = 1;
            rub_start_alpha_ = 1;
            rub_moves_ = 0;
            pop_drop(0);
        }
        clock().after(slot_of("shampoo_layer") + ".timer", kPourWaitMs, [this] { after_pour(); });
    });
}

// The drop pops up on the head: scales 0, 1.1, 0.95 and 1 in its slot "shampoo_bounce".
void BathRoom::pop_drop(int step) {
    static constexpr std::array<double, 4> kTimes{100, 250, 150, 125};
    static constexpr std::array<double, 4> kScales{0, 1.1, 0.95, 1};
    auto drop = item("shampoo_drop");
    if (!drop || step >= 4) return;
    engine::TweenTargets to;
    to.xScale = to.yScale = kScales.at(static_cast<size_t>(step));
    clock().tween("shampoo_bounce", drop, to, {.time = kTimes.at(static_cast<size_t>(step))},
                  [this, step] { pop_drop(step + 1); });
}

void BathRoom::after_pour() {
    if (is_opened_) {
        if (auto drop = item("shampoo_drop")) {
            engine::TweenTargets to;
            to.y = drop->y + 10;
            to.alpha = 0;
            clock().tween(slot_of("shampoo_drop"), drop, to, {.time = 500});
        }
    }
    arm_head_rub();
    auto open = item("shampoo_open");
    if (!open) return;
    engine::TweenTargets back;
    back.x = 0;
    back.y = 4;
    back.rotation = 0;
    clock().tween(shampoo_->slot(), open, back, {.time = kBottleBackMs}, [this] {
        shampoo_->glide_back(kBottleHomeMs, {}, [this] {
            close_bottle();
            pouring_ = false;
            if (!plug_pulled_) listen_shampoo();
        });
    });
}

void BathRoom::close_bottle() {
    if (auto o = item("shampoo_open")) o->isVisible = false;
    if (auto c = item("shampoo")) c->isVisible = true;
}

// --- rubbing the head

void BathRoom::arm_head_rub() {
    auto rect = item("head_touch_rect");
    unlisten(head_listener_);
    head_listener_ = listen(rect, [this](const engine::TouchEvent& e) { return on_head_rub(e); });
    // A finger already moving over the head rubs at once.
    rub_armed_any_ = true;
    rub_touch_.reset();
}

bool BathRoom::on_head_rub(const engine::TouchEvent& e) {
    const bool same = rub_touch_ && rub_touch_->id == e.id && rub_touch_->xStart == e.xStart &&
                      rub_touch_->yStart == e.yStart;
    switch (e.phase) {
        case engine::TouchPhase::Began:
            rub_touch_ = RubTouch{e.id, e.xStart, e.yStart};
            rub_armed_any_ = false;
            break;
        case engine::TouchPhase::Moved:
            if (!same && rub_armed_any_) {
                rub_touch_ = RubTouch{e.id, e.xStart, e.yStart};
                rub_armed_any_ = false;
            } else if (!same) {
                break;
            }
            rub_head({e.x, e.y});
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            if (same) rub_touch_.reset();
            break;
    }
    return true;
}

// One rubbing move uses up a fixed share of the drop, counted in whole moves from its alpha at the last
// refill, so that a full drop gives exactly the same number of moves every time.
void BathRoom::rub_head(engine::Point at) {
    auto drop = item("shampoo_drop");
    if (!drop) return;
    if (std::fabs(drop->alpha - (rub_start_alpha_ - rub_moves_ * bath::kHeadRubStep)) > 1e-9) {
        rub_start_alpha_ = drop->alpha;  // a fade moved it: count from where it stands
        rub_moves_ = 0;
    }
    const double next = rub_start_alpha_ - (rub_moves_ + 1) * bath::kHeadRubStep;
    if (next < -1e-9) return;
    ++rub_moves_;
    drop->alpha = std::max(0.0, next);
    add_new_bubble(at, Step::ShampooDrop);
}

}  // namespace wendlow
