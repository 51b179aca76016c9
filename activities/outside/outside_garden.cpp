// The two garden tasks of the outside room: the fruit tree whose apples are sorted into baskets by
// colour, and the three flower pots sown with the seed bag and grown with the watering can.

#include <algorithm>
#include <cmath>

#include "activities/outside/outside_room.h"

#include "activities/frame/dragged_tool.h"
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
// Tools are numbered from 1, and their state sits in tools_ at the number minus one.
constexpr int kSeedBag = 1, kWateringCan = 2;

std::string numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// The name serves as item key, tween slot name and hint target alike, so the code for both tools
// can share it. A number other than kSeedBag gives the watering can.
const char* tool_name(int tool) {
    return tool == kSeedBag ? "seed_bag" : "watering_group";
}
}  // namespace

// --- the fruit tree

void OutsideRoom::add_fruit_step() {
    task_ = GardenTask::Fruit;
    for (int i = 1; i <= 3; ++i) {
        const engine::Point p = outside::basket_places().at(static_cast<size_t>(i - 1));
        auto basket = add_group(numbered("basket_group_", i), "middle");
        basket->x = area().cx + p.x;
        basket->y = area().cy + p.y;
        add_item(numbered("basket_back_", i), "basket_back.png", 104, 62, basket.get(), 0, 0);
        add_item(numbered("basket_front_", i), "basket_front.png", 104, 62, basket.get(), 0, 0);
        add_item(numbered("basket_icon_", i), std::string("icons_") + outside::colour_name(i) + ".png", 18,
                 17, basket.get(), -3, 2);
    }
    // Never three places dropped in a row: after two drops the next place always stays.
    std::vector<engine::Point> kept;
    // run counts the drops since the last kept place, plus one. The chance to stay grows from 3 in
    // 10 to 7 in 10 and then to certainty, so six places keep at least two apples.
    int run = 1;
    for (const engine::Point& place : outside::apple_places()) {
        const bool stays = run == 3 || (run == 2 && random(1, 10) > 3) || (run == 1 && random(1, 10) > 7);
        if (stays) {
            kept.push_back(place);
            run = 1;
        } else {
            ++run;
        }
    }
    auto tree = item("treetop");
    apples_.assign(kept.size(), {});
    apples_count_ = static_cast<int>(kept.size());
    for (size_t k = 0; k < kept.size(); ++k) {
        const int colour = random(1, 3);
        const int n = static_cast<int>(k) + 1;
        auto apple =
            add_item(numbered("apple_", n), std::string(outside::colour_name(colour)) + "_apple_shadows.png",
                     22, 21, layer("middle").get(), tree->x + kept[k].x, tree->y + kept[k].y);
        apple->rotation = random(-25, 25);
        apples_[k].colour = colour;
    }
    // One step is for the fall and one for each sorted apple. Eight apples give a total of 13, of
    // which nine are earned here and four in the rest of the room.
    steps_count_ = static_cast<int>(kept.size()) + 5;
    scene_hint(true, "apples");
}

// Starts the fall of the hanging apples. apples_count_ must hold a value on entry, because the
// loop reads it without a check; it is emptied afterwards to record that nothing hangs any more.
void OutsideRoom::drop_apples() {
    auto middle = layer("middle");
    for (int n = 1; n <= *apples_count_; ++n) {
        const std::string name = numbered("apple_", n);
        auto apple = item(name);
        // The landing spot is drawn before the tween starts, from the place where the apple hangs.
        // An apple at 80 left of the centre that draws -50 would land at -130 and is held at -100.
        const double land_x = std::clamp(apple->x + random(-50, 70), area().cx - 100, area().cx + 130);
        const double land_y = area().cy + random(120, 152);
        middle->insert(apple);
        engine::TweenTargets rise;
        rise.y = apple->y - random(5, 15);
        const double delay = random(0, 300), rise_ms = random(150, 250), fall_ms = random(500, 700);
        // Height shrinks upwards, so the apple first hops 5 to 15 up and then falls. The random
        // delay keeps the apples from moving in step, and touchable is set at the end of each
        // apple's own fall.
        glide(name, apple, rise, {.time = rise_ms, .delay = delay, .easing = "inOutSine"},
              [this, name, apple, n, land_x, land_y, fall_ms] {
                  engine::TweenTargets fall;
                  fall.x = land_x;
                  fall.y = land_y;
                  glide(name, apple, fall, {.time = fall_ms, .easing = "inOutSine"},
                        [this, n] { apples_[static_cast<size_t>(n - 1)].touchable = true; });
              });
    }
    increase_progress();
    apples_count_.reset();
    scene_hint(false);
    scene_hint(true, "apples");
    clock().after("snd_delay", 50, [this] { sound("apple_fall"); });
}

