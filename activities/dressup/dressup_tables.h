#pragma once
// The dress-up tables: the garment categories in button order with their garments, and the room's toys.

#include <array>
#include <string>

#include "engine/core/value.h"

namespace wendlow::dressup {

inline constexpr const char* kFolder = "images/dressup/";
inline constexpr int kGarmentsPerCategory = 10;

struct Category {
    const char* key;  // the garment key and the layer its garments are worn in
    const char* button_inactive;
    const char* button_active;
    double button_width, button_height;
    double snap_x_offset, snap_y_offset;
    double out_width, out_height;  // every garment of the category
};

inline constexpr std::array<Category, 4> kCategories{{
    {"pants", "menu_pants1.png", "menu_pants2.png", 63, 63, 0.5, 17, 74, 54},
    {"coverall", "menu_coverall1.png", "menu_coverall2.png", 63, 63, 0, -5, 133, 122},
    {"socks", "menu_socks1.png", "menu_socks2.png", 63, 63, 0, 50, 134, 41},
    {"shoes", "menu_shoes1.png", "menu_shoes2.png", 63, 63, 0, 53, 136, 40},
}};

// Category 1..4, or nullptr.
const Category* category(int position);
// The strip record of garment id (1..10) of a category: the garment fields with the category's snap
// offset and group added. Null when either is out of range.
engine::Value garment_record(int position, int id);

struct RoomToy {
    const char* name;
    const char* image;
    double width, height, x, y;
    const char* sound;
};

inline constexpr std::array<RoomToy, 4> kRoomToys{{
    {"toy_dog", "toy_dog.png", 70, 79, 283, 365, "dog"},
    {"toy_hedgehog", "toy_hedgehog.png", 51, 49, 104, 455.5, "dress_ball"},
    {"toy_pillow", "toy_pillow.png", 106, 90, 30.25, 396, "dress_bear"},
    {"toy_whizzer", "toy_whizzer.png", 91, 32, 240, 444, "dress_rattle"},
}};

inline std::string image(const std::string& file) {
    return kFolder + file;
}

}  // namespace wendlow::dressup
