#include "ui/lib_navigation.h"

#include <utility>

#include "app/ads.h"
#include "app/app.h"
#include "app/rate_prompt.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/scene/scene_manager.h"
#include "engine/widgets/button.h"
#include "engine/widgets/widgets.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {

constexpr const char* kTag = "NAVIGATION";
constexpr const char* kFolder = "images/navigation/";

// What a kind looks like: its two image files, its size in content units and the edge it belongs
// to.
struct KindLook {
    const char* image;
    const char* pressed;
    double width, height;
    bool right;  // stands at the right edge, else at the left
};

KindLook lookOf(NavButton kind) {
    switch (kind) {
        case NavButton::home_button:
            return {"button_home1.png", "button_home2.png", 55, 55, false};
        case NavButton::next_button:
            return {"button_next11.png", "button_next12.png", 58, 54, true};
        case NavButton::playroom_button:
            return {"button_playroom1.png", "button_playroom2.png", 55, 55, false};
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new kind is not handled.
    return {"", "", 0, 0, false};
}

}  // namespace

const char* kindName(NavButton kind) {
    switch (kind) {
        case NavButton::home_button:
            return "home_button";
        case NavButton::next_button:
            return "next_button";
        case NavButton::playroom_button:
            return "playroom_button";
    }
    return "";
}

const char* recordedName(NavButton kind) {
    return kind == NavButton::next_button ? "button_next" : kindName(kind);
}

Navigation::Navigation(App& app, NavigationList list)
    : Object(app, ObjectOptions{}), list_(std::move(list)), lock_(std::make_shared<ui_effects::PressLock>()) {
    params = engine::Value::array();
    for (const NavigationEntry& entry : list_) params->push_back({kindName(entry.kind), entry.target});
    on_destroy = [](Object& self) { self.app().debugLine(kTag, "destroying UI"); };
}

void Navigation::build(const std::weak_ptr<Navigation>& self) {
    App& a = app();
    a.debugLine(kTag, "Creating buttons");
    const auto& screen = a.rt.display().screen();
    const double left = screen.screenOriginX();
    const double right = screen.contentWidth() - screen.screenOriginX();
    const double bottom = screen.contentHeight() - screen.screenOriginY();

    for (const NavigationEntry& entry : list_) {
        const KindLook look = lookOf(entry.kind);
        engine::ButtonOptions options;
        options.id = kindName(entry.kind);
        options.width = look.width;
        options.height = look.height;
        options.defaultFile = std::string(kFolder) + look.image;
        options.overFile = std::string(kFolder) + look.pressed;
        options.x = look.right ? right - 30 : left + 30;
        options.y = bottom - 32;
        // Weak: the Navigation owns the button, and so this callback.
        options.onRelease = [self, entry](const engine::ButtonEvent&) {
            if (auto nav = self.lock()) nav->onRelease(entry);
        };
        items[kindName(entry.kind)] = a.rt.widgets().newButton(std::move(options), &group());
    }
}

std::shared_ptr<engine::Button> Navigation::button(NavButton kind) const {
    return std::dynamic_pointer_cast<engine::Button>(item(kindName(kind)));
}

// The code here only reads the flag; the press bounce is handed the same lock through
// navigation_press.
bool Navigation::buttons_disabled() const {
    return lock_->held;
}

void Navigation::disable_all() {
    for (const NavigationEntry& entry : list_) disable_button(entry.kind);
}

void Navigation::enable_all() {
    for (const NavigationEntry& entry : list_) enable_button(entry.kind);
}

void Navigation::disable_button(NavButton kind) {
    // Works through visibility and not through setEnabled, which onRelease and afterBounce use for
    // the press, so the two states do not overwrite each other.
    if (auto b = button(kind)) b->isVisible = false;
}

void Navigation::enable_button(NavButton kind) {
    if (auto b = button(kind)) b->isVisible = true;
}

void Navigation::bounce(NavButton kind) {
    if (auto b = button(kind)) ui_effects::button_bounce(app(), b, ui_effects::navigation_bounce(scope()));
}

void Navigation::onRelease(const NavigationEntry& entry) {
    if (isDestroyed() || lock_->held) return;
    auto b = button(entry.kind);
    if (!b) return;
    app().last_button_pressed = recordedName(entry.kind);
    // The action runs on the frame after the bounce, and only while this Navigation lives (its scope).
    auto action = [this, entry] {
        auto keep = shared_from_this();  // held through the scene change, which may destroy it
        afterBounce(entry);
    };
    ui_effects::ButtonBounceOptions press = ui_effects::navigation_press(scope(), lock_);
    ui_effects::button_bounce(app(), b, press, std::move(action));
    b->setEnabled(false);
}

void Navigation::afterBounce(const NavigationEntry& entry) {
    App& a = app();
    if (auto b = button(entry.kind)) b->setEnabled(true);
    a.rt.scenes().gotoScene(entry.target, {a.effect_back, a.effect_time, {}, entry.onStart});
}

std::function<void()> hub_return(App& returning, bool bannerWithoutAd) {
    App* ap = &returning;
    return [ap, bannerWithoutAd] {
        App& app = *ap;
        // The first return of a run only counts; every later one arms the rate prompt.
        if (app.customer_cnt < 1)
            ++app.customer_cnt;
        else if (app.rate)
            app.rate->showRateDialog = true;
        const bool prompted = app.rate && app.rate->rateDialog();
        if (!prompted && app.lib_ads) {
            if (app.lib_ads->show_interstitial("game_restart"))
                app.lib_ads->panel_disabled_on_next_show = true;
            else if (bannerWithoutAd)
                app.lib_ads->show_banner();
        }
    };
}

std::shared_ptr<Navigation> new_navigation(App& app, std::optional<NavigationList> list) {
    if (!list) return nullptr;
    auto nav = std::make_shared<Navigation>(app, std::move(*list));
    // The shared owner must exist before build, or the weak references in the callbacks could
    // never be locked.
    nav->build(nav);
    return nav;
}

}  // namespace wendlow
