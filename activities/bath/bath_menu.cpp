/*
 * Lets the player drag a copy of a toy from the strip into the tub. Pulling an icon makes the copy
 * and remembers its kind; letting go either discards it or glides it to a place chosen by the
 * tub's toys. Only when the glide ends does the tub get its own toy, and the copy is destroyed.
 * The room is held weakly and checked both at the drop and at the landing, since it can be gone by
 * either time.
 */
#include "activities/bath/bath_menu.h"

#include "activities/bath/bath_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/object_clock.h"
#include "activities/frame/scene_player.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/display/display.h"

namespace wendlow {

namespace {
// Toy ids start at 1 and the icons are listed in id order, which lets make_copy use the strip's
// index as the toy's kind.
std::vector<std::string> toyIcons() {
    std::vector<std::string> icons;
    for (int id = 1; id <= bath::kToyKinds; ++id) icons.push_back(bath::toy_icon(id));
    return icons;
}
}  // namespace

BathMenu::BathMenu(App& app, std::weak_ptr<Character> baby, ScreenArea area, std::weak_ptr<BathRoom> room)
    : ActivityMenu(app, Options{bath::kTag, toyIcons(), IconLayout::Spread, 0, kCopyKey}, std::move(baby),
                   area),
      room_(std::move(room)) {}

BathMenu::~BathMenu() = default;

std::shared_ptr<BathMenu> new_bath_menu(App& app, std::weak_ptr<Character> baby, ScreenArea area,
                                        std::weak_ptr<BathRoom> room) {
    auto menu = std::make_shared<BathMenu>(app, std::move(baby), area, std::move(room));
    menu->build();
    return menu;
}

engine::ObjectPtr BathMenu::make_copy(int index, engine::Point at) {
    // An index with no toy kind behind it gives no copy.
    if (!bath::toy_kind(index)) return nullptr;
    auto toy = app().rt.display().newImageRect(bath::toy_icon(index), kIconWidth, kIconHeight,
                                               layers["front"].get());
    toy_id_ = index;
    return drag_copy(toy, at, false,
                     [this](DraggedTool& tool, const engine::TouchEvent& e) { drop_toy(tool, e); });
}

void BathMenu::drop_toy(DraggedTool& tool, const engine::TouchEvent& e) {
    if (over_strip(e.y, kIconHeight)) {
        discard_copy();
        app().sounds->play_sound("trash");
        return;
    }
    auto room = room_.lock();
    if (!room || room->isDestroyed()) return;
    const engine::Point spot = room->toys().calculate_toy_position();
    engine::TweenTargets to;
    to.x = spot.x;
    to.y = spot.y;
    // Copied into the callback, so the toy that lands keeps its kind even if toy_id_ changes
    // during the glide.
    const int kind = toy_id_;
    ObjectClock(*this).tween(tool.slot(), tool.tool(), to, {.time = kLandMs, .easing = "outCubic"},
                             [this, kind] {
                                 auto c = copy();
                                 auto r = room_.lock();
                                 // The toy is added where the copy really is, so the change from
                                 // one to the other does not jump. The copy's place is read before
                                 // the copy is destroyed.
                                 if (c && r && !r->isDestroyed()) r->toys().add_new_toy(kind, c->x, c->y);
                                 destroy_item(kCopyKey);
                             });
}

void BathMenu::solve(ScenePlayer& player, int kind) {
    auto icon_ = icon(kind);
    if (!icon_) return;
    const engine::Point from = icon_->parent()->localToContent({icon_->x, icon_->y});
    std::vector<engine::Point> path;
    // Eleven points 15 units apart draw the toy 150 units straight down: from y = 40 the drag ends
    // at 190.
    for (int i = 0; i <= 10; ++i) path.push_back({from.x, from.y + i * 15});
    player.drag(path);
    // 100 ms more than the glide, so the toy has landed when this returns.
    player.advance(kLandMs + 100);
}

}  // namespace wendlow
