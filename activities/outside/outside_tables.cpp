/*
 * Holds the outside scene's tables as function-local constants, built on the first call and handed
 * out by reference. The lookups by number count from 1 and go through at(), so a number outside 1
 * to 3, zero included, throws std::out_of_range.
 */
#include "activities/outside/outside_tables.h"

namespace wendlow::outside {

// A negative xScale mirrors the bird; its size without the sign equals yScale in every row, so no
// bird is stretched.
const std::vector<BirdPlace>& bird_places() {
    static const std::vector<BirdPlace> places{
        {148, -95, 0.65, 0.65}, {149, 93, 0.75, 0.75}, {-128, 152, -1, 1},     {75, -27, 0.7, 0.7},
        {-25, -10, 0.7, 0.7},   {-95, 80, -0.7, 0.7},  {42, 83, -0.75, 0.75},  {108, 82, 0.75, 0.75},
        {149, -39, 0.65, 0.65}, {26, 18, -0.65, 0.65}, {-110, -85, -0.8, 0.8}, {-135, -135, -0.8, 0.8},
    };
    return places;
}

const std::array<engine::Point, 3>& silhouette_places() {
    static const std::array<engine::Point, 3> places{{{-80, -45}, {-50, -51}, {-15, -52.5}}};
    return places;
}

// Kind 2, for example, reads entry 1 and gives {1, 11}.
engine::Point peek_place(int kind) {
    static const std::array<engine::Point, 3> places{{{2, 14}, {1, 11}, {-2, 12}}};
    return places.at(static_cast<size_t>(kind - 1));
}

const std::array<CloudKind, 3>& cloud_kinds() {
    static const std::array<CloudKind, 3> kinds{{
        {"clouds1.png", 76, 31},
        {"clouds2.png", 64, 19},
        {"clouds3.png", 48, 17},
    }};
    return kinds;
}

const std::vector<engine::Point>& apple_places() {
    static const std::vector<engine::Point> places{
        {-70, -30}, {-35, -40}, {-80, 0}, {-50, -10}, {-90, 30}, {-65, 20}, {-65, 50}, {-60, 80}, {-40, 60},
        {-40, 30},  {-20, 0},   {0, -25}, {-10, 40},  {-5, 70},  {10, 10},  {20, 50},  {30, -20}, {55, -40},
        {25, -50},  {80, -25},  {60, 0},  {50, 30},   {85, 15},  {85, -55}, {55, 55},
    };
    return places;
}

// A sorted apple's colour is 0, which throws here, so ask for the name before the apple is marked
// as sorted.
const char* colour_name(int colour) {
    static const std::array<const char*, 3> names{"green", "yellow", "red"};
    return names.at(static_cast<size_t>(colour - 1));
}

const std::array<engine::Point, 3>& basket_places() {
    static const std::array<engine::Point, 3> places{{{-100, 195}, {0, 195}, {100, 195}}};
    return places;
}

// The pots stand 90 units apart around x = 15, not around the centre as the baskets do.
const std::array<engine::Point, 3>& pot_places() {
    static const std::array<engine::Point, 3> places{{{-75, 225}, {15, 225}, {105, 225}}};
    return places;
}

// Not interchangeable with colour_name: 1 is red here but green there.
const char* petal_name(int kind) {
    static const std::array<const char*, 3> names{"red", "violet", "pink"};
    return names.at(static_cast<size_t>(kind - 1));
}

}  // namespace wendlow::outside
