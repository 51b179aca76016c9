#pragma once
// The networks whose adapters differ from their table in a way data cannot say: each overrides only
// what differs.

#include <map>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "lib_ads/adapters/table_adapter.h"

namespace wendlow::adapters {

// The reference network: a resume refreshes the rewarded flag from the plugin, and the Windows bridge
// path forwards suspend, resume and exit.
class AdmobAdapter final : public TableAdapter {
  public:
    using TableAdapter::TableAdapter;
    void onSystemEvent(const engine::Value& event) override;
};

// Answers a rewarded load itself when its plugin cannot take one; the bridge path forwards the system
// events.
class ChartboostAdapter final : public TableAdapter {
  public:
    using TableAdapter::TableAdapter;
    void load_rewarded_video(const engine::Value& hook) override;
    void onSystemEvent(const engine::Value& event) override;

  private:
    void bridgeCommand(const std::string& command);
};

// Never asks its network for a rewarded video: the network caches them, so a load answers at once with
// whether one is there.
class IronsourceAdapter final : public TableAdapter {
  public:
    using TableAdapter::TableAdapter;
    void load_rewarded_video(const engine::Value& hook) override;
};

// Passes on a banner its network reports loaded although nothing asked for one. It has no banner
// operation to show it with, so it only says so, on the next frame.
class KidozAdapter final : public TableAdapter {
  public:
    using TableAdapter::TableAdapter;

  protected:
    void afterRow(const EventRow& row) override;
};

// On "itunes" each load arms a load check of its kind: 15 seconds later, unless the network reported
// the kind loaded, the plugin's readiness goes to the manager as the load's result.
class VungleAdapter final : public TableAdapter {
  public:
    static constexpr double kCheckMs = 15000;
    using TableAdapter::TableAdapter;
    void onSystemEvent(const engine::Value& event) override;
    // kind "interstitial" or "rewardedVideo"; no kind with start false cancels every check.
    void set_loaded_check_timer(bool start, const std::optional<std::string>& kind = std::nullopt,
                                const std::optional<std::string>& sid = std::nullopt);
    bool hasCheck(const std::string& kind) const { return checks_.contains(kind); }

  protected:
    void beforeTranslate(const std::string& type, const std::string& status) override;
    // A load arms its check after its own lines, right before it asks the plugin.
    void beforePluginCall(Slot slot, const engine::Value& hook) override;

  private:
    struct Check {
        engine::TimerHandle timer;
        std::string sid;
    };
    void startCheck(const char* kind, const engine::Value& hook);
    void cancel(const std::string& kind);
    void fire(const std::string& kind, const std::string& sid);

    std::map<std::string, Check> checks_;
};

}  // namespace wendlow::adapters
