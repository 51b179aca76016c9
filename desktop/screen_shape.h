#pragma once
// The size of the window and of the headless target for a device profile: the default profile keeps the
// 640 x 960 portrait window (twice the content area); every other profile takes the shape of its screen,
// scaled to fit kFitBox, so the letterbox and the bars look the way they do on that device.

#include "engine/device/device_profile.h"

namespace desktop {

struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

inline constexpr PixelSize kDefaultTargetSize{640, 960};
inline constexpr PixelSize kFitBox{960, 960};

PixelSize targetSizeFor(const engine::DeviceProfile& profile);

// The largest size of the same shape within box (at least 1 x 1).
PixelSize scaledToFit(PixelSize size, PixelSize box);

}  // namespace desktop
