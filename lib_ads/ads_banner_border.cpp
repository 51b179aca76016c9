/*
 * Keeps one border picture at the top or bottom screen edge: made on the first show, reused after
 * a plain hide, removed by a destroying hide or with this object.
 */
#include "lib_ads/ads_banner_border.h"

#include "app/app.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/input/touch.h"

namespace wendlow {

// Read once; place() adds it at the top and subtracts it at the bottom, so landscape's -8 shifts
// the border 8 units outward at either edge.
AdsBannerBorder::AdsBannerBorder(App& app)
    : app_(app), offset_(engine::getString(app.tamiro_settings, "orientation") == "landscape" ? -8 : 0) {}

AdsBannerBorder::~AdsBannerBorder() {
    if (image_) image_->removeSelf();
}

void AdsBannerBorder::place(bool visible, const ads::Hook* hook, bool destroy) {
    auto& display = app_.rt.display();
    if (visible) {
        if (!image_) {
            image_ = display.newImageRect(kImage, 570, 60);
            image_->anchorX = 0.5;
            image_->anchorY = 0;
            // Swallows touches on the border; the listener goes with the picture.
            app_.rt.touch().addListener(
                image_, [](engine::TouchEvent&) { return true; }, engine::kNoOwner);
        }
        const auto& screen = display.screen();
        image_->x = screen.contentWidth() / 2;
        // A null hook or other yAlign means top. The half turn about the top anchor makes the
        // picture extend upward from y.
        if (hook && engine::getString(hook->record, "yAlign") == "bottom") {
            image_->rotation = 180;
            image_->y = screen.contentHeight() - screen.screenOriginY() - offset_;
        } else {
            image_->rotation = 0;
            image_->y = screen.screenOriginY() + offset_;
        }
    } else if (destroy && image_) {
        image_->removeSelf();
        image_.reset();
    }
    // Still null when hidden before any show.
    if (image_) image_->isVisible = visible;
}

}  // namespace wendlow
