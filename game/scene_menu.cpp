/*
 * Builds the title screen and leads from it to the playroom. create clears the character data and
 * lays out the parts; show releases the press lock, starts the play button's idle bounce and
 * resets the hub once the screen is up; hide lets go of the cross-promotion button and removes the
 * scene. The press lock is shared with the button effects and outlives the scene object, while
 * listeners and effects are bound to the scene's own scope. Several parts depend on
 * tamiro_settings and may be missing.
 */
#include "game/scene_menu.h"

#include <utility>

#include "app/ads.h"
#include "app/analytics.h"
#include "app/app.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "engine/device/alerts.h"
#include "engine/device/url_opener.h"
#include "engine/display/display.h"
#include "engine/display/text.h"
#include "engine/input/touch.h"
#include "engine/scene/scene_manager.h"
#include "services/lib_crosspromo_v3.h"
#include "services/lib_gdpr_notice.h"
#include "services/privacy_page.h"
#include "ui/toggle.h"
#include "ui/ui.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {

constexpr double kCx = 160, kCy = 240;

// The play button's release: the press feedback, then the ad and the way to the playroom.
void onPlayRelease(App& app, engine::ScopeHandle owner, const std::shared_ptr<ui_effects::PressLock>& press,
                   const std::shared_ptr<ui::ImageButton>& button) {
    App* a = &app;
    ui_effects::button_bounce(app, button, ui_effects::title_play_press(owner, press), [a] {
        // The ad is asked for only with a change that really starts.
        a->rt.scenes().gotoScene("playroom",
                                 {"crossFade", 200, {}, [a] {
                                      // The flag is set when show_interstitial returns true, and
                                      // PlayroomScene::create picks it up for its show_panel call.
                                      if (a->lib_ads && a->lib_ads->show_interstitial("play_button"))
                                          a->lib_ads->panel_disabled_on_next_show = true;
                                  }});
    });
}

// Takes every touch; a touch beginning while presses are allowed asks the parental gate first.
bool onPrivacyTouch(App& app, const ui_effects::PressLock& press, const engine::TouchEvent& event) {
    // Acting on Began alone opens the page once per touch. Returning true in the other cases too
    // keeps the touch from going on to what lies below.
    if (press.held || event.phase != engine::TouchPhase::Began) return true;
    open_privacy_page(app, app.config.privacyUrl);
    return true;
}

}  // namespace

MenuScene::MenuScene(App& app, std::shared_ptr<ui_effects::PressLock> pressLock)
    : app_(app), scope_(app.rt.scopes()), press_(std::move(pressLock)) {}

// The inverse of the lock: true means presses are accepted.
bool MenuScene::pressFlag() const {
    return !press_->held;
}

void MenuScene::create(const engine::SceneEvent&) {
    app_.utils->reset_character_data();
    // Called even when the settings leave the button out; build() calls it again to get the object
    // that makes the button.
    load_crosspromo(app_);
    build();
}