// Makes the drag for one apple. The callbacks find the apple by number or name when they run, so
// they keep working with its current state; the release is passed on to drop_apple().
void OutsideRoom::listen_apple(int n) {
    Apple& a = apples_[static_cast<size_t>(n - 1)];
    const std::string name = numbered("apple_", n);
    a.drag = std::make_shared<DraggedTool>(*this, item(name), baby());
    DraggedTool::Phases phases;
    phases.to_front = false;
    phases.grip = engine::Point{0, -15};
    // Apples answer only once they lie on the ground, and no more once sorted.
    phases.active = [this, n] { return apples_[static_cast<size_t>(n - 1)].touchable; };
    phases.may_grab = [this, name](const engine::TouchEvent&) { return !busy(name); };
    phases.began = [this, name](const engine::TouchEvent&) {
        layer("front")->insert(item(name));
        scene_hint(false);
    };
    phases.ended = [this, n](const engine::TouchEvent&) { drop_apple(n); };
    a.drag->listen(std::move(phases));
}

// Decides what a release means. The colour is still 1 to 3 here, because sort_apple() clears
// touchable together with the colour, and a basket number 0 would make groups.at() throw.
void OutsideRoom::drop_apple(int n) {
    Apple& a = apples_[static_cast<size_t>(n - 1)];
    auto apple = a.drag->tool();
    auto basket = groups.at(numbered("basket_group_", a.colour));
    if (std::hypot(apple->x - basket->x, apple->y - (basket->y - 10)) < 40) {
        sort_apple(n);
        return;
    }
    sound("apple_wrong_box");
    // The apple was raised to the front layer when it was grabbed. It returns to the middle layer
    // at the end of the glide, so it stays in front on the way, and the hint wait starts again
    // then.
    a.drag->glide_back(
        300, {},
        [this, apple] {
            layer("middle")->insert(apple);
            scene_hint(true, "apples");
        },
        "outSine");
}

void OutsideRoom::sort_apple(int n) {
    Apple& a = apples_[static_cast<size_t>(n - 1)];
    const std::string name = numbered("apple_", n);
    auto apple = item(name);
    auto basket = groups.at(numbered("basket_group_", a.colour));
    auto front = item(numbered("basket_front_", a.colour));
    // Clearing the colour marks the apple as sorted, and the check at the end of this method
    // counts on it. The basket and its front image have to be fetched first, as their names are
    // built from the colour.
    a.colour = 0;
    a.touchable = false;
    increase_progress();
    layer("middle")->insert(apple);
    // The lambda captures by value because the lifting glide below may call it after this method
    // has returned. It converts the position before changing the parent, then slips the apple in
    // behind the basket's front image.
    auto drop_in = [this, name, apple, basket, front](double ms) {
        const engine::Point local =
            basket->contentToLocal(apple->parent()->localToContent({apple->x, apple->y}));
        basket->insert(basket->indexOf(*front).value_or(basket->numChildren()), apple);
        apple->x = local.x;
        apple->y = local.y;
        engine::TweenTargets drop;
        drop.y = random(-15, -5);
        glide(name, apple, drop, {.time = ms, .easing = "inSine"},
              [this] { sound(numbered("apple_box_", random(1, 4))); });
    };
    // An apple released more than 20 above the basket's position drops at once in 300 ms. A lower
    // one takes 200 ms to rise to 25 above it and another 200 ms to fall, so it does not pass
    // through the front from below.
    if (apple->y < basket->y - 20) {
        drop_in(300);
    } else {
        engine::TweenTargets over;
        over.x = std::clamp(apple->x + random(-10, 10), basket->x - 20, basket->x + 20);
        over.y = basket->y - 25;
        glide(name, apple, over, {.time = 200, .easing = "outSine"}, [drop_in] { drop_in(200); });
    }
    const bool unsorted =
        std::any_of(apples_.begin(), apples_.end(), [](const Apple& other) { return other.colour != 0; });
    if (unsorted)
        scene_hint(true, "apples");
    else
        hint_after_garden();
}

// --- the flower pots

