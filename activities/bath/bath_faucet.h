#pragma once
// The tap: a tap on its handle turns it and runs the faucet and the shower together (their streams
// flicker between two frames and their splashes pulse), which rinses the foam off; another tap turns the
// water off. The handle takes no tap while it turns or while its hint bounces.

#include <optional>

#include "engine/display/display_fwd.h"

namespace wendlow {

class BathRoom;
class ScenePlayer;

class BathFaucet {
  public:
    explicit BathFaucet(BathRoom& room);

    // The faucet with its handle and streams, and the shower with its streams.
    void build();
    bool water_open() const { return is_opened_; }
    void close_water();
    // The handle takes no more taps.
    void stop();
    // The visit's end: the water's loop fades.
    void tear_down();
    // Taps the handle until the water runs.
    void solve(ScenePlayer& player);

  private:
    bool on_touch(const engine::TouchEvent& e);
    void open_water();
    void stop_water_timers();
    void turn_handle(double rotation);
    void swap_stream_frames();
    void pulse_splashes();

    BathRoom& room_;
    int listener_ = 0;
    bool is_opened_ = false;
    bool splash_phase_one_ = true;
    std::optional<int> water_channel_;
};

}  // namespace wendlow