void MenuScene::build() {
    App& app = app_;
    auto& display = app.rt.display();
    const auto& screen = display.screen();
    engine::Group* root = &view();
    // The lower parts hang from this line, so they follow the screen's real bottom edge. The strip
    // reaches from bottom - 118 to bottom, and the privacy button ends at bottom - 109, so the
    // strip, added later, covers its lowest 9 units.
    const double bottom = app.utils->calcYBottom(480);

    auto bg = display.newImageRect("menu/bg.png", 360, 570, root);
    bg->x = kCx;
    bg->y = kCy;

    auto stool = display.newImageRect("menu/taburete.png", 145, 165, root);
    stool->anchorX = 0;
    stool->x = kCx - 210;
    stool->y = kCy + 60;

    auto logo = display.newImageRect("menu/logo.png", 131, 104, root);
    logo->anchorX = 0;
    logo->x = kCx - 155;
    logo->y = kCy - 120;

    if (!engine::isTrue(app.tamiro_settings, "hide_privacy_button")) {
        privacy_ = display.newImageRect("menu/privacy.png", 93, 27, root);
        privacy_->anchorY = 1;
        privacy_->x = kCx;
        privacy_->y = bottom - 109;
        App* a = &app;
        app.rt.touch().addListener(
            privacy_,
            [a, press = press_](engine::TouchEvent& event) { return onPrivacyTouch(*a, *press, event); },
            scope_);
    }

    auto strip = display.newImageRect("menu/crosspromotion_bg.png", 360, 118, root);
    strip->anchorY = 1;
    strip->x = kCx;
    strip->y = bottom;

    ui::ButtonParams play;
    play.defaultSrc = "menu/button_play.png";
    play.defaultX = 91;
    play.defaultY = 91;
    play.multiClick = true;
    play.x = 270;
    play.y = app.utils->calcYBottom(317);
    play_ = ui::newButton(app, std::move(play), root);
    if (play_) {
        App* a = &app;
        // Kept and called by the button itself.
        ui::ImageButton* button = play_.get();
        play_->_onRelease = [a, owner = scope_.handle(), press = press_, button](const engine::TouchEvent&) {
            onPlayRelease(*a, owner, press,
                          std::static_pointer_cast<ui::ImageButton>(button->shared_from_this()));
            return true;
        };
    }

    toggle::ToggleParams music;
    music.on = "menu/button_sound_11.png";
    music.off = "menu/button_sound_12.png";
    music.onWidth = music.onHeight = music.offWidth = music.offHeight = 53;
    // Music counts as on unless the session holds exactly false, so a session without the entry
    // starts with it on.
    music.state = !(engine::getField(app.session, "music") == engine::Value(false));
    music.referencePoint = engine::ReferencePoint::Center;
    App* a = &app;
    music.callback = [a, owner = scope_.handle()](toggle::Toggle& t) {
        // The state is read when the bounce ends: a second tap meanwhile replaces this bounce, and the
        // music must follow the face the player sees last. The bounce's action runs only while its target,
        // the toggle, is alive and shown.
        toggle::Toggle* toggle = &t;
        ui_effects::button_bounce(*a, t.shared_from_this(), ui_effects::title_music_toggle(owner),
                                  [a, toggle] {
                                      if (a->sounds) a->sounds->toggleMusic(toggle->state);
                                  });
    };
    music_ = toggle::new_(app, std::move(music), root);
    music_->x = 35;
    music_->y = app.utils->calcYBottom(335);

    const std::string version = engine::toText(engine::getField(app.tamiro_settings, "app_version"));
    version_ =
        display.newText(version, screen.screenOriginX() + 2, screen.contentHeight() - screen.screenOriginY(),
                        engine::FontSpec::system(), 8, root);
    version_->anchorX = 0;
    version_->anchorY = 1;

    crosspromoGroup_ = display.newGroup(root);
    auto plate = display.newImageRect("menu/crosspromotion_bg_2.png", 107, 37, crosspromoGroup_.get());
    plate->x = kCx;
    plate->y = bottom - 50;
    // The plate above is shown in either case; the button needs both settings to agree.
    if (!engine::isTrue(app.tamiro_settings, "hide_crosspromo") &&
        engine::isTrue(app.tamiro_settings, "showAds")) {
        crosspromo_ = load_crosspromo(app).new_crosspromo_button();
        crosspromoGroup_->insert(crosspromo_->view());
    }
}

void MenuScene::startIdleBounce() {
    if (!play_) return;
    ui_effects::BounceOptions idle{.scope = scope_};
    idle.loop = true;
    // The three lists are read side by side, so they must keep equal lengths. The first step holds
    // scale 1 for 2000 ms as a pause, and the other five take 650 ms and end at 1 again, which
    // lets the loop repeat without a jump.
    idle.times = {2000, 150, 150, 125, 125, 100};
    idle.scales_x = {1, 1.2, 0.9, 1.1, 0.95, 1};
    idle.scales_y = {1, 0.9, 1.2, 0.95, 1.1, 1};
    ui_effects::bounce(app_, play_, idle);
}

void MenuScene::show(const engine::SceneEvent& event) {
    if (event.phase == engine::ScenePhase::Will) {
        if (!engine::isTrue(app_.tamiro_settings, "hide_gdpr_notice")) load_gdpr_notice(app_);
        return;
    }
    if (event.phase != engine::ScenePhase::Did) return;
    // The lock outlives the scene object, so one still held from the last visit would make this
    // screen refuse presses.
    press_->held = false;
    startIdleBounce();
    // Without this, request_rotation would find the old current_done and treat the next playroom
    // as a return.
    app_.hub = HubState{};
    if (app_.analytics) app_.analytics->logScreen(app_.rt.scenes().currentName());
}

void MenuScene::hide(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    // The button listens to the remote switches; it goes with the screen, so no late answer reaches it.
    destroy_kept(crosspromo_);
    app_.rt.scenes().removeScene("menu");
}

// Repeats the cleanup of hide for a scene that is destroyed without having been hidden.
void MenuScene::destroy(const engine::SceneEvent&) {
    destroy_kept(crosspromo_);
    if (app_.crosspromo) app_.crosspromo->destroy();
}

void registerMenuScene(App& app) {
    App* a = &app;
    // One lock for the whole registration: the factory hands the same one to each MenuScene it
    // makes.
    auto press = std::make_shared<ui_effects::PressLock>();
    app.rt.scenes().registerScene(
        "menu", [a, press] { return std::make_shared<MenuScene>(*a, press); }, app.scope);
}

}  // namespace wendlow
