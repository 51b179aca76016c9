#pragma once
// The app's name for headers that only take or keep an App&; code that reads its members includes app/app.h.

namespace wendlow {

struct App;

}  // namespace wendlow