void OutsideRoom::add_flower_step() {
    task_ = GardenTask::Flower;
    add_item("flower_trough", "flower_trough.png", 363, 107, layer("back").get(), area().cx, area().cy + 227);
    // One kind is drawn for the whole task. It chooses the seed bag, the seeds, the petals and the
    // second and third growth pictures; the first growth picture is the same for the three kinds.
    flower_index_ = random(1, 3);
    const std::string k = std::to_string(flower_index_);
    pots_.assign(3, {});
    for (int i = 1; i <= 3; ++i) {
        const engine::Point p = outside::pot_places().at(static_cast<size_t>(i - 1));
        auto pot = add_group(numbered("flower_group_", i), "middle");
        pot->x = area().cx + p.x;
        pot->y = area().cy + p.y;
        add_item(numbered("flower_hole_", i), "pot_hole.png", 26.25, 7.5, pot.get(), 0, -7);
        const std::string phases[] = {"flowers_phases1.png", "flowers" + k + "_phases2.png",
                                      "flowers" + k + "_phases3.png"};
        for (int stage = 1; stage <= 3; ++stage) {
            auto img = add_item("flower_phase_" + std::to_string(stage) + "_" + std::to_string(i),
                                phases[stage - 1], 64, 91, pot.get(), -5, 0);
            // The picture is anchored at its lower edge so that the stages stand on the same spot
            // in the pot. They start transparent and are faded in by flower_transitions().
            img->anchorY = 1;
            img->alpha = 0;
        }
        auto grown = item(numbered("flower_phase_3_", i));
        OutsideRoom* self = this;
        // The listener is attached from the start, but on_flower_touch() answers false until the
        // pot has finished growing.
        grown->addTouchListener([self, i](engine::TouchEvent& e) { return self->on_flower_touch(e, i); },
                                scope());
    }
    add_flower_tool(true, kSeedBag);
    init_flower_particles();
    // A pot brings four steps: one for sowing, one for each of the first two growth stages and one
    // when fully grown. Three pots make 12, and the other four come from elsewhere in the room.
    steps_count_ = 16;
}

// Prepares the petal burst that a touch on a grown flower sets off. The particle type and the
// emitter must both be registered before attach() joins them by name.
void OutsideRoom::init_flower_particles() {
    auto& particles = app().rt.particles();
    const std::string petal = std::string("p_") + outside::petal_name(flower_index_) + "_";
    LeafBurst burst{.width = 6,
                    .height = 6,
                    .fade_delay_ms = 500,
                    .start_scale = 0.4,
                    .scale_variation = 0.3,
                    .radius = 15};
    for (int i = 1; i <= 3; ++i) burst.images.push_back(outside::image(petal + std::to_string(i) + ".png"));
    const engine::ParticleTypeSettings t = leaf_burst(burst);
    particles.newType(kFlowerParticle, t, "outside");
    auto emitter = particles.newEmitter(kFlowerEmitter, 0, 0, 0, false, false, "outside");
    particles.attach(kFlowerParticle, kFlowerEmitter, 30, 250, 0);
    if (emitter) layer("front")->insert(emitter);
}

// Brings a tool in from the right edge or sends it out there. The exits drive the task forward:
// when the seed bag is gone the watering can comes in, and when the can is gone the hints move on
// to the rest of the room.
void OutsideRoom::add_flower_tool(bool bring, int tool) {
    Tool& t = tools_[static_cast<size_t>(tool - 1)];
    const std::string name = tool_name(tool);
    if (!bring) {
        // A tool leaves once; whatever of its own was still to come (a tilt, a bounce) no longer runs.
        if (t.leaving) return;
        t.leaving = true;
        engine::TweenTargets out;
        out.x = area().right + 50;
        out.rotation = 0;
        glide(name, item(name), out, {.time = 500, .easing = "inSine"}, [this, tool] {
            if (tool == kSeedBag)
                add_flower_tool(true, kWateringCan);
            else
                hint_after_garden();
        });
        return;
    }
    engine::ObjectPtr object;
    double delay = 0;
    if (tool == kSeedBag) {
        object = add_item(name, "seed_bags" + std::to_string(flower_index_) + ".png", 57, 64,
                          layer("front").get(), area().right + 50, area().cy + 100);
    } else {
        auto group = add_group(name, "front");
        group->name = name;
        group->x = area().right + 50;
        group->y = area().cy + 100;
        group->xScale = group->yScale = 0.8;
        // The can is a group, so it is entered among the items by hand. This must happen before
        // listen_tool() below, which fetches the tool with item().
        items[name] = group;
        add_item("water_can", "watering_can.png", 113, 77, group.get(), 0, 0);
        auto& display = app().rt.display();
        auto sheet = display.newImageSheet(outside::image("water_UntitledSheet.png"),
                                           {{2, 2, 53, 128}, {59, 2, 53, 128}, {116, 2, 53, 128}}, 169, 130);
        auto water = display.newSprite(sheet, {{.name = "water_anim", .frames = {1, 2, 3, 2}, .time = 400}},
                                       group.get());
        water->name = "water_sprite";
        water->x = -84;
        water->y = 16;
        water->rotation = 30;
        // The sprite keeps playing while hidden, so the watering code has only to switch its
        // visibility. Its four frames share 400 ms, 100 ms each.
        water->isVisible = false;
        water->play();
        items["water_sprite"] = water;
        object = group;
        delay = 300;
    }
    // The seed bag comes with the room, before the baby whose eyes follow it: build() listens to it then.
    if (baby()) listen_tool(tool);
    engine::TweenTargets in;
    in.x = area().cx + 100;
    glide(name, object, in, {.time = 750, .delay = delay, .easing = "outSine"},
          [this, name] { scene_hint(true, name); });
}

