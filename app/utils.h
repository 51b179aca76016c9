#pragma once
// The utilities module: screen metrics, value helpers, the per-baby records and the loading text.
// The file, analytics and rate-prompt functions live in their own units and are reached from here.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/value.h"
#include "engine/display/display_fwd.h"

namespace wendlow {

struct App;

struct SuffixInfo {
    std::string suffix;       // "" or "-hd"
    double sizeMultiply = 1;  // 1 or 0.5
    double scale = 1;         // pixels per content unit
};

class Utils {
  public:
    explicit Utils(App& app) : app_(app) {}

    SuffixInfo getSuffix() const;
    // A y given from the top of the content area, against the visible top edge.
    double calcY(double y) const;
    // A y given from the bottom of the content area, against the visible bottom edge.
    double calcYBottom(double y) const;

    void print_r(const engine::Value& v, const std::string& prefix = "") const;
    // 0-255 components to fractions, starting from 1, 1, 1, 1.
    static std::array<double, 4> rgb2float(const engine::Value& colour);
    std::string get_sfx_suffix() const;
    static std::string formatTime(long long seconds);
    // Asks the app's service host for an answer: done(true) once any answer arrives, done(false) when
    // the network fails or takes over five seconds. done never runs inside the call.
    void testNetworkConnection(std::function<void(bool)> done) const;

    void reset_character_data();
    void reset_character_dress();

    void show_loading(bool on);
    bool isLoadingShown() const { return loading_img_ != nullptr; }

  private:
    App& app_;
    std::shared_ptr<engine::Text> loading_img_;
};

}  // namespace wendlow
