#pragma once
// What the ad manager and every ad network adapter share: analytics for ad actions, the maker's test
// devices, the Android-plugin switch, the two consent flags handed to the networks, and the advertising id
// kept in "adid.json". One instance lives for the whole run; everyone holding it sees the same fields.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/value.h"

namespace wendlow {

struct App;

class LibAdsUtils {
  public:
    // Reads the store target, the logging switch and (debug builds) the starting consent flag once.
    LibAdsUtils(App& app, std::map<std::string, std::vector<std::string>> testDevices);

    std::map<std::string, std::vector<std::string>> TEST_DEVICES;
    static constexpr const char* ADID_FILENAME = "adid.json";
    // The advertising id (or the random UUID standing in for it); never an empty text.
    std::optional<std::string> ADID;
    bool use_android_plugins = false;
    bool gdpr_request = false;
    bool gdpr_consent = false;

    // event: {category, action, label}. Sent to analytics only when category and action are set.
    void log(const engine::Value& event);
    // The store's list ("amazon" reads the "play" one); nothing for a store without one.
    std::optional<std::vector<std::string>> get_test_devices(
        const std::optional<std::string>& store = {}) const;
    // The stored id, which then becomes ADID; nothing when there is no usable stored id.
    std::optional<std::string> load_adid();
    // Stores the id (a failed write still sets ADID for this run). Nothing happens without an id.
    void save_adid(const std::optional<std::string>& id, bool is_uuid = false);

    const std::string& store() const { return store_; }

  private:
    void debug(const std::string& message) const;

    App& app_;
    std::string store_;
    bool loggingDisabled_ = false;
};

}  // namespace wendlow
