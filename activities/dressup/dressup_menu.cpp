/*
 * Dresses the baby by dragging garments out of a strip, and keeps what is worn in the app's
 * character data. A worn garment is held three times under one key: its picture in items, its data
 * and drag tool in garments_, and its entry in the dress record; build_dressup makes the first two
 * from the third. A garment pulled from the strip lives under kCopyKey, without a record entry,
 * until land adds it again under its own name. Drops lead to take_off or land, and both must keep
 * the three places in step before they call changed_.
 */
#include "activities/dressup/dressup_menu.h"

#include "activities/dressup/dressup_room.h"
#include "activities/dressup/dressup_tables.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/object_clock.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/widgets/scroll_view.h"
#include "game/lib_characters.h"
#include "ui/toggle.h"

namespace wendlow {

namespace {

constexpr double kSideButtonLeft = 32, kSideButtonTop = 97, kSideButtonGap = 56;
constexpr int kBabyCount = 5;

std::string side_key(int position) {
    return "side_menu_" + std::to_string(position);
}

// The icons stand in order of garment id, because make_copy takes the strip's index as the id.
std::vector<std::string> icons_of(int position) {
    std::vector<std::string> icons;
    for (int id = 1; id <= dressup::kGarmentsPerCategory; ++id)
        icons.push_back(engine::getString(dressup::garment_record(position, id), "icon_image"));
    return icons;
}

}  // namespace

DressupMenu::DressupMenu(App& app, std::weak_ptr<Character> baby, ScreenArea area, engine::Point baby_at,
                         std::function<void()> changed)
    : ActivityMenu(app,
                   Options{.tag = DressupRoom::kTag,
                           .icons = {},
                           .layout = IconLayout::LeftAligned,
                           .right_padding = 40,
                           .copy_key = kCopyKey,
                           .inner_layers = {"tools", "pants", "coverall", "socks", "shoes"},
                           .strip_layer = "tools"},
                   std::move(baby), area),
      baby_at_(baby_at),
      changed_(std::move(changed)) {}

// Defined here because Garment owns a DraggedTool, which the header only declares.
DressupMenu::~DressupMenu() = default;

std::shared_ptr<DressupMenu> new_dressup_menu(App& app, std::weak_ptr<Character> baby, ScreenArea area,
                                              engine::Point baby_at, std::function<void()> changed) {
    // The menu must be owned by a shared_ptr before build_dressup runs, since create_side_menu
    // calls shared_from_this.
    auto menu = std::make_shared<DressupMenu>(app, std::move(baby), area, baby_at, std::move(changed));
    menu->build();
    menu->build_dressup();
    return menu;
}

// The pointer leads into the app's data, so what is written through it outlasts the menu. Use it
// at once and don't store it: growing the array can move the records.
engine::Value* DressupMenu::dress_record() {
    // A missing or unknown baby id counts as baby 1; a missing record or dress entry as nothing worn.
    int id = 1;
    // The baby's own id goes before the one selected in the hub.
    if (auto b = baby())
        id = b->id;
    else if (app().hub.selected_baby_id)
        id = *app().hub.selected_baby_id;
    if (id < 1 || id > kBabyCount) id = 1;
    engine::Value& all = app().character_data;
    if (!all.is_array()) all = engine::Value::array();
    while (all.size() < static_cast<size_t>(id)) all.push_back(engine::Value::object());
    // Ids count from 1 and the array from 0: for id 3 and an empty array, three empty objects are
    // added and all[2] is used.
    engine::Value& record = all[static_cast<size_t>(id - 1)];
    if (!record.is_object()) record = engine::Value::object();
    if (!record.contains("dress") || !record["dress"].is_object()) record["dress"] = engine::Value::object();
    return &record["dress"];
}

// An unknown category gives the baby's own position. The drop and landing code uses the offsets in
// the garment's data instead.
engine::Point DressupMenu::snap_point(int position) const {
    const dressup::Category* c = dressup::category(position);
    if (!c) return baby_at_;
    return {baby_at_.x + c->snap_x_offset, baby_at_.y + c->snap_y_offset};
}

void DressupMenu::build_dressup() {
    const engine::Value worn = *dress_record();
    for (const auto& [key, data] : worn.items()) {
        const std::string layer = engine::getString(data, "group");
        // add_garment looks the layer up by this name without a test of its own, so unknown names
        // are left out here; their record entry stays.
        if (!layers.count(layer)) {
            app().debugLine(DressupRoom::kTag, "unknown garment layer '" + layer + "' of " + key);
            continue;
        }
        add_garment(key, data,
                    {baby_at_.x + engine::getNumber(data, "snap_x_offset"),
                     baby_at_.y + engine::getNumber(data, "snap_y_offset")},
                    layer);
    }
    create_side_menu();
    // The first category is selected as by a touch, without the click of one.
    if (auto first = side_button(1)) {
        // on_category reads this flag when setState runs the callback, so it goes back to true
        // only after the call.
        by_touch_ = false;
        first->setState(true, true);
        by_touch_ = true;
    }
}

// Gives nullptr if the item is missing or isn't a toggle, so callers test the result.
std::shared_ptr<toggle::Toggle> DressupMenu::side_button(int position) const {
    return std::dynamic_pointer_cast<toggle::Toggle>(item(side_key(position)));
}

// The copy sits in items like a worn garment but isn't worn yet, so its key is turned away.
engine::ObjectPtr DressupMenu::worn(const std::string& key) const {
    return key == kCopyKey ? nullptr : item(key);
}

void DressupMenu::create_side_menu() {
    // The menu keeps the buttons in items, so a shared pointer in their callbacks would make a
    // cycle and the menu would never be freed.
    std::weak_ptr<DressupMenu> weak = std::static_pointer_cast<DressupMenu>(shared_from_this());
    for (int position = 1; position <= static_cast<int>(dressup::kCategories.size()); ++position) {
        const dressup::Category& c = *dressup::category(position);
        toggle::ToggleParams p;
        p.on = dressup::image(c.button_active);
        p.off = dressup::image(c.button_inactive);
        p.onWidth = p.offWidth = c.button_width;
        p.onHeight = p.offHeight = c.button_height;
        p.state = false;
        p.referencePoint = engine::ReferencePoint::Center;
        p.callback = [weak, position](toggle::Toggle& button) {
            auto menu = weak.lock();
            if (menu && !menu->isDestroyed()) menu->on_category(button, position);
        };
        auto button = toggle::new_(app(), p, layers["tools"].get());
        if (!button) continue;
        button->x = area().left + kSideButtonLeft;
        // Before calcY, the buttons stand 56 apart: position 1 at 97, position 4 at 97 + 3 * 56 =
        // 265.
        button->y = app().utils->calcY(kSideButtonTop + kSideButtonGap * (position - 1));
        button->name = side_key(position);
        items[side_key(position)] = button;
    }
}

void DressupMenu::on_category(toggle::Toggle& button, int position) {
    if (by_touch_ && app().sounds) app().sounds->buttonSound();
    set_inactive_buttons(position);
    // The toggle has already flipped when this runs, so off means that it was the selected one.
    // Returning here leaves the strip as it is.
    if (!button.state) {
        // The selected category touched again stays selected.
        button.setState(true);
        return;
    }
    select_category(position);
}

void DressupMenu::set_inactive_buttons(int position) {
    for (int other = 1; other <= static_cast<int>(dressup::kCategories.size()); ++other)
        if (other != position)
            if (auto b = side_button(other)) b->setState(false);
}

void DressupMenu::select_category(int position) {
    app().debugLine(DressupRoom::kTag, "creating top menu for menu id: " + std::to_string(position));
    // category_ must match the strip on show, because make_copy uses it to find the record behind
    // an icon.
    category_ = position;
    create_top_menu(icons_of(position));
}

// Adds the picture and its tool under the key. Clear an older garment of that key first, as land
// does: the assignment to items only replaces the pointer and doesn't destroy the old picture. The
// layer must exist.
engine::ObjectPtr DressupMenu::add_garment(const std::string& key, const engine::Value& data,
                                           engine::Point at, const std::string& layer) {
    auto image = app().rt.display().newImageRect(engine::getString(data, "out_image"),
                                                 engine::getNumber(data, "out_width"),
                                                 engine::getNumber(data, "out_height"), layers[layer].get());
    image->x = at.x;
    image->y = at.y;
    image->name = key;
    items[key] = image;
    Garment& g = garments_[key];
    g.data = data;
    g.tool = std::make_unique<DraggedTool>(*this, image, baby());
    // The handlers capture the key and look the garment up again, so a call after its removal
    // finds no entry and does nothing.
    g.tool->listen({.began = [this, key](const engine::TouchEvent&) { on_garment_grabbed(key); },
                    .ended = [this, key](const engine::TouchEvent& e) { on_garment_dropped(e, key); }});
    return image;
}

// The copy gets its own key, so a worn garment of the same name stays on until the copy lands. No
// record means no copy.
engine::ObjectPtr DressupMenu::make_copy(int index, engine::Point at) {
    engine::Value data = dressup::garment_record(category_, index);
    if (data.is_null()) return nullptr;
    return add_garment(kCopyKey, data, at, "front");
}

void DressupMenu::before_copy_removed() {
    // The entry's tool works on the copy's picture, so it is dropped along with it.
    garments_.erase(kCopyKey);
}

void DressupMenu::on_garment_grabbed(const std::string& key) {
    auto it = garments_.find(key);
    if (it == garments_.end() || !it->second.tool) return;
    // Lifts a worn garment above the other layers during the drag; land puts a new picture back
    // into the garment's own layer.
    layers["front"]->insert(it->second.tool->tool());
    if (app().sounds) app().sounds->play_sound("toy_move");
}

void DressupMenu::on_garment_dropped(const engine::TouchEvent& e, const std::string& key) {
    auto it = garments_.find(key);
    if (it == garments_.end() || !it->second.tool) return;
    DraggedTool& tool = *it->second.tool;
    // From here to the end of the glide or fade the garment can't be grabbed again.
    tool.stop_listening();
    const engine::Value& data = it->second.data;
    if (over_strip(e.y, engine::getNumber(data, "out_height"))) {
        app().debugLine(DressupRoom::kTag, "delete item: " + engine::getString(data, "name"));
        // tool and data refer into the map entry, which take_off may erase, so neither is read
        // after this call.
        take_off(key);
        return;
    }
    engine::TweenTargets to;
    to.x = baby_at_.x + engine::getNumber(data, "snap_x_offset");
    to.y = baby_at_.y + engine::getNumber(data, "snap_y_offset");
    engine::ObjectPtr moved = tool.tool();
    // The key alone can't tell one copy from the next, so land compares the picture too; the weak
    // pointer doesn't keep a removed picture alive.
    std::weak_ptr<engine::DisplayObject> self = moved;
    ObjectClock(*this).tween(tool.slot(), moved, to, {.time = kGlideMs, .easing = "outSine"},
                             [this, key, self] {
                                 if (auto garment = self.lock()) land(key, garment);
                             });
}

// A copy has no record entry, so only its picture and tool go. A worn garment keeps its entry
// until the fade ends; then all three places are cleared together, before changed_ runs.
void DressupMenu::take_off(const std::string& key) {
    if (key == kCopyKey) {
        if (app().sounds) app().sounds->play_sound("trash");
        discard_copy([this] {
            garments_.erase(kCopyKey);
            if (changed_) changed_();
        });
        return;
    }
    engine::ObjectPtr garment = item(key);
    if (!garment) return;
    if (app().sounds) app().sounds->play_sound("trash");
    engine::TweenTargets to;
    to.alpha = 0;
    std::weak_ptr<engine::DisplayObject> self = garment;
    ObjectClock(*this).tween(slot_of(key), garment, to, {.time = kDiscardFadeMs}, [this, key, self] {
        // Only while this garment is still the one worn under its key.
        if (item(key) != self.lock()) return;
        garments_.erase(key);
        destroy_item(key);
        dress_record()->erase(key);
        if (changed_) changed_();
    });
}

// Replaces the dropped garment with a new one under its data's name. The new tool is needed
// because the drop stopped the old one from listening.
void DressupMenu::land(const std::string& key, const engine::ObjectPtr& moved) {
    if (item(key) != moved) return;
    auto it = garments_.find(key);
    if (it == garments_.end()) return;
    // Copied, since erasing the entry below destroys the original.
    const engine::Value data = it->second.data;
    const std::string name = engine::getString(data, "name");
    garments_.erase(it);
    destroy_item(key);
    // True for a copy: under kCopyKey it has just been removed, and now the worn garment of the
    // same name goes, with any glide or fade. A worn garment that was moved has key equal to name
    // and is already cleared.
    if (key != name) {
        cancel_transition(slot_of(name));
        garments_.erase(name);
        destroy_item(name);
    }
    // A group without a layer falls back to "front", so that add_garment gets a layer that exists.
    const std::string layer = engine::getString(data, "group");
    add_garment(name, data,
                {baby_at_.x + engine::getNumber(data, "snap_x_offset"),
                 baby_at_.y + engine::getNumber(data, "snap_y_offset")},
                layers.count(layer) ? layer : "front");
    (*dress_record())[name] = data;
    if (app().sounds) app().sounds->play_sound("dress_on");
    smile();
    // Runs last, so the callback finds the picture and the record already updated.
    if (changed_) changed_();
}

void DressupMenu::smile() {
    auto b = baby();
    if (!b) return;
    ObjectClock clock(*this);
    // Both stages below use this one timer name, so a new landing cancels whichever is pending and
    // the smile starts over. The usual mouth returns 500 + 1000 = 1500 ms after the last landing.
    clock.cancel_timer("dress_on_timer");
    if (auto m = b->item("mouth")) m->isVisible = false;
    if (auto m = b->item("mouth_smile")) m->isVisible = true;
    clock.after("dress_on_timer", kSmileDelayMs, [this] {
        if (app().sounds)
            app().sounds->play_sound("baby_happy" + std::to_string(app().rt.random().range(1, 4)));
        ObjectClock(*this).after("dress_on_timer", kSmileHoldMs, [this] {
            // Fetched again, because the baby may have gone while the timers ran.
            auto face = baby();
            if (!face) return;
            if (auto m = face->item("mouth")) m->isVisible = true;
            if (auto m = face->item("mouth_smile")) m->isVisible = false;
        });
    });
}

void DressupMenu::solve_wear(ScenePlayer& player, int position, int id, engine::Point to) {
    // Holds the menu alive while the player's steps run, as they may outlast its other owners.
    auto keep = shared_from_this();
    if (category_ != position)
        if (auto button = side_button(position)) player.tap({button->x, button->y});
    const std::optional<engine::Point> at = scroll_into_view(player, id, 6);
    if (!at) return;
    const engine::Point start = *at;
    player.drag(line(start, to, 20));
    const std::string key = engine::getString(dressup::garment_record(position, id), "name");
    // A garment of this name may have been worn before, so item(key) alone proves nothing; the
    // copy must be gone as well. The 1000 ms limit leaves room for the 250 ms glide, and a
    // destroyed menu ends the wait early.
    player.waitUntil([this, key] { return isDestroyed() || (item(key) && !copy()); }, 1000);
}

}  // namespace wendlow
