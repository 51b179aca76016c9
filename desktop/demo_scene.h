#pragma once
// The engine demo scene "demo": a few shapes, an image sheet animation, a masked eye, clipped scrolling
// text and tweened objects, with a ripple where the screen is tapped. It stands in for the game until
// the game's start-up is wired into the executable.

#include "engine/runtime.h"

namespace desktop {

inline constexpr const char* kDemoSceneName = "demo";

void registerDemoScene(engine::Runtime& runtime);

}  // namespace desktop
