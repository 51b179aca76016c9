#pragma once
// The frame drawn where the network's banner appears: at the top of the screen, or turned over at the
// bottom for a hook that asks for it. It takes the touches that land on it, so none reaches the game
// through the banner's edge.

#include <memory>

#include "engine/display/display_fwd.h"
#include "lib_ads/ad_types.h"

namespace wendlow {

struct App;

class AdsBannerBorder {
  public:
    static constexpr const char* kImage = "lib_ads/lib_ads_banner.png";

    explicit AdsBannerBorder(App& app);
    ~AdsBannerBorder();
    AdsBannerBorder(const AdsBannerBorder&) = delete;
    AdsBannerBorder& operator=(const AdsBannerBorder&) = delete;

    // Shows it at the hook's place, or hides it (and removes it with destroy).
    void place(bool visible, const ads::Hook* hook, bool destroy);
    const std::shared_ptr<engine::ImageRect>& image() const { return image_; }

  private:
    App& app_;
    double offset_ = 0;
    std::shared_ptr<engine::ImageRect> image_;
};

}  // namespace wendlow
