#include "startup/startup.h"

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
#include "engine/core/value_json.h"
#include "engine/device/system_info.h"
#include "engine/particles/particles.h"
#include "engine/plugins/plugin_host.h"
#include "engine/scene/scene_manager.h"
#include "lib_ads/adapters/network_plugins.h"
#include "lib_ads/house/lib_ads_tamiro.h"
#include "lib_ads/lib_ads_v2.h"
#include "services/lib_crosspromo_v3.h"
#include "services/parental_gate.h"
#include "startup/scene_table.h"
#include "ui/lib_overlay.h"

namespace wendlow {

namespace {

void loadSession(App& app) {
    auto& files = app.rt.files();
    const std::string file = sessionFileName(app);
    // A file there that cannot be read (no permission, not a regular file) may still hold the player's
    // choices: the defaults are used for this run but not written over it. Any other file that is not a
    // session is named in the log with what was wrong with it.
    const bool unreadable = files.isPresent(file) && !files.read(file);
    if (unreadable)
        app.rt.log().print(file + " cannot be read: it is kept, and the default session is used");
    else if (auto table = loadTable(files, app.rt.log(), file))
        app.session = *table;
    if (!app.session->is_object() || app.session->empty()) {
        app.session = {{"music", true}, {"sound", true}};
        if (!unreadable) saveSession(app);
    }
    if (engine::getField(app.session, "first_run").is_null()) {
        app.session["first_run"] = app.nowSeconds();
        if (!unreadable) saveSession(app);
    }
    if (app.debug()) app.utils->print_r(app.session);
}

}  // namespace

void startApp(App& app, const StartOptions& options) {
    auto& rt = app.rt;
    const auto& profile = rt.system().profile();
    // The ad networks' stand-in plugins follow the adapters' table, unless a test brought its own.
    if (rt.plugins().networks().empty()) rt.plugins().setAdNetworks(adapters::simulatedAdNetworks());

    SettingsInputs inputs;
    inputs.targetPlatform = options.targetPlatform;
    inputs.debug = options.debug;
    inputs.platformName = profile.platformName;
    inputs.androidApiLevel = profile.androidApiLevel;
    app.tamiro_settings = buildSettings(inputs, app.config);

    rt.log().print("Xxxxxxxxxxxxx " + engine::getString(app.tamiro_settings, "appName") + " " +
                   engine::getString(app.tamiro_settings, "app_version") + " - " + app.engineBuildText() +
                   " xxxxxxxxxxxxxX");

    // A save or download the last run did not live to finish left its temporary behind.
    rt.files().removeStaleTemporaries();
    house::removePartialImages(rt.files());
    removePartialIcons(rt.files());

    app.rate = std::make_shared<RatePrompt>(app);  // with the store of "options.data"
    app.parental_gate = std::make_shared<ParentalGate>(app);

    app.osd = std::make_shared<Osd>(app);
    app.osd->init();

    rt.particles().setAutoUpdate(true);

    app.overlay = std::make_shared<LetterboxOverlay>(app);

    rt.random().seed(options.seed.value_or(static_cast<uint64_t>(app.nowSeconds())));

    loadSession(app);

    app.remoteConfig = std::make_shared<RemoteConfig>(app);
    app.remoteConfig->get_config();

    app.analytics = std::make_shared<Analytics>(app);
    if (engine::isTrue(app.tamiro_settings, "showAds")) {
        app.analytics->init_google_analytics();
        app.analytics->init_firebase_analytics();
    }

    app.lib_ads = std::make_shared<LibAds>(app);

    app.sounds = std::make_shared<Sounds>(app);
    app.sounds->bgMusic("bg_music", 0.4);

    app.customer_cnt = 0;

    SuffixInfo suffix = app.utils->getSuffix();
    app.suffix = suffix.suffix;
    app.sizeMultiply = suffix.sizeMultiply;
    app.scale = suffix.scale;

    App* self = &app;
    app.backKeyListener = rt.keys().add(
        [self](const engine::KeyEvent& event) { return onKeyEvent(*self, event.keyName, event.phase); },
        app.scope);

    app.effect_next = "crossFade";
    app.effect_back = "crossFade";
    app.effect_time = 100;

    registerScenes(app, options.scenes);
    rt.scenes().gotoScene("menu", {app.effect_next, app.effect_time, {}});

    app.analytics->handleErrors();

    if (app.debug()) {
        app.debugTools = std::make_shared<DebugTools>(app);
        app.debugTools->simulateAds();
        app.debugTools->displayMemUsage();
    }
}

// A blocked key or one that is not the back key gives false. The back key gives true even where
// nothing happens, as in the menu or during a scene change.
bool onKeyEvent(App& app, std::string_view keyName, std::string_view phase) {
    if (app.KEY_EVENT_BLOCKED) {
        // This line has no time in it, unlike the modules' debug lines.
        if (app.debug()) app.rt.log().print("MAIN: KEY_EVENT_BLOCKED");
        return false;
    }
    const auto& profile = app.rt.system().profile();
    bool isBack =
        (keyName == "back" && (profile.platformName == "Android" || profile.platformName == "WinPhone")) ||
        (keyName == "q" && profile.isSimulator());
    if (!isBack) return false;
    // The other phases are consumed too but do nothing, so one press makes one step.
    if (phase != "down") return true;

    auto& scenes = app.rt.scenes();
    // A second press while a scene change runs would act on a scene that is already leaving.
    if (scenes.isChanging()) return true;
    if (app.utils->isLoadingShown()) return true;
    const std::string current = scenes.currentName();
    // A scene with its own hook replaces the steps below entirely, whatever the hook does.
    if (engine::Scene* scene = scenes.currentScene(); scene && scene->hasBackButtonHook()) {
        app.rt.guard().call("key", [&] { scene->onBackButtonPressed(); });
        return true;
    }
    // The playroom leads to the menu and other scenes lead to the playroom; in the menu the press
    // ends here without effect.
    if (current == "playroom") {
        scenes.gotoScene("menu", {app.effect_next, app.effect_time, {}});
    } else if (current != "menu") {
        App* a = &app;
        scenes.gotoScene("playroom", {app.effect_next, app.effect_time, {}, [a] {
                                          // The flag is set only when show_interstitial returned
                                          // true; the button name below is set either way.
                                          if (a->lib_ads && a->lib_ads->show_interstitial("game_restart"))
                                              a->lib_ads->panel_disabled_on_next_show = true;
                                          a->last_button_pressed = "playroom_button";
                                      }});
    }
    return true;
}

}  // namespace wendlow
