#pragma once
// The ad manager as the rest of the app calls it. This build serves no ads yet: every show returns false
// and its start reports "ads_disabled"; the flag rules of the panel and banner calls hold as they will
// once networks serve ads, so callers never change.

#include <optional>
#include <string>

#include "app/ads.h"
#include "engine/core/engine_events.h"
#include "engine/core/handle.h"
#include "engine/core/value.h"

namespace wendlow {

struct App;

class LibAds : public Ads {
  public:
    static constexpr double kStartDelayMs = 5000;

    // Loading the manager arms its own start 5000 ms later.
    explicit LibAds(App& app);
    ~LibAds() override;
    LibAds(const LibAds&) = delete;
    LibAds& operator=(const LibAds&) = delete;

    // True when a full-screen ad has just been asked for.
    bool show_interstitial(const std::string& hook_name, bool force = false,
                           std::optional<bool> panel_off = std::nullopt) override;
    bool show_panel(std::optional<bool> hidden = std::nullopt, bool keep = false) override;
    void hide_panel(bool keep = false) override;
    bool show_banner(std::optional<bool> next = std::nullopt, bool keep = false) override;
    void hide_banner(bool destroy = false, bool keep = false) override;

    bool started() const { return started_; }
    bool panelKeptHidden() const { return panelKeptHidden_; }
    bool bannerKeptHidden() const { return bannerKeptHidden_; }

  private:
    void start();

    App& app_;
    engine::TimerHandle startTimer_;
    engine::Handle<engine::SystemSignal> systemListener_;
    bool started_ = false;
    bool panelKeptHidden_ = false;
    bool bannerKeptHidden_ = false;
};

}  // namespace wendlow