// Turns a tool in the same slot that its glides use, so a newer move replaces a tilt still under
// way and its done callback does not run. That is how moving away early prevents sowing or
// watering.
void OutsideRoom::tilt(int tool, double rotation, double delay, std::function<void()> done) {
    const std::string name = tool_name(tool);
    engine::TweenTargets to;
    to.rotation = rotation;
    glide(name, item(name), to, {.time = 300, .delay = delay, .easing = "inOutSine"}, std::move(done));
}

void OutsideRoom::listen_tool(int tool) {
    Tool& t = tools_[static_cast<size_t>(tool - 1)];
    const std::string name = tool_name(tool);
    t.drag = std::make_shared<DraggedTool>(*this, item(name), baby());
    DraggedTool::Phases phases;
    phases.to_front = false;
    phases.grip = engine::Point{0, -15};
    // A tool on its way out takes no new finger; the one holding it keeps it.
    phases.may_grab = [this, tool, name](const engine::TouchEvent&) {
        return !tools_[static_cast<size_t>(tool - 1)].leaving && !busy(name);
    };
    phases.began = [this, tool, name](const engine::TouchEvent&) {
        // stage_grown() reads held to decide who sends the finished can away: itself, or
        // drop_tool() when the finger lifts.
        tools_[static_cast<size_t>(tool - 1)].held = true;
        layer("front")->insert(item(name));
        scene_hint(false);
    };
    phases.moved = [this, tool](const engine::TouchEvent&) { tool_moved(tool); };
    phases.ended = [this, tool](const engine::TouchEvent&) { drop_tool(tool); };
    t.drag->listen(std::move(phases));
}

void OutsideRoom::drop_tool(int tool) {
    Tool& t = tools_[static_cast<size_t>(tool - 1)];
    const std::string name = tool_name(tool);
    t.held = false;
    // Cancelling the tween also drops a tilt that has not finished, so a tool released too early
    // neither sows nor pours.
    clock().cancel_tween(slot_of(name));
    t.target.reset();
    if (tool == kWateringCan) {
        item("water_sprite")->isVisible = false;
        start_water_loop(false);
    }
    // The count reaches 3 once the three pots are served. Before that the tool glides back upright
    // and its hint wait starts again.
    if (t.count >= 3) {
        add_flower_tool(false, tool);
        return;
    }
    engine::TweenTargets back;
    back.rotation = 0;
    t.drag->glide_back(300, back, {}, "outSine");
    scene_hint(true, name);
}

