#pragma once
// The manager's own record, "lib_ads_data.json" in the documents folder: when the settings were last
// downloaded, when an interstitial was last allowed, and the view times of rewarded videos by
// placement name. It is rewritten whole whenever one of its keys changes.

#include <optional>
#include <string>

#include "engine/core/value.h"
#include "lib_ads/manager_log.h"

namespace wendlow {

struct App;

class AdsDataFile {
  public:
    static constexpr const char* kFile = "lib_ads_data.json";

    AdsDataFile(App& app, const ads::ManagerLog& log) : app_(app), log_(log) {}

    // Reads the file, or makes an empty one.
    void load();
    void save();
    const engine::Value& values() const { return data_; }
    // Sets a key and writes the file.
    void set(const std::string& key, engine::Value value);

    // A rewarded view started now under a placement name.
    void recordView(const std::string& hook_name, long long now);
    // The views of the last day and of the last hour under a placement name, after those older than a
    // day were dropped from the file; nothing when the name holds no list.
    struct Views {
        int lastDay = 0;
        int lastHour = 0;
    };
    std::optional<Views> pruneViews(const std::string& hook_name, long long now);
    // Drops every list of view times.
    void clearViews();

    // Keys that are not placement names.
    static bool isReservedKey(const std::string& key) {
        return key == "last_update" || key == "last_suspend";
    }

  private:
    App& app_;
    const ads::ManagerLog& log_;
    engine::Value data_ = engine::Value::object();
};

}  // namespace wendlow
