#pragma once
// The drops of water: the spray and the rings of the running water, and the drops that run off the wet
// baby while the water is off until it is dry.

namespace wendlow {

class BathRoom;

class WaterDrops {
  public:
    explicit WaterDrops(BathRoom& room);

    // The particle types and emitters; none runs yet.
    void build();
    // The water runs: its spray starts, the rings a moment later, and the baby stops dripping.
    void run();
    // The water stops; the baby drips again unless it is dry.
    void stop(bool dry);
    // Drying: the first stroke lets the drips fade sooner, the last one stops them.
    void start_drying();
    void stop_dripping();

  private:
    BathRoom& room_;
};

}  // namespace wendlow
