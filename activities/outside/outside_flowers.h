#pragma once
// The flower task of the garden: three pots in a trough, the seed bag and then the watering can. The bag
// comes in from the right; held over a pot without a seed it tilts and sows (one step). After the third
// seed it bounces and leaves, and the can comes in; held over a sown pot it tilts and pours, and the pot
// grows through three stages while it pours (one step each). A grown flower bursts into petals when
// tapped. Each tool leaves once, after its third pot; nothing brings it back.
//
// While the can pours, the watering sound loops on a channel of its own; it stops when the can is lifted
// off, leaves, or the room goes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_fwd.h"

namespace wendlow {

class DraggedTool;
class OutsideRoom;

class FlowerTask {
  public:
    static constexpr double kGrowMs = 1500;
    static constexpr int kSeedBag = 1, kWateringCan = 2;

    explicit FlowerTask(OutsideRoom& room);
    ~FlowerTask();

    // The trough with its pots and the petal burst; the seed bag comes in.
    void build();
    // The seed bag's drag, once the baby is there.
    void listen();

    int flower_index() const { return flower_index_; }
    int water_step(int pot) const { return pots_.at(static_cast<size_t>(pot - 1)).water_step; }
    bool seed_done(int pot) const { return pots_.at(static_cast<size_t>(pot - 1)).seed_done; }
    // The pots a tool (kSeedBag or kWateringCan) has served.
    int tool_count(int tool) const { return tools_.at(static_cast<size_t>(tool - 1)).count; }
    bool watering() const { return water_loop_.has_value(); }
    std::optional<int> water_channel() const { return water_loop_; }
    // Stops the watering sound.
    void stop_water() { start_water_loop(false); }

  private:
    void init_particles();
    void bring_tool(int tool);
    // The can with its water, hidden until it pours, right of the screen.
    engine::ObjectPtr add_watering_can(const std::string& name);
    void send_tool_away(int tool);
    void listen_tool(int tool);
    void drop_tool(int tool);
    void tool_moved(int tool);
    void tilt(int tool, double rotation, double delay = 0, std::function<void()> done = {});
    void pour(bool on);
    void sow(int pot);
    void grow(int pot);
    void grown(int pot);
    bool on_flower_touch(const engine::TouchEvent& e, int pot);
    void start_water_loop(bool on);

    struct Pot {
        int water_step = 1;
        bool seed_done = false, water_done = false;
        std::shared_ptr<engine::Group> group;
    };
    struct Tool {
        int count = 0;
        std::optional<int> target;
        engine::ObjectPtr object;
        std::unique_ptr<DraggedTool> drag;
        bool leaving = false;  // on its way out: nothing brings it back or starts another exit
        bool held = false;
    };

    OutsideRoom& room_;
    int flower_index_ = 1;
    std::vector<Pot> pots_;
    std::vector<Tool> tools_;
    engine::ObjectPtr water_;
    std::optional<int> water_loop_;
};

}  // namespace wendlow
