/*
 * Takes the ingredients of a recipe through slide-in, drag, drop and throw-out, with one
 * DraggedTool per item name. new_food_item brings an item in and then makes it draggable; move()
 * sees it reach the drop point, ends the drag and hands its name to the recipe's pour_ callback.
 * The recipe answers with tip and later with new_food_item for the next item. Tweens of one item
 * share the slot from slot_of(name), and items are looked up in the room by name.
 */
#include "activities/feed/feed_ingredients.h"

#include "activities/feed/feed_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/hint.h"
#include "activities/frame/scene_player.h"
#include "app/app.h"

namespace wendlow {

// Sets up the type, the emitter and then their link, in that order since attach names the other
// two. Nothing pours until the recipe starts the emitter by name.
void make_pour_particles(FeedRoom& room, const std::string& type,
                         const engine::ParticleTypeSettings& settings, const std::string& emitter,
                         engine::Point at, double direction, const std::string& layer, double perSecond) {
    constexpr const char* kOwner = "feed";
    constexpr double kPourParticlesMs = 1500;
    auto& particles = room.app().rt.particles();
    particles.newType(type, settings, kOwner);
    particles.newEmitter(emitter, at.x, at.y, direction, false, true, kOwner, room.layer(layer).get());
    particles.attach(type, emitter, perSecond, kPourParticlesMs, 0);
}

Ingredients::Ingredients(FeedRoom& room, std::function<engine::Point()> drop_point,
                         std::function<void(const std::string&)> pour)
    : room_(room), drop_point_(std::move(drop_point)), pour_(std::move(pour)) {}

Ingredients::~Ingredients() = default;

// Makes the drag for a name on first use and keeps it, so it stays tied to the item the room held
// under that name at that moment.
DraggedTool& Ingredients::tool(const std::string& name) {
    auto& slot = tools_[name];
    if (!slot) slot = std::make_unique<DraggedTool>(room_, room_.item(name), room_.baby());
    return *slot;
}

void Ingredients::show_shadow(const std::string& name, bool shown) {
    if (auto shadow = room_.item(name + "_shadow")) shadow->isVisible = shown;
}

void Ingredients::new_food_item(const std::string& next, const std::string& used) {
    const ScreenArea& area = room_.area();
    ObjectClock clock = room_.clock();
    if (auto item = used.empty() ? nullptr : room_.item(used)) {
        clock.after(used + ".timer", kSlideWaitMs, [this] { room_.sound("trash"); });
        engine::TweenTargets turn;
        turn.rotation = 0;
        const std::string slot = slot_of(used);
        // area is captured by copy, since this runs after new_food_item has returned.
        clock.tween(slot, item, turn, {.time = kTurnMs}, [this, item, slot, area] {
            engine::TweenTargets out;
            out.x = area.left - item->width();
            out.y = area.cy;
            room_.clock().tween(slot, item, out, {.time = kThrowMs, .easing = "inBack"});
        });
    }
    if (auto item = next.empty() ? nullptr : room_.item(next)) {
        item->isVisible = true;
        // The item's current position is its resting place, so it must be read before the item is
        // moved off to the right. It can be dragged 1100 ms later: 500 of waiting and 600 of
        // sliding.
        const engine::Point place{item->x, item->y};
        item->x = item->width() + area.right;
        item->y = area.cy;
        clock.after(next + ".timer", kSlideWaitMs, [this, item, next, place] {
            engine::TweenTargets back;
            back.x = place.x;
            back.y = place.y;
            room_.clock().tween(slot_of(next), item, back, {.time = kSlideInMs, .easing = "outQuad"},
                                [this, next] {
                                    show_shadow(next, true);
                                    make_draggable(next);
                                    room_.sound("food_on_table");
                                });
        });
    }
}

void Ingredients::tip(const std::string& name, engine::Point place, double rotation,
                      std::function<void()> arrived) {
    auto item = room_.item(name);
    if (!item) return;
    engine::TweenTargets to;
    to.x = place.x;
    to.y = place.y;
    to.rotation = rotation;
    room_.clock().tween(slot_of(name), item, to, {.time = kPourMs}, std::move(arrived));
}

void Ingredients::make_draggable(const std::string& name) {
    tool(name).listen({.began = [this, name](const engine::TouchEvent&) { grab(name); },
                       .moved = [this, name](const engine::TouchEvent& e) { move(e, name); },
                       .ended = [this, name](const engine::TouchEvent&) { let_go(name); }});
}

// Looks the name up without tool(), which would create a drag just by asking.
bool Ingredients::draggable(const std::string& name) const {
    auto it = tools_.find(name);
    return it != tools_.end() && it->second->listening();
}

void Ingredients::grab(const std::string& name) {
    if (hint_ && hint_->running()) hint_->stop({tool(name).tool()});
}

void Ingredients::move(const engine::TouchEvent& e, const std::string& name) {
    DraggedTool& t = tool(name);
    show_shadow(name, false);
    const engine::ObjectPtr& item = t.tool();
    // Measured from the item, not the finger, and in the coordinates of the item's parent. At
    // exactly 50 units nothing drops yet.
    if (distance({item->x, item->y}, drop_point()) >= kDropDistance) return;
    // The drag must end before pour_ runs: the recipe tweens the same item, and further moves must
    // not pour it twice.
    t.stop_listening();
    t.release(e);
    if (pour_) pour_(name);
}

void Ingredients::let_go(const std::string& name) {
    DraggedTool& t = tool(name);
    // A touch that leaves the item at its resting place gets no glide and no sound.
    if (t.at_rest()) return;
    t.glide_back(kGlideBackMs, {}, [this, name] {
        room_.sound("food_on_table");
        show_shadow(name, true);
    });
}

void Ingredients::solve_drop(ScenePlayer& player, const std::string& name) {
    constexpr double kWaitMs = 10000;
    if (!player.waitUntil([&] { return draggable(name); }, kWaitMs)) return;
    engine::ObjectPtr item = room_.item(name);
    if (!item || !item->parent()) return;
    // The player drags in content coordinates, while the item and its drop point are in those of
    // its parent.
    const engine::Point from = item->parent()->localToContent({item->x, item->y});
    const engine::Point to = item->parent()->localToContent(drop_point());
    std::vector<engine::Point> path;
    constexpr int kSteps = 24;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        path.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    player.drag(path);
}

}  // namespace wendlow
