/*
 * Keeps what is shown inside a centred design area. The constructor fixes the area's size and
 * edges, and layout() turns them into a clamped screen origin and up to four black bars. A resize
 * runs layout() again, so origin and bars change together. The bars sit in one group that outlives
 * every rebuild.
 */
#include "ui/lib_overlay.h"

#include <algorithm>

#include "app/app.h"
#include "engine/core/event_bus.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"

namespace wendlow {

LetterboxOverlay::LetterboxOverlay(App& app) : app_(app) {
    auto& display = app.rt.display();
    auto& screen = display.screen();
    w_ = engine::getNumber(app.tamiro_settings, "design_game_width", 360);
    h_ = engine::getNumber(app.tamiro_settings, "design_game_height", 570);
    if (screen.contentWidth() > screen.contentHeight()) std::swap(w_, h_);
    // Negative when the design area is larger than the content area: 360 x 570 on content of 320 x
    // 480 gives -20 and -45.
    xl_ = -(w_ - screen.contentWidth()) / 2;
    yt_ = -(h_ - screen.contentHeight()) / 2;

    layer_ = display.newGroup();
    layer_->name = "letterbox";
    layout();
    resizeListener_ = app.rt.events().addEventListener(
        "resize",
        [this](const engine::Value&) {
            layout();
            return false;
        },
        app.scope);
}

LetterboxOverlay::~LetterboxOverlay() {
    // The listener holds a plain this and is registered with the app's scope, so it has to go
    // before the overlay does.
    app_.rt.events().removeEventListener(resizeListener_);
}

void LetterboxOverlay::layout() {
    auto& display = app_.rt.display();
    auto& screen = display.screen();
    // Every later reader of the origin gets the clamped value; the actual visible size stays.
    double originX = std::max(screen.actualOriginX(), xl_);
    // The larger value wins: with yt_ at -45, an actual origin of -60 is reported as -45, while
    // -30 stays -30.
    double originY = std::max(screen.actualOriginY(), yt_);
    screen.setReportedOrigin(originX, originY);

    for (const auto& old : bars_) old->removeSelf();
    bars_.clear();
    const double visibleW = screen.actualContentWidth();
    const double visibleH = screen.actualContentHeight();
    auto bar = [&](double x, double y, double width, double height, double anchorX, double anchorY) {
        auto rect = display.newRect(x, y, width, height, layer_.get());
        rect->anchorX = anchorX;
        rect->anchorY = anchorY;
        rect->fill = engine::Color{0, 0, 0, 1};
        rect->name = "letterbox_bar";
        bars_.push_back(rect);
    };
    double cx = screen.contentWidth() / 2, cy = screen.contentHeight() / 2;
    // A visible width of 400 around a design width of 360 leaves 20 on each side. The anchors make
    // each bar grow outward from the design edge.
    if (double s = (visibleW - w_) / 2; s > 0) {
        bar(xl_, cy, s, visibleH, 1, 0.5);
        bar(xl_ + w_, cy, s, visibleH, 0, 0.5);
    }
    if (double t = (visibleH - h_) / 2; t > 0) {
        bar(cx, yt_ + h_, visibleW, t, 0.5, 0);
        bar(cx, yt_, visibleW, t, 0.5, 1);
    }
}

}  // namespace wendlow
