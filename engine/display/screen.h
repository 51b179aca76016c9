#pragma once
// Screen metrics: the 320 x 480 portrait content area letterboxed into a device or window of any size.

#include <optional>

namespace engine {

struct SafeArea {
    double top = 0, left = 0, bottom = 0, right = 0;  // insets in content units
};

class ScreenMetrics {
  public:
    static constexpr double kContentWidth = 320;
    static constexpr double kContentHeight = 480;

    ScreenMetrics() { setPixelSize(640, 960); }

    // The device's (or window's) size in pixels; computes the letterbox scale.
    void setPixelSize(double pixelWidth, double pixelHeight);
    double pixelWidth() const { return pixelWidth_; }
    double pixelHeight() const { return pixelHeight_; }

    double contentWidth() const { return kContentWidth; }
    double contentHeight() const { return kContentHeight; }
    // Pixels per content unit (the same on both axes under letterbox scaling).
    double pixelsPerUnit() const { return scale_; }
    // The whole visible area in content units, and its top-left corner (<= 0 when wider than the content).
    double actualContentWidth() const { return pixelWidth_ / scale_; }
    double actualContentHeight() const { return pixelHeight_ / scale_; }
    double actualOriginX() const { return (kContentWidth - actualContentWidth()) / 2; }
    double actualOriginY() const { return (kContentHeight - actualContentHeight()) / 2; }

    // The origin readers get; the app may override it (the letterbox overlay clamps it).
    double screenOriginX() const { return reportedOriginX_.value_or(actualOriginX()); }
    double screenOriginY() const { return reportedOriginY_.value_or(actualOriginY()); }
    void setReportedOrigin(std::optional<double> x, std::optional<double> y) {
        reportedOriginX_ = x;
        reportedOriginY_ = y;
    }

    const SafeArea& safeArea() const { return safeArea_; }
    void setSafeArea(SafeArea area) { safeArea_ = area; }

    // Pixel position of a content point in the window (for the front end).
    double toPixelX(double contentX) const { return (contentX - actualOriginX()) * scale_; }
    double toPixelY(double contentY) const { return (contentY - actualOriginY()) * scale_; }
    double toContentX(double pixelX) const { return pixelX / scale_ + actualOriginX(); }
    double toContentY(double pixelY) const { return pixelY / scale_ + actualOriginY(); }

  private:
    double pixelWidth_ = 640, pixelHeight_ = 960;
    double scale_ = 2;
    std::optional<double> reportedOriginX_, reportedOriginY_;
    SafeArea safeArea_;
};

}  // namespace engine
