#pragma once
// The contract between the ad manager and an ad network adapter. An adapter offers the operations its
// network supports (has() tells which); the manager calls only those, always with the hook as the single
// argument of a load, show or hide. Results come back as adapter events on the runtime's event bus, never
// as return values, except for is_rewarded_video_ready.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event_bus.h"
#include "engine/core/value_json.h"

namespace wendlow {

enum class AdapterOp {
    Init,
    LoadInterstitial,
    LoadVideo,  // an interstitial video
    LoadRewardedVideo,
    LoadBanner,
    LoadPanel,
    ShowInterstitial,
    ShowVideo,
    ShowRewardedVideo,
    ShowPanel,
    IsRewardedVideoReady,
    HideBanner,
    DestroyBanner,
    HidePanel,
    OnSystemEvent,
};

class AdProvider {
  public:
    virtual ~AdProvider() = default;

    virtual const std::string& provider() const = 0;
    virtual bool has(AdapterOp op) const = 0;

    // Registers with the network once per run; later calls change nothing.
    virtual void init(const engine::Value& /*init_params*/) {}
    virtual void load_interstitial(const engine::Value& /*hook*/) {}
    virtual void load_video(const engine::Value& /*hook*/) {}
    virtual void load_rewarded_video(const engine::Value& /*hook*/) {}
    virtual void load_banner(const engine::Value& /*hook*/) {}
    virtual void load_panel(const engine::Value& /*hook*/) {}
    virtual void show_interstitial(const engine::Value& /*hook*/) {}
    virtual void show_video(const engine::Value& /*hook*/) {}
    virtual void show_rewarded_video(const engine::Value& /*hook*/) {}
    virtual void show_panel(const engine::Value& /*hook*/) {}
    virtual bool is_rewarded_video_ready(const engine::Value& /*hook*/) { return false; }
    virtual void hide_banner(const engine::Value& /*hook*/) {}
    virtual void destroy_banner(const engine::Value& /*hook*/) {}
    virtual void hide_panel(const engine::Value& /*hook*/) {}
    virtual void onSystemEvent(const engine::Value& /*event*/) {}

    // Shows through one of the three show operations and tells `handed` once whether the ad went to the
    // network: at once, or later for a network that answers its readiness later (false when that answer
    // is no, or never comes). An adapter without a readiness test always hands the ad over.
    virtual void hand_over(AdapterOp op, const engine::Value& hook, std::function<void(bool)> handed) {
        if (op == AdapterOp::ShowVideo)
            show_video(hook);
        else if (op == AdapterOp::ShowRewardedVideo)
            show_rewarded_video(hook);
        else
            show_interstitial(hook);
        handed(true);
    }

    // Set by the adapter's first init; never cleared in the run.
    bool initialized = false;
    // The adapter's own note that a rewarded video is loaded.
    std::optional<bool> rewarded_video_preloaded;
};

// The adapter event record: "interstitial_event", "video_event", "banner_event", "panel_event" or
// "native_ad_event".
struct AdapterEvent {
    std::string name;
    std::string provider;
    std::string action;  // "preload", "displayed", "closed", "playback_ended", "show"
    std::optional<bool> success;
    std::optional<std::string> info;
    engine::Value plugin_event;  // `_event`: what the plugin sent, null when the adapter made it up
    engine::Value data;          // `data` of a playback end, as received

    engine::Value toValue() const;
    // Reads a dispatched record without ever throwing; wrong types count as absent.
    static AdapterEvent fromValue(const engine::Value& record);
};

// Dispatches the event on the bus under its name.
void dispatchAdapterEvent(engine::EventBus& events, const AdapterEvent& event);

}  // namespace wendlow
