/*
 * Dresses the baby by adding named images to the Character's layers. Fixed garments have their
 * image and place in the code, while buildClothes reads them from the baby's record in the app's
 * character_data. The outdoor outfit is drawn at random once and written into that same record, so
 * later calls find the same clothes. Both record readers go through characterRecord, which creates
 * missing entries only on request.
 */
#include "game/character_garments.h"

#include <string>

#include "app/app.h"
#include "engine/core/value_json.h"
#include "engine/display/display_object.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {

constexpr const char* kTag = "CHARACTER";

}  // namespace

CharacterGarments::CharacterGarments(Character& c) : c_(c) {}

// Shares the "pants" layer with the bib, at its own offset.
void CharacterGarments::add_swimsuit() {
    c_.image("swimsuit", "images/bath/pants_bath.png", 74, 54, c_.garment_layer("pants").get(), 0, 17);
}

void CharacterGarments::add_bib() {
    c_.image("bib", "images/feed/bib.png", 57, 62, c_.garment_layer("pants").get(), 0, -35);
}

void CharacterGarments::outside_dress() {
    // With true the result is never null, so it can be dereferenced directly.
    engine::Value& record = *characterRecord(true);
    engine::Value& outfit = record["outside_dress"];
    if (!outfit.is_object()) outfit = engine::Value::object();
    // The coverall number stands for the whole outfit: once it is there, nothing is drawn again,
    // and any other missing number falls back to 1.
    if (!engine::toNumber(engine::getField(outfit, "coverall"))) {
        outfit["coverall"] = c_.random(1, 10);
        outfit["socks"] = c_.random(1, 10);
        outfit["shoes"] = c_.random(1, 10);
        outfit["cap"] = c_.random(1, 4);
        outfit["jacket"] = c_.random(1, 4);
    }
    // A stored coverall of 7 becomes "7" and so names "images/dressup/coverall7.png".
    auto number = [&](const char* key) { return std::to_string(engine::getInt(outfit, key, 1)); };
    const bool girl = c_.def_->isGirl();
    const std::string jacketNumber = number("jacket");
    const double capX = girl ? 2 : 0;
    const double jacketY = (girl && jacketNumber == "4") ? -7 : -5;

    engine::Group& back = *c_.layer("back");
    engine::Group& middle = *c_.layer("middle");
    auto head = c_.head_group();
    // Just above the body, below the head group.
    back.insert(1, c_.image("coverall", "images/dressup/coverall" + number("coverall") + ".png", 133, 122,
                            &back, 0, -5));
    c_.image("socks", "images/dressup/socks" + number("socks") + ".png", 134, 41, &middle, 0, 50);
    c_.image("shoes", "images/dressup/shoes" + number("shoes") + ".png", 136, 40, &middle, 0, 53);
    const std::string clothesDir = "images/character/clothes/";
    if (girl)
        c_.image("cap", clothesDir + "caps" + number("cap") + "_girl.png", 182, 193, head.get(), capX, -94);
    else
        c_.image("cap", clothesDir + "caps" + number("cap") + "_boy.png", 150, 184, head.get(), capX, -94);

    // The breathing swings around the new height.
    head->y += 10;
    // The shift is relative, so a second call on the same character would lower the head by
    // another 10.
    c_.original_y.head_group = head->y;

    // Above the coverall, below the head group.
    back.insert(
        2, c_.image("jacket", clothesDir + "jackets" + jacketNumber + (girl ? "_girl.png" : "_boy.png"), 143,
                    127, &back, 0, jacketY));
}

// Only reads: a baby without a record is logged and left undressed, and a record without a "dress"
// object adds nothing.
void CharacterGarments::buildClothes() {
    const engine::Value* record = characterRecord(false);
    if (!record) {
        c_.app().debugLine(kTag, "new_character: no character_data for baby " + std::to_string(c_.id));
        return;
    }
    const engine::Value& dress = engine::getField(*record, "dress");
    if (!dress.is_object()) return;
    for (const auto& [key, garment] : dress.items()) {
        const std::string group = engine::getString(garment, "group");
        auto target = c_.garment_layer(group);
        // An unknown layer name skips that one garment; the rest are still put on.
        if (!target) {
            c_.app().debugLine(kTag, "new_character: unknown garment layer '" + group + "' of " + key);
            continue;
        }
        c_.image(key, engine::getString(garment, "out_image"), engine::getNumber(garment, "out_width"),
                 engine::getNumber(garment, "out_height"), target.get(),
                 engine::getNumber(garment, "snap_x_offset"), engine::getNumber(garment, "snap_y_offset"));
    }
}

// Baby id uses index id - 1, so id must be at least 1. The returned pointer leads into the shared
// array and should not be kept across a call that may grow it.
engine::Value* CharacterGarments::characterRecord(bool create) {
    engine::Value& all = c_.app().character_data;
    const auto index = static_cast<size_t>(c_.id - 1);
    if (!all.is_array() || all.size() <= index || !all[index].is_object()) {
        if (!create) return nullptr;
        if (!all.is_array()) all = engine::Value::array();
        // Fills the gap up to the index: for baby 3 and an empty array, three empty records are
        // added.
        while (all.size() <= index)
            all.push_back({{"dress", engine::Value::object()}, {"outside_dress", engine::Value::object()}});
        if (!all[index].is_object())
            all[index] = {{"dress", engine::Value::object()}, {"outside_dress", engine::Value::object()}};
    }
    return &all[index];
}

}  // namespace wendlow
