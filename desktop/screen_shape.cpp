/*
 * Sizes the drawing target from a profile with one scale factor for both axes, so the shape
 * survives apart from rounding.
 */
#include "desktop/screen_shape.h"

#include <algorithm>
#include <cmath>

namespace desktop {

PixelSize scaledToFit(PixelSize size, PixelSize box) {
    if (size.width <= 0 || size.height <= 0) return box;
    // The tighter axis decides: 1000 x 2000 in 960 x 960 takes min(0.96, 0.48) and gives 480 x
    // 960.
    double k =
        std::min(static_cast<double>(box.width) / size.width, static_cast<double>(box.height) / size.height);
    return {std::max(1, static_cast<int>(std::lround(size.width * k))),
            std::max(1, static_cast<int>(std::lround(size.height * k)))};
}

PixelSize targetSizeFor(const engine::DeviceProfile& profile) {
    if (profile.name == engine::kDefaultDeviceProfile || profile.pixelWidth <= 0 || profile.pixelHeight <= 0)
        return kDefaultTargetSize;
    return scaledToFit({profile.pixelWidth, profile.pixelHeight}, kFitBox);
}

}  // namespace desktop
