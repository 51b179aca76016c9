#include "services/lib_crosspromo_v3.h"

#include <cmath>

#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/time/tweens.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {

constexpr const char* kButtonImage = "cross_v3/more_tamiro_games.png";

bool moreGamesOn(const App& app) {
    return engine::isTrue(app.tamiro_settings, "more_tamiro_games");
}

bool isInside(const engine::DisplayObject& target, const engine::TouchEvent& event) {
    const engine::Bounds box = target.contentBounds();
    return box.contains({event.x, event.y});
}

}  // namespace

CrosspromoButton::CrosspromoButton(App& app) : Object(app) {
    on_destroy = [](Object& object) {
        auto& self = static_cast<CrosspromoButton&>(object);
        self.debug("Destroying crosspromo button");
        if (!self.enabled || self.isFocus_) {
            if (auto image = self.item("button"); image && self.app().rt.touch().focusOf() == image)
                self.app().rt.touch().releaseFocus();
        }
    };
}

void CrosspromoButton::debug(const std::string& message) const {
    App& a = app();
    if (!a.debug()) return;
    a.rt.log().print("MORE TAMIRO GAMES: (" + std::to_string(a.nowSeconds()) + "): " + message);
}

void CrosspromoButton::create() {
    App& a = app();
    debug("Creating crosspromo button");
    auto& display = a.rt.display();
    auto image = display.newImageRect(kButtonImage, kWidth, kHeight, &group());
    a.rt.touch().addListener(
        image, [this](engine::TouchEvent& event) { return touch(event); }, scope());
    items["button"] = image;

    const auto& screen = display.screen();
    const double visibleWidth = screen.contentWidth() - 2 * screen.screenOriginX();
    const double visibleHeight = screen.contentHeight() - 2 * screen.screenOriginY();
    const double right = screen.contentWidth() - screen.screenOriginX();
    const double bottom = screen.contentHeight() - screen.screenOriginY();
    group().x = right - (kWidth / 2 + (visibleHeight <= visibleWidth ? 10 : 5));
    group().y = bottom - (kHeight / 2 - 12);
    enabled = true;
    group().isVisible = moreGamesOn(a);

    a.rt.events().addEventListener(
        "remote_config_event",
        [this](const engine::Value&) {
            remote_config_event();
            return false;
        },
        scope());
}

void CrosspromoButton::remote_config_event() {
    App& a = app();
    engine::Group& g = group();
    const bool on = moreGamesOn(a);
    if (on && !g.isVisible) {
        cancel_transition();
        g.isVisible = true;
        g.xScale = g.yScale = 0.01;
        ui_effects::BounceOptions pop;
        pop.name = "transition";
        pop.times = {150, 70, 60};
        pop.scales = {1.1, 0.9, 1};
        pop.scope = scope();
        ui_effects::bounce(a, view(), pop);
    } else if (!on && g.isVisible) {
        cancel_transition();
        engine::TweenOptions shrink;
        shrink.time = 150;
        shrink.scope = scope();
        shrink.onComplete = [this](const engine::ObjectPtr&) { group().isVisible = false; };
        transition() = a.rt.tweens().to(view(), {.xScale = 0.01, .yScale = 0.01}, shrink);
    }
}

bool CrosspromoButton::touch(const engine::TouchEvent& event) {
    if (!enabled || isDestroyed()) return true;
    App& a = app();
    auto image = item("button");
    if (!image) return true;
    auto& touches = a.rt.touch();
    switch (event.phase) {
        case engine::TouchPhase::Began:
            touches.setFocus(image, event.id);
            isFocus_ = true;
            break;
        case engine::TouchPhase::Moved:
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled: {
            isFocus_ = false;
            if (!isInside(*image, event)) {
                touches.releaseFocus(event.id);
                break;
            }
            enabled = false;
            if (a.sounds) a.sounds->play_sound("button_sound");
            ui_effects::BounceOptions press;
            press.name = "transition";
            press.times = {100, 90, 80, 70, 60};
            press.scales_x = {1.1, 0.91, 1.08, 0.93, 1};
            press.scales_y = {0.9, 1.09, 0.92, 1.07, 1};
            press.scope = scope();
            const int id = event.id;
            press.callback = [this, id] {
                // The list of the maker's other apps is not part of this version: the tap opens nothing.
                debug("more games pressed");
                app().rt.touch().releaseFocus(id);
                enabled = true;
            };
            ui_effects::bounce(a, image, press);
            break;
        }
    }
    return true;
}

std::shared_ptr<CrosspromoButton> LibCrosspromo::new_crosspromo_button() {
    auto button = std::make_shared<CrosspromoButton>(app_);
    button->create();
    return button;
}

void LibCrosspromo::destroy() {
    // Nothing is open in this version: no list screen, no icon-download check.
}

LibCrosspromo& load_crosspromo(App& app) {
    if (!app.crosspromo) app.crosspromo = std::make_shared<LibCrosspromo>(app);
    return *app.crosspromo;
}

}  // namespace wendlow
