#pragma once
// On the "itunes" store target a network's full-screen ad plays over the app: while one covers it the
// app's audio is paused and its master volume all but off, and a second after the ad has gone both come
// back (the music stays paused when the player switched it off). Every lowering is undone by the next
// close, failure or time-out, which the serving part reports through restore().

#include <string>

#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "lib_ads/manager_log.h"

namespace wendlow {

struct App;

class AdsAudioDuck {
  public:
    AdsAudioDuck(App& app, const ads::ManagerLog& log, std::string store, engine::ScopeHandle owner)
        : app_(app), log_(log), store_(std::move(store)), owner_(owner) {}

    // mode false: an ad now covers the app; true or unset: it has gone. Nothing off "itunes".
    void on_ios_ads_event(const engine::Value& event);
    // The audio comes back when an ad had lowered it; nothing otherwise.
    void restore();

  private:
    App& app_;
    const ads::ManagerLog& log_;
    std::string store_;
    engine::ScopeHandle owner_;
    engine::TimerHandle resumeTimer_;  // one: a new ad cancels the pending resume
    bool lowered_ = false;
};

}  // namespace wendlow
