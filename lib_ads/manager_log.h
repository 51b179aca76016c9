#pragma once
// The ad manager's debug lines and dumps, shared by its parts: one tag, printed only in debug builds.

#include <string>

#include "engine/core/value.h"
#include "lib_ads/ad_types.h"

namespace wendlow {

struct App;

namespace ads {

inline constexpr const char* kManagerTag = "LIB_ADS_V2";

class ManagerLog {
  public:
    explicit ManagerLog(App& app) : app_(app) {}
    void debug(const std::string& message) const;
    void dump(const engine::Value& value, const std::string& title) const;
    // For the plain functions of the rotation and the settings: empty outside debug builds.
    DebugSink sink() const;

  private:
    App& app_;
};

}  // namespace ads
}  // namespace wendlow
