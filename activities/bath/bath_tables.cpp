/*
 * Holds the bath's fixed tables and turns an id into a table row or an image path. Ids count from
 * 1 and the arrays from 0, so both lookups check the range before they subtract 1.
 */
#include "activities/bath/bath_tables.h"

#include <array>
#include <cstddef>

namespace wendlow::bath {

namespace {
constexpr std::array<HeadRect, 5> kHeadRects{{
    {-35, 130, 60},
    {-33, 150, 60},
    {-35, 125, 65},
    {-32, 110, 55},
    {-30, 120, 55},
}};
constexpr std::array<ToyKind, kToyKinds> kToyKindTable{{
    {"toy1", 58, 51, "bath_duck"},
    {"toy2", 75, 36, "penguin"},
    {"toy3", 51, 47, "bath_frog"},
    {"toy4", 54, 50, "bath_boat"},
    {"toy5", 45, 57, "hypo"},
}};
}  // namespace

const HeadRect& head_rect(int baby_id) {
    // An id outside 1 to 5 gets the first row, so the caller always receives a valid rectangle.
    return kHeadRects.at(static_cast<size_t>(baby_id >= 1 && baby_id <= 5 ? baby_id - 1 : 0));
}

const ToyKind* toy_kind(int id) {
    return id >= 1 && id <= kToyKinds ? &kToyKindTable.at(static_cast<size_t>(id - 1)) : nullptr;
}

std::string image(const std::string& file) {
    return "images/bath/" + file;
}

// An unknown kind gives an empty string, not a path.
std::string toy_icon(int id) {
    const ToyKind* kind = toy_kind(id);
    return kind ? image(std::string("navigator_") + kind->name + ".png") : std::string();
}

std::string toy_image(int id) {
    return toy_kind(id) ? image("toy" + std::to_string(id) + ".png") : std::string();
}

}  // namespace wendlow::bath