// Follows the held tool and keeps at most one pot as its target. While there is a target it checks
// just for leaving; a new pot is looked for on a later move.
void OutsideRoom::tool_moved(int tool) {
    Tool& t = tools_[static_cast<size_t>(tool - 1)];
    if (t.leaving) return;
    auto object = item(tool_name(tool));
    const bool bag = tool == kSeedBag;
    // The band is shifted to the right because the tools pour to their left. For a pot at (200,
    // 500) the bag must be at x 190 to 240 and y 400 to 475, the can at x 215 to 285 and y 385 to
    // 470, borders excluded.
    const double dx = bag ? 15 : 50, half = bag ? 25 : 35, top = bag ? 100 : 115, bottom = bag ? 25 : 30;
    auto pot_at = [this](int i) { return groups.at(numbered("flower_group_", i)); };
    auto in_band = [&](int i) {
        auto pot = pot_at(i);
        return std::fabs(object->x - (pot->x + dx)) < half && object->y > pot->y - top &&
               object->y < pot->y - bottom;
    };
    // Sideways, a tool exactly at the border distance neither enters nor leaves, so a target is
    // kept there.
    auto left_band = [&](int i) {
        auto pot = pot_at(i);
        return std::fabs(object->x - (pot->x + dx)) > half ||
               !(object->y > pot->y - top && object->y < pot->y - bottom);
    };
    if (t.target) {
        if (!left_band(*t.target)) return;
        t.target.reset();
        if (!bag) {
            item("water_sprite")->isVisible = false;
            start_water_loop(false);
        }
        tilt(tool, 0);
        return;
    }
    for (int i = 1; i <= 3; ++i) {
        const Pot& pot = pots_[static_cast<size_t>(i - 1)];
        // A pot already served by this tool is passed over, which keeps the bag from sowing twice
        // and the can from pouring on a grown flower.
        if ((bag ? pot.seed_done : pot.water_done) || !in_band(i)) continue;
        t.target = i;
        if (bag) {
            // Sowing waits for the end of the tilt. The pot is marked before sow() runs, and the
            // old value guards against a second seed.
            tilt(tool, -85, 0, [this, i] {
                Pot& p = pots_[static_cast<size_t>(i - 1)];
                const bool had_seed = p.seed_done;
                p.seed_done = true;
                if (!had_seed) sow(i);
            });
        } else {
            tilt(tool, -30, 0, [this, i] {
                item("water_sprite")->isVisible = true;
                start_water_loop(true);
                flower_transitions(i);
            });
        }
        return;
    }
}

// Drops one seed and counts it. The target is cleared so the bag can serve another pot without
// first leaving this one's band; the pot's seed_done keeps it from being chosen again.
void OutsideRoom::sow(int i) {
    Tool& bag = tools_[static_cast<size_t>(kSeedBag - 1)];
    auto object = item("seed_bag");
    bag.target.reset();
    increase_progress();
    auto pot = groups.at(numbered("flower_group_", i));
    const std::string seed_name = numbered("seed_", i);
    auto seed = add_item(seed_name, "seeds" + std::to_string(flower_index_) + ".png", 18, 10,
                         layer("front").get(), object->x - 25, object->y + 15);
    engine::TweenTargets fall;
    // The seed ends 7 above the pot's position, where the hole was drawn, and moves to the middle
    // layer on arrival.
    fall.x = pot->x;
    fall.y = pot->y - 7;
    glide(seed_name, seed, fall, {.time = 400, .easing = "inSine"},
          [this, seed] { layer("middle")->insert(seed); });
    sound("seed_in");
    ++bag.count;
    if (bag.count < 3) {
        tilt(kSeedBag, 0, 250);
        return;
    }
    // After the third seed the bag bounces before it turns upright. It leaves when released,
    // through drop_tool(), which finds the count at 3.
    scale_steps(slot_of("seed_bag"), object, {100, 100, 100, 100}, {1.15, 1, 1.15, 1}, [this] {
        if (!tools_[kSeedBag - 1].leaving) tilt(kSeedBag, 0);
    });
}

