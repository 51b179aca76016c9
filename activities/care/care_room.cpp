/*
 * Builds the care scene and judges how far the baby's needs are met. build() places the baby with
 * its troubles and then lets each station add its own items. check_needs() reads the baby's
 * counters and either waits, opens the teeth phase or declares the activity finished, so a station
 * must update its counter before it reports the goal.
 */
#include "activities/care/care_room.h"

#include <cmath>

#include "app/app.h"
#include "engine/core/value_json.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace care {

std::string image(const std::string& file) {
    return "images/care/" + file;
}

// The id goes into both file names: nappy 3 has navigator_nappy3.png as its icon and nappy3.png as
// the image worn.
engine::Value nappy_record(int id) {
    engine::Value r = engine::Value::object();
    const std::string n = std::to_string(id);
    r["id"] = id;
    r["name"] = "nappy";
    r["icon_image"] = image("navigator_nappy" + n + ".png");
    r["icon_width"] = 62;
    r["icon_height"] = 47;
    r["out_image"] = image("nappy" + n + ".png");
    r["out_width"] = 73;
    r["out_height"] = 51;
    r["group"] = "pants";
    r["snap_x_offset"] = 0.5;
    r["snap_y_offset"] = 18;
    return r;
}

bool inside(engine::Point p, engine::Point centre, double w, double h) {
    return std::fabs(p.x - centre.x) <= w / 2 && std::fabs(p.y - centre.y) <= h / 2;
}

}  // namespace care

namespace {
constexpr double kCryMs = 10000;

}  // namespace

CareRoom::CareRoom(App& app, ScreenArea area)
    : ActivityRoom(app, area, care::kTag, care::image("")),
      toys_(*this),
      hint_(*this),
      handkerchief_(*this),
      cream_(*this),
      toothbrush_(*this) {
    on_destroy = [](Object& self) { self.app().debugLine(care::kTag, "Destroy care - step1"); };
}

CareRoom::~CareRoom() = default;

std::shared_ptr<CareRoom> new_care(App& app, ScreenArea area) {
    app.debugLine(care::kTag, "new_care()");
    auto room = std::make_shared<CareRoom>(app, area);
    room->build();
    return room;
}

void CareRoom::build() {
    add_layers();
    const double cx = area().cx, cy = area().cy, right = area().right;
    add_bg("bg.png");
    toys_.build();

    if (auto character = add_baby({}, layer("middle").get(), cx, cy + 105, "sad")) {
        character->pause_head_animation(true);
        character->create_poopy_diper();
        character->create_snot();
        character->create_rash();
    }

    // The shelf is added before the stations' items so that they lie over it. With anchorX 1 its
    // right edge sits 1 unit past the area.
    add_item("shelve", "n_shelve.png", 65, 139, "front", right + 1, cy)->anchorX = 1;
    handkerchief_.build();
    cream_.build();
    toothbrush_.build();
    progress_.init(*this, area());
}

void CareRoom::tear_down() {
    toothbrush_.tear_down();
}

// --- the check

bool CareRoom::check_needs() {
    // More than a query: a call can change the baby's expression, restart the crying timer and
    // bring out the food scraps.
    auto b = baby();
    if (!b) return false;
    auto text = [](const std::optional<int>& c) { return c ? std::to_string(*c) : std::string("nil"); };
    app().debugLine(care::kTag, "poppy_cnt: " + text(b->poppy_cnt));
    app().debugLine(care::kTag, "snort_cnt: " + text(b->snort_cnt));
    app().debugLine(care::kTag, "rash_cnt: " + text(b->rash_cnt));
    // The first call sets the tremble flag; later ones only renew the timer. Once 10 seconds pass
    // without a call while a need is open, both flags fall back and the next call sets them again.
    if (!stopped_crying_) {
        stopped_crying_ = true;
        b->play_tremble_sound = true;
    }
    clock().cancel_timer("cry_timer");
    if (care::to_do(b->poppy_cnt) || care::to_do(b->snort_cnt) || care::to_do(b->rash_cnt)) {
        clock().after("cry_timer", kCryMs, [this] {
            stopped_crying_ = false;
            if (auto baby_ = baby()) baby_->play_tremble_sound = false;
        });
    }
    // With nappy, nose and rash at 0 and the teeth still to do, the scraps come out and the visit
    // goes on, hence false.
    if (!care::to_do(b->poppy_cnt) && !care::to_do(b->snort_cnt) && !care::to_do(b->rash_cnt) &&
        care::to_do(b->tooth_dirt_cnt)) {
        b->expression("smile");
        b->create_tooth_dirt();
        b->play_tremble_sound = false;
        sound("baby_select2");
        return false;
    }
    if (!care::to_do(b->poppy_cnt) && !care::to_do(b->snort_cnt) && !care::to_do(b->tooth_dirt_cnt)) {
        b->expression("normal");
        app().debugLine(care::kTag, "finished");
        return true;
    }
    return false;
}

// --- the nappy

void CareRoom::nappy_put_on(const engine::Value& record) {
    auto b = baby();
    if (!b) return;
    // Written only into an existing record of a baby 1..5.
    const std::optional<int> id = app().hub.selected_baby_id;
    engine::Value& all = app().character_data;
    // Baby 3 is entry 2 of the array; a missing or shorter array leaves the saved data untouched.
    if (id && *id >= 1 && *id <= 5 && all.is_array() && all.size() >= static_cast<size_t>(*id)) {
        engine::Value& entry = all[static_cast<size_t>(*id - 1)];
        if (entry.is_object()) {
            if (!entry["dress"].is_object()) entry["dress"] = engine::Value::object();
            entry["dress"]["pants"] = record;
        }
    }
    // The need is read before the dirty nappy is removed, and progress is added only while it is
    // open, so a later change of nappy adds nothing once the counter is 0.
    if (care::to_do(b->poppy_cnt)) increase_progress(0.2);
    b->destroy_poopy_diper();
    hint_.show();
}

// The nose, the cream, then the teeth (the scene's script puts the nappy on first).
void CareRoom::solve(ScenePlayer& player) {
    // The teeth come last because check_needs() brings out the scraps only when nappy, nose and
    // rash are done.
    handkerchief_.solve(player);
    cream_.solve(player);
    toothbrush_.solve(player);
}

}  // namespace wendlow
