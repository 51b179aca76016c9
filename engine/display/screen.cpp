/*
 * Fits the content area into a pixel size; the floor of 1 keeps scale_, a divisor elsewhere, above
 * zero.
 */
#include "engine/display/screen.h"

#include <algorithm>

namespace engine {

void ScreenMetrics::setPixelSize(double pixelWidth, double pixelHeight) {
    pixelWidth_ = std::max(1.0, pixelWidth);
    pixelHeight_ = std::max(1.0, pixelHeight);
    scale_ = std::min(pixelWidth_ / kContentWidth, pixelHeight_ / kContentHeight);
}

}  // namespace engine
