#pragma once
// The visible part of the 320 x 480 content area, in content units, as a scene reads it when it is built:
// the letterboxed screen's edges (the origin is clamped by the letterbox overlay), the content centre and
// the visible size. Every activity scene places its room against these values.

#include "engine/display/screen.h"

namespace wendlow {

struct ScreenArea {
    double left = 0, right = 320, top = 0, bottom = 480;
    double cx = 160, cy = 240;
    double width = 320, height = 480;

    static ScreenArea of(const engine::ScreenMetrics& screen) {
        ScreenArea a;
        a.left = screen.screenOriginX();
        a.top = screen.screenOriginY();
        a.right = screen.contentWidth() - a.left;
        a.bottom = screen.contentHeight() - a.top;
        a.cx = screen.contentWidth() / 2;
        a.cy = screen.contentHeight() / 2;
        a.width = screen.contentWidth() - 2 * a.left;
        a.height = screen.contentHeight() - 2 * a.top;
        return a;
    }
};

}  // namespace wendlow
