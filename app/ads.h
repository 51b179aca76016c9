#pragma once
// The ad manager's calls as the modules below it make them (the Navigation's interstitial, the hub's
// panel, the title's play button). The ad manager implements them and start-up puts it in the App, so
// nothing under the ad manager's layer needs its header.

#include <optional>
#include <string>

namespace wendlow {

class Ads {
  public:
    virtual ~Ads() = default;

    // True when a full-screen ad has just been asked for.
    virtual bool show_interstitial(const std::string& hook_name, bool force = false,
                                   std::optional<bool> panel_off = std::nullopt) = 0;
    virtual bool show_panel(std::optional<bool> hidden = std::nullopt, bool keep = false) = 0;
    virtual void hide_panel(bool keep = false) = 0;
    virtual bool show_banner(std::optional<bool> next = std::nullopt, bool keep = false) = 0;
    virtual void hide_banner(bool destroy = false, bool keep = false) = 0;

    // Unset at start; set by the callers after a shown full-screen ad.
    std::optional<bool> panel_disabled_on_next_show;
};

}  // namespace wendlow
