/*
 * Takes three pots from seed to flower with two tools that share one set of drag handlers. A drag
 * reaches tool_moved(), which picks a target pot and tilts the tool; the end of the tilt calls
 * sow() for the bag, or pour() and grow() for the can. grow() calls itself from stage to stage
 * while the can stays over the pot, and grown() closes the pot. A tool's count of 3 leads to
 * send_tool_away(), whose end brings in the can or passes on to the next hint. Tweens outlast the
 * finger's moves, so their callbacks check target, held or leaving again before they act.
 */
#include "activities/outside/outside_flowers.h"

#include <cmath>

#include "activities/frame/dragged_tool.h"
#include "activities/outside/outside_room.h"
#include "activities/outside/outside_tables.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/audio/audio.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"

namespace wendlow {

namespace {
constexpr const char* kFlowerEmitter = "E_FLOWER_LEAVES";
constexpr const char* kFlowerParticle = "P_FLOWER_LEAVES";

std::string numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

std::string phase_name(int stage, int pot) {
    return "flower_phase_" + std::to_string(stage) + "_" + std::to_string(pot);
}

// The name is more than a label: the tool's glides run under it, busy() is asked for it and
// slot_of() turns it into the slot to cancel. All of them must use the same one.
const char* tool_name(int tool) {
    return tool == FlowerTask::kSeedBag ? "seed_bag" : "watering_group";
}
}  // namespace

// tools_(2) builds both tools in place, as a Tool holds a unique_ptr and cannot be copied. Tool
// numbers start at 1, hence the tool - 1 throughout.
FlowerTask::FlowerTask(OutsideRoom& room) : room_(room), tools_(2) {}

FlowerTask::~FlowerTask() = default;

void FlowerTask::build() {
    const ScreenArea& area = room_.area();
    room_.add_item("flower_trough", "flower_trough.png", 363, 107, "back", area.cx, area.cy + 227);
    // One draw for the whole visit: the bag, the seeds, growth stages 2 and 3 and the petals all
    // follow it. Stage 1 looks the same for every flower.
    flower_index_ = room_.random(1, 3);
    const std::string k = std::to_string(flower_index_);
    pots_.assign(3, {});
    for (int i = 1; i <= 3; ++i) {
        const engine::Point p = outside::pot_places().at(static_cast<size_t>(i - 1));
        auto pot = room_.add_group(numbered("flower_group_", i), "middle");
        pot->x = area.cx + p.x;
        pot->y = area.cy + p.y;
        pots_[static_cast<size_t>(i - 1)].group = pot;
        room_.add_item(numbered("flower_hole_", i), "pot_hole.png", 26.25, 7.5, pot.get(), 0, -7);
        const std::string phases[] = {"flowers_phases1.png", "flowers" + k + "_phases2.png",
                                      "flowers" + k + "_phases3.png"};
        // All stages lie in the pot from the start with alpha 0; growing fades one out while the
        // next fades in.
        for (int stage = 1; stage <= 3; ++stage) {
            auto img = room_.add_item(phase_name(stage, i), phases[stage - 1], 64, 91, pot.get(), -5, 0);
            img->anchorY = 1;
            img->alpha = 0;
        }
        // The touch belongs to the last stage's image, and on_flower_touch turns it down until the
        // pot is fully grown.
        room_.listen(room_.item(phase_name(3, i)),
                     [this, i](const engine::TouchEvent& e) { return on_flower_touch(e, i); });
    }
    bring_tool(kSeedBag);
    init_particles();
    // The flowers account for 12 of these steps: three seeds, and three stages in each of three
    // pots. A change in pots or stages must change this number too.
    room_.set_steps_count(16);
}

void FlowerTask::listen() {
    listen_tool(kSeedBag);
}

void FlowerTask::init_particles() {
    auto& particles = room_.app().rt.particles();
    const std::string petal = std::string("p_") + outside::petal_name(flower_index_) + "_";
    LeafBurst burst{.width = 6,
                    .height = 6,
                    .fade_delay_ms = 500,
                    .start_scale = 0.4,
                    .scale_variation = 0.3,
                    .radius = 15};
    for (int i = 1; i <= 3; ++i) burst.images.push_back(outside::image(petal + std::to_string(i) + ".png"));
    particles.newType(kFlowerParticle, leaf_burst(burst), room_.scope());
    auto emitter = particles.newEmitter(kFlowerEmitter, 0, 0, 0, false, false, room_.scope());
    particles.attach(kFlowerParticle, kFlowerEmitter, 30, 250, 0);
    if (emitter) room_.layer("front")->insert(emitter);
}

// --- the two tools

void FlowerTask::send_tool_away(int tool) {
    Tool& t = tools_[static_cast<size_t>(tool - 1)];
    // A tool leaves once; whatever of its own was still to come (a tilt, a bounce) no longer runs.
    if (t.leaving) return;
    // Set before the glide, so that from here on may_grab, tool_moved and a second call all turn
    // back.
    t.leaving = true;
    engine::TweenTargets out;
    out.x = room_.area().right + 50;
    out.rotation = 0;
    room_.glide(tool_name(tool), t.object, out, {.time = 500, .easing = "inSine"}, [this, tool] {
        if (tool == kSeedBag)
            bring_tool(kWateringCan);
        else
            room_.hint_after_garden();
    });
}

void FlowerTask::bring_tool(int tool) {
    Tool& t = tools_[static_cast<size_t>(tool - 1)];
    const ScreenArea& area = room_.area();
    const std::string name = tool_name(tool);
    double delay = 0;
    if (tool == kSeedBag) {
        t.object = room_.add_item(name, "seed_bags" + std::to_string(flower_index_) + ".png", 57, 64, "front",
                                  area.right + 50, area.cy + 100);
    } else {
        t.object = add_watering_can(name);
        delay = 300;
    }
    // The seed bag comes with the room, before the baby whose eyes follow it: listen() takes it then.
    if (room_.baby()) listen_tool(tool);
    engine::TweenTargets in;
    // Both tools wait at the right edge + 50 and stop at the centre + 100, which is x = 260 when
    // the centre is 160. The hint waits for the arrival.
    in.x = area.cx + 100;
    room_.glide(name, t.object, in, {.time = 750, .delay = delay, .easing = "outSine"},
                [this, name] { room_.scene_hint(true, name); });
}

engine::ObjectPtr FlowerTask::add_watering_can(const std::string& name) {
    const ScreenArea& area = room_.area();
    auto group = room_.add_group(name, "front");
    group->name = name;
    group->x = area.right + 50;
    group->y = area.cy + 100;
    group->xScale = group->yScale = 0.8;
    room_.items[name] = group;
    room_.add_item("water_can", "watering_can.png", 113, 77, group.get(), 0, 0);
    auto& display = room_.app().rt.display();
    // Three frames of 53 x 128 set 57 apart; the last ends at 116 + 53 = 169 and 2 + 128 = 130,
    // the sheet's size.
    auto sheet = display.newImageSheet(outside::image("water_UntitledSheet.png"),
                                       {{2, 2, 53, 128}, {59, 2, 53, 128}, {116, 2, 53, 128}}, 169, 130);
    auto water =
        display.newSprite(sheet, {{.name = "water_anim", .frames = {1, 2, 3, 2}, .time = 400}}, group.get());
    water->name = "water_sprite";
    water->x = -84;
    water->y = 16;
    water->rotation = 30;
    water->isVisible = false;
    // The water plays from the start while hidden, so pour() has just its visibility to switch.
    water->play();
    room_.items["water_sprite"] = water;
    water_ = water;
    return group;
}

// Runs under the tool's own name, so a new tilt takes the place of the one before it.
void FlowerTask::tilt(int tool, double rotation, double delay, std::function<void()> done) {
    engine::TweenTargets to;
    to.rotation = rotation;
    room_.glide(tool_name(tool), tools_[static_cast<size_t>(tool - 1)].object, to,
                {.time = 300, .delay = delay, .easing = "inOutSine"}, std::move(done));
}

void FlowerTask::listen_tool(int tool) {
    Tool& t = tools_[static_cast<size_t>(tool - 1)];
    const std::string name = tool_name(tool);
    t.drag = std::make_unique<DraggedTool>(room_, t.object, room_.baby());
    DraggedTool::Phases phases;
    phases.to_front = false;
    phases.grip = engine::Point{0, -15};
    // A tool on its way out takes no new finger; the one holding it keeps it.
    phases.may_grab = [this, tool, name](const engine::TouchEvent&) {
        return !tools_[static_cast<size_t>(tool - 1)].leaving && !room_.busy(name);
    };
    phases.began = [this, tool](const engine::TouchEvent&) {
        Tool& held = tools_[static_cast<size_t>(tool - 1)];
        held.held = true;
        // Puts the tool above what was added to "front" since, such as a falling seed.
        room_.layer("front")->insert(held.object);
        room_.scene_hint(false);
    };
    phases.moved = [this, tool](const engine::TouchEvent&) { tool_moved(tool); };
    phases.ended = [this, tool](const engine::TouchEvent&) { drop_tool(tool); };
    t.drag->listen(std::move(phases));
}

void FlowerTask::drop_tool(int tool) {
    Tool& t = tools_[static_cast<size_t>(tool - 1)];
    const std::string name = tool_name(tool);
    t.held = false;
    // Comes first, so that a tilt still under way does not go on to sow or pour after the finger
    // has let go.
    room_.clock().cancel_tween(slot_of(name));
    // With no target, a growing pot finishes its present stage and counts it, but grow() starts no
    // further one.
    t.target.reset();
    if (tool == kWateringCan) pour(false);
    // The third pot may have been served while the tool was in the hand; letting go is then what
    // sends it off instead of back.
    if (t.count >= 3) {
        send_tool_away(tool);
        return;
    }
    engine::TweenTargets back;
    back.rotation = 0;
    t.drag->glide_back(300, back, {}, "outSine");
    room_.scene_hint(true, name);
}

void FlowerTask::tool_moved(int tool) {
    Tool& t = tools_[static_cast<size_t>(tool - 1)];
    if (t.leaving) return;
    const engine::ObjectPtr& object = t.object;
    const bool bag = tool == kSeedBag;
    // The band lies above the pot and to the right of it, because the tool works at its left side.
    // For a pot at (100, 400) the bag must be at x between 90 and 140 and y between 300 and 375;
    // the can at x between 115 and 185 and y between 285 and 370.
    const double dx = bag ? 15 : 50, half = bag ? 25 : 35, top = bag ? 100 : 115, bottom = bag ? 25 : 30;
    auto in_band = [&](int i) {
        const auto& pot = pots_[static_cast<size_t>(i - 1)].group;
        return std::fabs(object->x - (pot->x + dx)) < half && object->y > pot->y - top &&
               object->y < pot->y - bottom;
    };
    // Leaving takes a step past the band's side: the edge itself still holds the tool over its pot.
    auto left_band = [&](int i) {
        const auto& pot = pots_[static_cast<size_t>(i - 1)].group;
        return std::fabs(object->x - (pot->x + dx)) > half ||
               !(object->y > pot->y - top && object->y < pot->y - bottom);
    };
    // While a pot is the target, no other is looked for. Leaving it uses up this move, and the
    // next one may find a new pot.
    if (t.target) {
        if (!left_band(*t.target)) return;
        t.target.reset();
        if (!bag) pour(false);
        tilt(tool, 0);
        return;
    }
    for (int i = 1; i <= 3; ++i) {
        const Pot& pot = pots_[static_cast<size_t>(i - 1)];
        // The can does not ask for a seed: it comes in after the bag has sown all three pots.
        if ((bag ? pot.seed_done : pot.water_done) || !in_band(i)) continue;
        t.target = i;
        if (bag) {
            // The seed falls when the tilt is complete, so brushing past a pot sows nothing.
            // had_seed keeps a pot from being counted twice.
            tilt(tool, -85, 0, [this, i] {
                Pot& p = pots_[static_cast<size_t>(i - 1)];
                const bool had_seed = p.seed_done;
                p.seed_done = true;
                if (!had_seed) sow(i);
            });
        } else {
            tilt(tool, -30, 0, [this, i] {
                pour(true);
                grow(i);
            });
        }
        return;
    }
}

void FlowerTask::pour(bool on) {
    if (water_) water_->isVisible = on;
    start_water_loop(on);
}

// --- the pots

void FlowerTask::sow(int i) {
    Tool& bag = tools_[static_cast<size_t>(kSeedBag - 1)];
    const engine::ObjectPtr& object = bag.object;
    // Frees the bag for the next pot at once. It still hangs over this one, but seed_done keeps
    // tool_moved from choosing it again.
    bag.target.reset();
    room_.increase_progress();
    const auto& pot = pots_[static_cast<size_t>(i - 1)].group;
    const std::string seed_name = numbered("seed_", i);
    auto seed = room_.add_item(seed_name, "seeds" + std::to_string(flower_index_) + ".png", 18, 10, "front",
                               object->x - 25, object->y + 15);
    engine::TweenTargets fall;
    fall.x = pot->x;
    // The hole sits at (0, -7) in the pot's group, so this is its centre.
    fall.y = pot->y - 7;
    room_.glide(seed_name, seed, fall, {.time = 400, .easing = "inSine"},
                [this, seed] { room_.layer("middle")->insert(seed); });
    room_.sound("seed_in");
    ++bag.count;
    if (bag.count < 3) {
        tilt(kSeedBag, 0, 250);
        return;
    }
    room_.scale_steps(slot_of("seed_bag"), object, {100, 100, 100, 100}, {1.15, 1, 1.15, 1}, [this] {
        // If the finger let go during the bounce, the bag is already leaving. A tilt would run
        // under the same name as that exit glide, whose end brings in the can.
        if (!tools_[kSeedBag - 1].leaving) tilt(kSeedBag, 0);
    });
}

void FlowerTask::grow(int i) {
    Pot& pot = pots_[static_cast<size_t>(i - 1)];
    Tool& can = tools_[static_cast<size_t>(kWateringCan - 1)];
    const std::string in_key = numbered("flower_alpha_increase_", i);
    // Stops when the flower is complete, a stage is still fading in, or the can is no longer over
    // this pot. A can that returns during a fade loses nothing: the end of that fade calls grow()
    // again and finds the target set.
    if (pot.water_step > 3 || room_.clock().tween_running(in_key) || can.target != i) return;
    engine::TweenTiming slow{.time = kGrowMs, .easing = "inSine"};
    // Stages take 1500 ms each, so a pot needs 4500 ms of pouring in all.
    const int stage = pot.water_step;
    auto fade = [&](const std::string& key, const std::string& image, double alpha,
                    std::function<void()> done) {
        engine::TweenTargets to;
        to.alpha = alpha;
        room_.clock().tween(key, room_.item(image), to, slow, std::move(done));
    };
    if (stage == 1) {
        // The seed is gone in 750 ms, half the time the hole takes to shrink under the first
        // sprout.
        engine::TweenTargets gone;
        gone.alpha = 0;
        room_.clock().tween(numbered("seed_decrease_", i), room_.item(numbered("seed_", i)), gone,
                            {.time = kGrowMs / 2, .easing = "inSine"});
        engine::TweenTargets shrink;
        shrink.alpha = 0;
        shrink.xScale = shrink.yScale = 0.01;
        room_.clock().tween(numbered("hole_decrease_", i), room_.item(numbered("flower_hole_", i)), shrink,
                            slow);
    } else {
        fade(numbered("flower_alpha_decrease_", i), phase_name(stage - 1, i), 0, {});
    }
    fade(in_key, phase_name(stage, i), 1, [this, i, stage] {
        if (stage < 3) {
            // The step goes up before grow() reads it for the next stage. The chain also relies on
            // the clock no longer counting this tween as running when it calls back, or grow()
            // would turn back.
            ++pots_[static_cast<size_t>(i - 1)].water_step;
            grow(i);
            room_.increase_progress();
        } else {
            grown(i);
        }
    });
}

void FlowerTask::grown(int i) {
    Pot& pot = pots_[static_cast<size_t>(i - 1)];
    Tool& can = tools_[static_cast<size_t>(kWateringCan - 1)];
    // 4 shuts the pot for grow(); water_done shuts it for the can and opens the flower to taps.
    pot.water_step = 4;
    pot.water_done = true;
    room_.sound("flower_grow");
    // The last fade can end after the can has moved on. Its water, target and tilt then belong to
    // another pot and are left alone.
    const bool over_this = can.target == i;
    if (over_this) {
        pour(false);
        can.target.reset();
        room_.clock().cancel_tween(slot_of("watering_group"));
    }
    room_.increase_progress();
    const std::string flower = phase_name(3, i);
    room_.scale_steps(slot_of(flower), room_.item(flower), {100, 100, 100, 100, 100}, {1, 1.05, 1, 1.05, 1});
    ++can.count;
    if (can.leaving) return;
    if (can.count >= 3) {
        // The bounce is around 0.8, the can's own scale, not around 1.
        room_.scale_steps(slot_of("watering_group"), can.object, {100, 100, 100, 100},
                          {0.925, 0.8, 0.925, 0.8}, [this] {
                              const Tool& done = tools_[kWateringCan - 1];
                              if (done.leaving) return;
                              tilt(kWateringCan, 0);
                              // A can still in the hand waits for drop_tool to send it off, which
                              // the count of 3 now makes it do.
                              if (!done.held) send_tool_away(kWateringCan);
                          });
    } else if (over_this) {
        tilt(kWateringCan, 0);
    }
}

bool FlowerTask::on_flower_touch(const engine::TouchEvent& e, int i) {
    // Until then the touch is declined; a grown flower takes each one, even when it is busy and
    // does nothing.
    if (!pots_[static_cast<size_t>(i - 1)].water_done) return false;
    const std::string name = phase_name(3, i);
    if (e.phase != engine::TouchPhase::Began || room_.busy(name)) return true;
    auto flower = room_.item(name);
    room_.scale_steps(slot_of(name), flower, {100, 100, 500}, {1.1, 1, 1});
    auto& particles = room_.app().rt.particles();
    if (auto emitter = particles.emitter(kFlowerEmitter)) {
        // The flower's position is relative to its pot, so it is turned into content coordinates
        // for the emitter, 35 above the flower's origin.
        const engine::Point tip = flower->parent()->localToContent({flower->x, flower->y - 35});
        emitter->x = tip.x;
        emitter->y = tip.y;
        particles.start(kFlowerEmitter);
    }
    room_.sound("flower_grow");
    return true;
}

void FlowerTask::start_water_loop(bool on) {
    // The old loop is faded out and forgotten first, so two calls in a row with on never leave two
    // loops playing. Without sounds water_loop_ stays empty, and watering() is false even while
    // water shows.
    if (water_loop_) {
        room_.app().rt.audio().fadeOut(*water_loop_, 250);
        water_loop_.reset();
    }
    if (on && room_.app().sounds)
        water_loop_ = room_.app().sounds->play_sound("watering_loop", std::nullopt, -1);
}

}  // namespace wendlow