// Grows one pot by one stage and calls itself again from the end of the fade. If the can has moved
// off by then, the target check stops the chain, and watering the pot later resumes at the stored
// stage.
void OutsideRoom::flower_transitions(int i) {
    Pot& pot = pots_[static_cast<size_t>(i - 1)];
    Tool& can = tools_[static_cast<size_t>(kWateringCan - 1)];
    const std::string in_key = numbered("flower_alpha_increase_", i);
    // The middle test keeps a can that returns during a fade from starting it anew. The call from
    // the fade's own callback needs that slot to count as finished by then.
    if (pot.water_step > 3 || clock().tween_running(in_key) || can.target != i) return;
    engine::TweenOptions slow{.time = kGrowMs, .easing = "inSine"};
    const int stage = pot.water_step;
    auto fade = [&](const std::string& key, const std::string& image, double alpha,
                    std::function<void()> done) {
        engine::TweenTargets to;
        to.alpha = alpha;
        clock().tween(key, item(image), to, slow, std::move(done));
    };
    // The first stage replaces the seed and the hole, later ones the previous picture. The seed
    // exists here because the can arrives only after the bag has sown three pots. The seed fades
    // in half the time of the rest.
    if (stage == 1) {
        engine::TweenTargets gone;
        gone.alpha = 0;
        clock().tween(numbered("seed_decrease_", i), item(numbered("seed_", i)), gone,
                      {.time = kGrowMs / 2, .easing = "inSine"});
        engine::TweenTargets shrink;
        shrink.alpha = 0;
        shrink.xScale = shrink.yScale = 0.01;
        clock().tween(numbered("hole_decrease_", i), item(numbered("flower_hole_", i)), shrink, slow);
    } else {
        fade(numbered("flower_alpha_decrease_", i),
             "flower_phase_" + std::to_string(stage - 1) + "_" + std::to_string(i), 0, {});
    }
    // The stage is captured by value, so the callback judges the fade that ended. Stages 1 and 2
    // raise water_step and go on; stage 3 completes the flower.
    fade(in_key, "flower_phase_" + std::to_string(stage) + "_" + std::to_string(i), 1, [this, i, stage] {
        if (stage < 3) {
            ++pots_[static_cast<size_t>(i - 1)].water_step;
            flower_transitions(i);
            increase_progress();
        } else {
            stage_grown(i);
        }
    });
}

void OutsideRoom::stage_grown(int i) {
    Pot& pot = pots_[static_cast<size_t>(i - 1)];
    Tool& can = tools_[static_cast<size_t>(kWateringCan - 1)];
    // A step of 4 makes flower_transitions() return at once, and water_done opens the flower to
    // touches.
    pot.water_step = 4;
    pot.water_done = true;
    sound("flower_grow");
    // A running fade is not stopped when the can leaves, so a flower may finish with the can
    // elsewhere. The water and the tilt are then left alone, as they may belong to another pot.
    const bool over_this = can.target == i;
    if (over_this) {
        item("water_sprite")->isVisible = false;
        start_water_loop(false);
        can.target.reset();
        clock().cancel_tween(slot_of("watering_group"));
    }
    increase_progress();
    const std::string grown = numbered("flower_phase_3_", i);
    scale_steps(slot_of(grown), item(grown), {100, 100, 100, 100, 100}, {1, 1.05, 1, 1.05, 1});
    ++can.count;
    if (can.leaving) return;
    if (can.count >= 3) {
        // The can rests at scale 0.8, so the bounce returns to that and not to 1. If no finger
        // holds the can afterwards no release will follow, so it is sent away here; the exit also
        // turns it to 0.
        scale_steps(slot_of("watering_group"), item("watering_group"), {100, 100, 100, 100},
                    {0.925, 0.8, 0.925, 0.8}, [this] {
                        if (tools_[kWateringCan - 1].leaving) return;
                        tilt(kWateringCan, 0);
                        if (!tools_[kWateringCan - 1].held) add_flower_tool(false, kWateringCan);
                    });
    } else if (over_this) {
        tilt(kWateringCan, 0);
    }
}

bool OutsideRoom::on_flower_touch(const engine::TouchEvent& e, int i) {
    if (!pots_[static_cast<size_t>(i - 1)].water_done) return false;
    const std::string name = numbered("flower_phase_3_", i);
    if (e.phase != engine::TouchPhase::Began || busy(name)) return true;
    auto flower = item(name);
    // The third step goes from 1 to 1 and serves as a pause: the tween takes 700 ms, though the
    // visible bounce is over after 200.
    scale_steps(slot_of(name), flower, {100, 100, 500}, {1.1, 1, 1});
    auto& particles = app().rt.particles();
    if (auto emitter = particles.emitter(kFlowerEmitter)) {
        // The flower's position is relative to its pot, so the point 35 above its foot is
        // converted to content coordinates for the emitter, which is outside the pot.
        const engine::Point tip = flower->parent()->localToContent({flower->x, flower->y - 35});
        emitter->x = tip.x;
        emitter->y = tip.y;
        particles.start(kFlowerEmitter);
    }
    sound("flower_grow");
    return true;
}

// Switches the watering sound. A loop already running is faded out and forgotten first, whether on
// is true or false, so repeated calls do not pile up loops. Without a sound player it stays
// silent.
void OutsideRoom::start_water_loop(bool on) {
    if (water_loop_) {
        app().rt.audio().fadeOut(*water_loop_, 250);
        water_loop_.reset();
    }
    if (on && app().sounds) water_loop_ = app().sounds->play_sound("watering_loop", std::nullopt, -1);
}

}  // namespace wendlow
