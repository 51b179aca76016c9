/*
 * Turns a drag out of the strip into a worn nappy. make_copy() remembers the chosen record,
 * drop_nappy() decides by the height of the release, and put_on() runs when the glide ends,
 * swapping the dragged copy for a lasting image and telling the room. The room is held weakly and
 * checked before each use, because tweens may end after it is destroyed.
 */
#include "activities/care/care_menu.h"

#include "activities/care/care_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/object_clock.h"
#include "activities/frame/scene_player.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/display/display.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
std::vector<std::string> nappyIcons() {
    std::vector<std::string> icons;
    for (int id = 1; id <= care::kNappyCount; ++id)
        icons.push_back(engine::getString(care::nappy_record(id), "icon_image"));
    return icons;
}
}  // namespace

CareMenu::CareMenu(App& app, std::weak_ptr<Character> baby, ScreenArea area, std::weak_ptr<CareRoom> room)
    : ActivityMenu(app, Options{care::kTag, nappyIcons(), IconLayout::LeftAligned, 40, kCopyKey},
                   std::move(baby), area),
      room_(std::move(room)) {}

CareMenu::~CareMenu() = default;

std::shared_ptr<CareMenu> new_care_menu(App& app, std::weak_ptr<Character> baby, ScreenArea area,
                                        std::weak_ptr<CareRoom> room) {
    auto menu = std::make_shared<CareMenu>(app, std::move(baby), area, std::move(room));
    menu->build();
    menu->build_nappy_layer();
    return menu;
}

void CareMenu::build_nappy_layer() {
    add_layer("nappy");
}

engine::ObjectPtr CareMenu::make_copy(int index, engine::Point at) {
    // Indices start at 1, so 0 and 9 both give no copy.
    if (index < 1 || index > care::kNappyCount) return nullptr;
    // put_on() reads this record again after the glide, to draw the worn nappy and to hand it to
    // the room.
    record_ = care::nappy_record(index);
    auto nappy = app().rt.display().newImageRect(engine::getString(record_, "out_image"), 73, 51,
                                                 layers["front"].get());
    return drag_copy(nappy, at, false,
                     [this](DraggedTool& tool, const engine::TouchEvent& e) { drop_nappy(tool, e); });
}

void CareMenu::drop_nappy(DraggedTool& tool, const engine::TouchEvent& e) {
    if (over_strip(e.y, 51)) {
        app().sounds->play_sound("trash");
        std::weak_ptr<CareRoom> room = room_;
        discard_copy([room] {
            if (auto r = room.lock(); r && !r->isDestroyed()) r->report_goal();
        });
        return;
    }
    auto b = baby();
    if (!b) return;
    // The target is offset from the baby's view: with the view at (160, 300) the nappy glides to
    // (160.25, 318).
    engine::TweenTargets to;
    to.x = b->view()->x + 0.25;
    to.y = b->view()->y + 18;
    ObjectClock(*this).tween(tool.slot(), tool.tool(), to, {.time = kDressMs, .easing = "outSine"},
                             [this] { put_on(); });
}

void CareMenu::put_on() {
    auto c = copy();
    if (!c) return;
    // The nappy worn before has to go first, as the new one takes over its key in items.
    destroy_item("nappy");
    auto worn = app().rt.display().newImageRect(engine::getString(record_, "out_image"), 73, 51,
                                                layers["nappy"].get());
    worn->x = c->x;
    worn->y = c->y;
    worn->name = "nappy";
    items["nappy"] = worn;
    auto room = room_.lock();
    if (room && !room->isDestroyed()) room->nappy_put_on(record_);
    // The copy is destroyed only after its place has been taken over by the worn image, so the
    // nappy does not jump.
    destroy_item(kCopyKey);
    app().sounds->play_sound("dress_on");
    if (room && !room->isDestroyed()) room->report_goal();
}

void CareMenu::solve(ScenePlayer& player, int id) {
    auto i = icon(id);
    auto b = baby();
    if (!i || !b) return;
    const engine::Point from = i->parent()->localToContent({i->x, i->y});
    std::vector<engine::Point> path;
    // Eleven points 20 units apart pull the nappy 200 units straight down, so an icon at y 30 is
    // let go at y 230.
    for (int k = 0; k <= 10; ++k) path.push_back({from.x, from.y + k * 20});
    player.drag(path);
    player.advance(kDressMs + 100);
}

}  // namespace wendlow
