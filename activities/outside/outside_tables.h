#pragma once
// The outside scene's fixed tables: where the birds may sit and their silhouettes on the branch, the
// cloud images, the apple places on the treetop and the garden's pots, baskets and colours. Places are
// offsets from the content centre.

#include <array>
#include <string>
#include <vector>

#include "engine/display/geometry.h"

namespace wendlow::outside {

constexpr const char* kImages = "images/outside/";
inline std::string image(const std::string& file) {
    return kImages + file;
}

struct BirdPlace {
    double x, y, xScale, yScale;
};
// The twelve places a free bird may start from; a visit takes each at most once.
const std::vector<BirdPlace>& bird_places();
// The three silhouettes on the branch, by number.
const std::array<engine::Point, 3>& silhouette_places();
// Where the bird peeks out of the birdhouse, by kind 1 to 3 (in the birdhouse group).
engine::Point peek_place(int kind);

struct CloudKind {
    const char* file;
    double width, height;
};
const std::array<CloudKind, 3>& cloud_kinds();

// The 25 candidate places of the apples on the treetop, in list order, from the treetop's place.
const std::vector<engine::Point>& apple_places();
// Colour names by index 1 to 3.
const char* colour_name(int colour);
// The baskets by colour 1 to 3, and the pots 1 to 3.
const std::array<engine::Point, 3>& basket_places();
const std::array<engine::Point, 3>& pot_places();
// Petal colour names by flower kind 1 to 3.
const char* petal_name(int kind);

}  // namespace wendlow::outside
