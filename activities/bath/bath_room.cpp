/*
 * Builds the bath scene and joins its parts into one washing sequence. Parts report events to
 * show_current_hint, which asks next_step what follows from the current step and the foam counts,
 * then moves the bar, arms the plug or changes the hint as the answer says. Parts reach each other
 * only through the room. The plug's pull leads to end_washing, after which the towel carries on to
 * the finish.
 */
#include "activities/bath/bath_room.h"

#include "app/app.h"
#include "game/lib_characters.h"

namespace wendlow {

using bath::Step;

namespace {
constexpr double kBarTweenMs = 200;
constexpr double kFaucetBounceMs = 700;
}  // namespace

// The parts receive the room while it is still being constructed, so their constructors should do
// no more than keep the reference; making items waits for build().
BathRoom::BathRoom(App& app, ScreenArea area)
    : ActivityRoom(app, area, bath::kTag, bath::image("")),
      hint_(*this),
      soap_(*this),
      shampoo_(*this),
      foam_(*this),
      faucet_(*this),
      water_drops_(*this),
      plug_(*this),
      towel_(*this),
      toys_(*this),
      rising_bubbles_(*this) {
    on_destroy = [](Object& self) {
        self.app().debugLine(bath::kTag, "Destroy bath - step1");
        // The drop's pop-up runs in a slot of its own, which the items' teardown does not know.
        self.cancel_transition(ShampooBottle::kDropPop);
    };
}

BathRoom::~BathRoom() = default;

std::shared_ptr<BathRoom> new_bath(App& app, ScreenArea area) {
    app.debugLine(bath::kTag, "new_bath()");
    auto room = std::make_shared<BathRoom>(app, area);
    room->build();
    return room;
}

// The parts are built in the order their pictures stack.
void BathRoom::build() {
    add_layers({"back", "middle", "front", "toys", "interface"});
    const double cx = area().cx, cy = area().cy;
    add_bg("bg.png");
    add_item("shelves", "shelves.png", 94, 252, "back", cx + 141, cy - 124);
    const engine::Point babyAt{cx, cy + 133.5};
    // The baby goes into the middle layer before the water does, so the water is drawn over it.
    if (auto character = add_baby({}, layer("middle").get(), babyAt.x, babyAt.y)) {
        character->add_swimsuit();
        character->pause_head_animation(true);
    }
    add_item("bath", "bath.png", 360, 248, "back", cx, cy + 162);
    add_item("water", "water.png", 308, 204, "middle", cx, cy + 182);

    soap_.build(babyAt);
    // With no baby selected, the shampoo is built for id 1.
    shampoo_.build(app().hub.selected_baby_id.value_or(1));
    faucet_.build();
    plug_.build();
    towel_.build();
    toys_.build();
    water_drops_.build();
    rising_bubbles_.build();

    current_step_ = Step::Soap;
    progress_.init(*this, area());
    // The first hint is armed by hand, since show_current_hint arms one only on a change of step
    // or when forced.
    hinted_ = "soap";
    hint_.arm(kHintPeriodMs, [this] { bounce_object(app(), item("soap"), 1, 0.08, 0.035); });
}

// --- the sequence and its hint

void BathRoom::show_current_hint(Step event, bool force) {
    const Step from = current_step_;
    const bath::StepChange change = bath::next_step(from, event, foam_.soap_count(), foam_.shampoo_count());
    current_step_ = change.step;
    if (change.bar) progress_.tween_to(*change.bar, kBarTweenMs);
    if (change.arm_plug && !plug_.pulled()) plug_.arm();
    // Most reports leave the step as it is, such as one for each new bubble. Without this test
    // every one of them would restart the hint's wait, and a busy player would never see it.
    if ((change.changed(from) || force) && !change.hinted.empty()) {
        cancel_current_hint();
        hinted_ = change.hinted;
        // The callback keeps its own copy of the name, so it bounces the item it was armed for
        // whatever hinted_ holds later.
        const std::string name = change.hinted;
        hint_.arm(kHintPeriodMs, [this, name] {
            const bool plug = name == "plug2";
            bounce_object(app(), item(name), 1, plug ? 0.03 : 0.08, plug ? 0.01 : 0.035);
            // The handle takes no tap while it bounces.
            if (name == "faucet_button") clock().after("faucet_bounce", kFaucetBounceMs, [] {});
        });
    }
}

// Does nothing when no hint runs, even if an item is given.
void BathRoom::cancel_current_hint(const engine::ObjectPtr& item) {
    if (!hint_.running()) return;
    if (item)
        hint_.stop({item});
    else
        hint_.cancel();
}

void BathRoom::end_washing() {
    // The handle stops listening before the water is closed, so no later tap can open it again.
    // close_water() is called even if the water is already off.
    faucet_.stop();
    soap_.stop();
    shampoo_.stop();
    rising_bubbles_.stop();
    faucet_.close_water();
    toys_.settle_toys();
}

void BathRoom::tear_down() {
    foam_.tear_down();
    faucet_.tear_down();
    toys_.tear_down();
}

void BathRoom::solve(ScenePlayer& player) {
    // The parts are played in the order the sequence needs: the faucet must rinse the foam before
    // the plug can be pulled, and the towel comes only after the plug.
    if (!soap_.solve(player) || !shampoo_.solve(player)) return;
    faucet_.solve(player);
    if (plug_.solve(player)) towel_.solve(player);
}

}  // namespace wendlow
