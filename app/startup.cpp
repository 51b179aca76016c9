/*
 * Brings the app up in one fixed sequence and handles its back key. The settings table is built
 * first because later steps read it; the session is loaded before the sound module, which copies
 * its switches; the game's scenes are registered before the menu opens. Finished steps append
 * their names to a list on the app. Once running, key events arrive at a listener that either
 * leaves them alone, lets the current scene respond, or moves one level back towards the menu.
 */
#include "app/startup.h"

#include "app/analytics.h"
#include "app/app.h"
#include "app/debug_tools.h"
#include "app/lib_remote_config.h"
#include "app/osd.h"
#include "app/rate_prompt.h"
#include "app/saved_files.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "engine/core/event_bus.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/device/system_info.h"
#include "engine/particles/particles.h"
#include "engine/scene/scene_manager.h"
#include "game/scene_exit.h"
#include "game/scenes.h"
#include "lib_ads/lib_ads_v2.h"
#include "services/parental_gate.h"
#include "ui/lib_overlay.h"

namespace wendlow {

namespace {

// Called once a stage's work is done, so if start-up breaks off, the last name in the list is the
// last stage that finished.
void step(App& app, const char* name) {
    app.startup_steps.emplace_back(name);
}

// The game's scenes, unless the embedding program (a test) registered its own first.
void registerGameScenes(App& app) {
    auto& scenes = app.rt.scenes();
    if (!scenes.isRegistered("menu")) registerScenes(app);
    if (!scenes.isRegistered("scene_exit")) registerExitScene(app);
}

// Needs the settings table for the file name. A missing, unreadable or empty session starts with
// both switches on.
void loadSession(App& app) {
    auto& files = app.rt.files();
    const std::string file = engine::getString(app.tamiro_settings, "session_data_file", "session.dat");
    if (auto table = loadTable(files, file)) app.session = *table;
    if (!app.session.is_object() || app.session.empty()) {
        app.session = {{"music", true}, {"sound", true}};
        saveSession(app);
    }
    // Stamped once and then kept through later runs. A fresh session is therefore saved twice:
    // first with the switches, then with this time.
    if (engine::getField(app.session, "first_run").is_null()) {
        app.session["first_run"] = app.nowSeconds();
        saveSession(app);
    }
    if (app.debug()) app.utils->print_r(app.session);
}

}  // namespace

void startApp(App& app, const StartOptions& options) {
    auto& rt = app.rt;
    const auto& profile = rt.system().profile();

    step(app, "status_bar");  // nothing to hide on the desktop

    SettingsInputs inputs;
    inputs.targetPlatform = options.targetPlatform;
    inputs.debug = options.debug;
    inputs.platformName = profile.platformName;
    inputs.androidApiLevel = profile.androidApiLevel;
    app.tamiro_settings = buildSettings(inputs, app.config);
    step(app, "settings");

    step(app, "reference_points");  // named reference points are part of the engine's display objects

    rt.log().print("Xxxxxxxxxxxxx " + engine::getString(app.tamiro_settings, "appName") + " " +
                   engine::getString(app.tamiro_settings, "app_version") + " - " + app.engineBuildText() +
                   " xxxxxxxxxxxxxX");
    step(app, "start_line");

    app.rate = std::make_shared<RatePrompt>(app);  // with the store of "options.data"
    app.parental_gate = std::make_shared<ParentalGate>(app);
    step(app, "utils");  // made with the App; split() is a free function of the key/value module

    app.osd = std::make_shared<Osd>(app);
    app.osd->init();
    step(app, "osd");

    rt.particles().setAutoUpdate(true);
    step(app, "particles");

    app.overlay = std::make_shared<LetterboxOverlay>(app);
    step(app, "scene_manager_and_overlay");

    // A given seed makes runs repeatable; otherwise the current time in whole seconds is used, so
    // two starts within the same second share a seed.
    rt.random().seed(options.seed.value_or(static_cast<uint64_t>(app.nowSeconds())));
    step(app, "random_seed");

    loadSession(app);
    step(app, "session");

    app.remoteConfig = std::make_shared<RemoteConfig>(app);
    app.remoteConfig->get_config();
    step(app, "remote_config");

    // Created even when ads are off, because handleErrors is called on it at the end; only the two
    // analytics back ends depend on showAds. The "analytics" step is missing from the list on
    // targets without ads.
    app.analytics = std::make_shared<Analytics>(app);
    if (engine::isTrue(app.tamiro_settings, "showAds")) {
        app.analytics->init_google_analytics();
        app.analytics->init_firebase_analytics();
        step(app, "analytics");
    }

    app.lib_ads = std::make_shared<LibAds>(app);
    step(app, "lib_ads");

    app.sounds = std::make_shared<Sounds>(app);
    // Uses the track that the constructor has just loaded. With the music switch off it starts
    // paused.
    app.sounds->bgMusic("bg_music", 0.4);
    step(app, "sounds");

    app.customer_cnt = 0;
    step(app, "customer_cnt");

    SuffixInfo suffix = app.utils->getSuffix();
    app.suffix = suffix.suffix;
    app.sizeMultiply = suffix.sizeMultiply;
    app.scale = suffix.scale;
    step(app, "suffix");

    // The listener keeps a plain pointer to the app and is registered under app.scope, which ties
    // it to the app's own lifetime.
    App* self = &app;
    app.backKeyListener = rt.keys().add(
        [self](const engine::KeyEvent& event) { return onKeyEvent(*self, event.keyName, event.phase); },
        app.scope);
    step(app, "back_key");

    app.effect_next = "crossFade";
    app.effect_back = "crossFade";
    app.effect_time = 100;
    step(app, "scene_effects");

    registerGameScenes(app);
    rt.scenes().gotoScene("menu", {app.effect_next, app.effect_time, {}});
    step(app, "menu");

    app.analytics->handleErrors();
    step(app, "error_handler");

    if (app.debug()) {
        app.debugTools = std::make_shared<DebugTools>(app);
        app.debugTools->simulateAds();
        app.debugTools->displayMemUsage();
        step(app, "debug_overlays");
    }
}

// Returning true claims the key. While keys are blocked even the back key is left unclaimed.
bool onKeyEvent(App& app, std::string_view keyName, std::string_view phase) {
    if (app.KEY_EVENT_BLOCKED) {
        app.debugLine("MAIN", "KEY_EVENT_BLOCKED");
        return false;
    }
    const auto& profile = app.rt.system().profile();
    bool isBack =
        (keyName == "back" && (profile.platformName == "Android" || profile.platformName == "WinPhone")) ||
        (keyName == "q" && profile.isSimulator());
    if (!isBack) return false;
    // Only the press acts, but the other phases of the back key are claimed too, so one press is
    // not half handled.
    if (phase != "down") return true;

    auto& scenes = app.rt.scenes();
    // A second press while a scene change runs would act on a scene that is already leaving.
    if (scenes.isChanging()) return true;
    // While the loading display is up, the key is swallowed without any effect.
    if (app.utils->isLoadingShown()) return true;
    const std::string current = scenes.currentName();
    // A scene with its own hook takes over completely: the default navigation below is skipped,
    // whatever the hook does.
    if (engine::Scene* scene = scenes.currentScene(); scene && scene->hasBackButtonHook()) {
        app.rt.guard().call("key", [&] { scene->onBackButtonPressed(); });
        return true;
    }
    // From "playroom" the key leads to "menu", and from any other scene to "playroom". On "menu"
    // itself nothing happens, yet the key is still claimed.
    if (current == "playroom") {
        scenes.gotoScene("menu", {app.effect_next, app.effect_time, {}});
    } else if (current != "menu") {
        // The flag is set only when show_interstitial returns true; the move to the playroom
        // follows either way.
        if (app.lib_ads && app.lib_ads->show_interstitial("game_restart"))
            app.lib_ads->panel_disabled_on_next_show = true;
        app.last_button_pressed = "playroom_button";
        scenes.gotoScene("playroom", {app.effect_next, app.effect_time, {}});
    }
    return true;
}

}  // namespace wendlow
