#pragma once
// Builds a developer test panel: one column of buttons under the theme "widget_theme_android", 150 x 30
// units, centred at x 75, font size 12, 25 units apart and a group step apart where a group begins.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "engine/display/display_fwd.h"
#include "lib_ads/adapters/network_entry.h"

namespace engine {
class Button;
}

namespace wendlow {
struct App;
}

namespace wendlow::adapters {

using PanelPress = std::function<void(const PanelButton& button, engine::Button* pressed)>;

// A press runs only while `owner` is open.
std::shared_ptr<engine::Group> buildTestPanel(App& app, const Panel& panel, double x, double y,
                                              engine::ScopeHandle owner, PanelPress press);

// The developer's test record of a provider on the store target, by name; null without one.
const engine::Value& testRecord(const engine::Value& testSettings, const std::string& store,
                                const std::string& provider, const std::string& name);

}  // namespace wendlow::adapters
