#pragma once
// The soap bubbles rising from the tub, a particle stream the player can pop (each pop or the end of a
// bubble's life bursts into sparks). They are there to play with and count for nothing.

namespace wendlow {

class BathRoom;

class RisingBubbles {
  public:
    explicit RisingBubbles(BathRoom& room);

    // Makes the bubbles' and sparks' types and emitters, and starts the bubbles.
    void build();
    // No more bubbles rise (those in the air live on).
    void stop();

  private:
    BathRoom& room_;
};

}  // namespace wendlow
