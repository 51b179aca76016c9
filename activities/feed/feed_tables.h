#pragma once
// The feed scene's tables: the fruit catalogue of the strip, the slanted cut lines of the sliced fruit,
// the pieces of each fruit on the plate, the stain colour of each fruit and the points from which the
// cereal's portions are scooped.

#include <array>
#include <string>
#include <vector>

#include "engine/display/geometry.h"

namespace wendlow::feed {

constexpr int kFruitCount = 8;
// The fruit that is sliced by five slanted cuts instead of being halved and quartered.
constexpr int kSlicedFruit = 4;

struct FruitRecord {
    int id = 0;
    double out_width = 0, out_height = 0;      // the whole fruit, "fruit<id>_1.png"
    double scale = 1;                          // while it is dragged from the strip
    double out_width2 = 0, out_height2 = 0;    // the half, "fruit<id>_2.png"
    double out_width31 = 0, out_height31 = 0;  // the quarters, "fruit<id>_31.png" and "fruit<id>_32.png"
    double out_width32 = 0, out_height32 = 0;
};

// Fruit 1..8, or nullptr.
const FruitRecord* fruit_record(int id);

struct CutLine {
    double offset_x = 0, offset_y = 0;  // from the fruit's centre
    double rotation = 0;
};
// Cut 1..5 of the sliced fruit, or nullptr.
const CutLine* slice_cut_line(int cut);

struct PiecePlacement {
    double x = 0, y = 0;  // four times the drawn coordinates
    double rot = 0;
    bool ref = false;  // mirrored horizontally
};
struct PieceLayout {
    double w = 0, h = 0;  // the piece image "fruit<id>_feed.png"
    std::vector<PiecePlacement> positions;
};
// The pieces of fruit 1..8 (empty for others); the number of placements is the number of pieces to eat.
const PieceLayout& fruit_piece_layout(int id);

// The stain and crumb colour index (1..6) of fruit 1..8.
int fruit_stain_colour(int id);

// The seven points of the cereal mix, in scooping order.
extern const std::array<engine::Point, 7> flake_portion_points;

// Image names, in "images/feed/".
std::string feed_image(const std::string& file);
std::string fruit_image(int id, const std::string& part);  // "fruit<id>_<part>.png"

}  // namespace wendlow::feed
