#pragma once
// The app's shared state: what the modules of the game reach as globals lives here, built once by start-up.
// Every module takes an App& ; tests build a fresh one per case.
//
// The App owns a scope: its back-key listener and the game's scene registrations belong to it. Tearing the
// App down closes it first (each scene hears its destroy while the modules still stand), then the modules
// go, each closing its own scope, so the runtime may run on without reaching anything of the game.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/service_config.h"
#include "engine/core/engine_events.h"
#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/core/value.h"
#include "engine/runtime.h"

namespace wendlow {

// One place of the playroom: the baby standing there, its request (activity 1..7) and how many visits
// started at other places since this record was made.
struct Place {
    int baby_id = 1;
    std::optional<int> game_id;
    int old_count = 0;
};

struct HubState {
    std::vector<Place> states_array;  // empty until the hub first builds it
    std::optional<int> current_done;
    std::optional<int> selected_baby_id;
    std::optional<int> isOld;
    std::vector<int> minigame_choose_array;
};

class Utils;
class Analytics;
class Console;
class PerformanceOutput;
class DebugTools;
class RateDatabase;
class RatePrompt;
class RemoteConfig;
class Sounds;
class Osd;
class Ads;
class Notifications;
class LetterboxOverlay;
class Gate;
class LibCrosspromo;
class GdprNotice;

class SpriteDataRegistry;

// True while any modal overlay (the parental gate, the cross-promotion screen, a house ad) is open. Each
// overlay opens one claim when it shows and closes it when it goes, so an overlay closing over another one
// (the gate over a house ad) leaves the back key blocked for the one still open.
class ModalBlock {
  public:
    void open() { ++open_; }
    void close() {
        if (open_ > 0) --open_;
    }
    int count() const { return open_; }
    explicit operator bool() const { return open_ > 0; }

  private:
    int open_ = 0;
};

struct App {
    App(engine::Runtime& runtime, ServiceConfig services);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    engine::Runtime& rt;
    ServiceConfig config;
    // What the app itself schedules (the back key, the scene table); closed first by the destructor.
    engine::OwnerScope scope;

    engine::ValueSlot tamiro_settings = engine::ValueSlot::object();
    engine::ValueSlot session = engine::ValueSlot::object();
    // Five records (index 0 is baby 1): {"dress": {...}, "outside_dress": {...}}; memory only.
    engine::ValueSlot character_data = engine::ValueSlot::array();
    HubState hub;

    // Scene-change globals.
    std::string effect_next = "crossFade";
    std::string effect_back = "crossFade";
    double effect_time = 100;
    std::string suffix;
    double sizeMultiply = 1;
    double scale = 1;
    int customer_cnt = 0;
    ModalBlock KEY_EVENT_BLOCKED;
    std::string last_button_pressed;

    // The modules the game keeps for the whole run (shared_ptr: each is destroyed with its own deleter, so
    // this header needs no module header). Start-up makes them in its fixed order.
    // The back key's listener.
    engine::Handle<engine::KeySignal> backKeyListener;

    std::unique_ptr<Utils> utils;          // screen metrics, value helpers, character records
    std::shared_ptr<Analytics> analytics;  // logEvent, logScreen, the two analytics starts, handleErrors
    std::shared_ptr<Console> console;      // the on-screen debug console
    std::shared_ptr<PerformanceOutput> fps;
    std::shared_ptr<DebugTools> debugTools;  // simulated banner, memory strip, grid, screenshot button
    std::shared_ptr<RateDatabase> database;  // "options.data"
    std::shared_ptr<RatePrompt> rate;        // rateDialog
    std::shared_ptr<RemoteConfig> remoteConfig;
    std::shared_ptr<Sounds> sounds;
    std::shared_ptr<Osd> osd;
    std::shared_ptr<Ads> lib_ads;  // the ad manager, through the calls the game makes
    std::shared_ptr<Notifications> notifications;
    std::shared_ptr<LetterboxOverlay> overlay;
    std::shared_ptr<Gate> parental_gate;
    std::shared_ptr<LibCrosspromo> crosspromo;
    std::shared_ptr<GdprNotice> gdpr_notice;

    // Sheet layouts and sequences by name (app/sprite_data.h), compiled in; modules add theirs.
    std::shared_ptr<SpriteDataRegistry> sprite_data;

    // --- lib_record: the record board's twelve flags (entry n at index n - 1, checked when 1); unset
    // (null) until something writes it, and nothing does.
    engine::ValueSlot record_data;

    bool debug() const { return engine::isTrue(tamiro_settings, "debug"); }
    const engine::Value& setting(std::string_view key) const {
        return engine::getField(tamiro_settings, key);
    }
    // TAG " (" seconds "): " message, printed only in a debug build.
    void debugLine(std::string_view tag, std::string_view message);
    long long nowSeconds() const;
    // The URL scheme put before every service host.
    std::string serviceScheme() const;
    // The app's version text as the platform reports it, and the engine's build text.
    std::string platformVersionText() const;
    std::string engineBuildText() const;
};

}  // namespace wendlow
