#pragma once
// Reading a house-ad layout template: the server's JSON description of the creative's screen, turned into
// plain typed data before anything is drawn. Everything the server may say is read here and nowhere else:
// numbers are read as numbers or numeric texts and held to sane ranges, display properties and fill effects
// are taken only from fixed lists, and control items may only name the view's three registries. Anything
// else is dropped, so a template can change how the view looks but never what the code does.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/value_json.h"
#include "engine/display/geometry.h"

namespace wendlow::house {

// The ranges the reader holds numbers to (content units unless named).
inline constexpr double kMaxSize = 4096;         // widths and heights, 0 .. this
inline constexpr double kMaxPosition = 10000;    // positions and offsets, +- this
inline constexpr double kMaxAnchor = 4;          // anchors and alignments, +- this
inline constexpr double kMaxBlur = 128;          // blur sizes, 0 .. this
inline constexpr double kDefaultBlur = 64;       // a blur that is not numeric
inline constexpr double kMaxScale = 100;         // xScale, yScale, +- this
inline constexpr double kMaxRotation = 3600;     // degrees, +- this
inline constexpr double kMaxEffectParam = 1000;  // fill-effect parameters, +- this
inline constexpr size_t kMaxItems = 512;         // items past this are dropped
inline constexpr size_t kMaxBlocks = 64;         // blocks past this are dropped

enum class ItemType { Image, Rect, Rating, Control, Unknown };  // Unknown makes nothing
enum class Placement { Fixed, Relative, Unplaced };
enum class Registry { Items, Groups, Layers };

// A fill effect the platform knows, with parameters it has (nested records kept as they came, bounded).
struct FillEffect {
    std::string name;
    engine::Value params = engine::Value::object();
};

// The display properties a template may set after everything else.
struct CustomParams {
    std::optional<double> alpha, rotation, xScale, yScale, x, y, anchorX, anchorY;
    std::optional<bool> isVisible;
    std::optional<engine::Color> color;
};

// The rating widget's params, with their defaults.
struct RatingParams {
    double item_width = 205;
    double stars_min_x = 7, stars_max_x = 74;
    double stars_scale = 0.695;
    double text_min_x = 81;
    double text_offset_x = 14, text_offset_y = 3;
    double font_size = 15;
    engine::Color font_color{191.0 / 255, 191.0 / 255, 191.0 / 255, 1};
    // Copied from the creative by the view.
    engine::Value rating_value, rating_show, users_value, users_show;
};

struct LayoutItem {
    int index = 0;  // position in the list sorted by z, from 1
    double z = 1;

    std::string layer = "main";
    double layer_x = 0, layer_y = 0;
    std::string group;  // empty: none
    double group_x = 0, group_y = 0;

    ItemType type = ItemType::Image;
    std::string asset;
    std::optional<double> w, h;  // default: the view's size
    engine::Color color{1, 1, 1, 1};
    std::optional<Registry> object;  // control items
    std::string object_id;
    RatingParams rating;

    Placement position = Placement::Fixed;
    double x = 0, y = 0;
    std::optional<double> anchor_x, anchor_y;
    std::optional<int> block;  // from 1
    bool block_align = false;
    double align_x = 0.5, align_y = 0.5;
    bool align_space = false;
    bool left = false, right = false, top = false, bottom = false;
    double offset_x = 0, offset_y = 0;
    bool fix_coords = false;

    std::string touch_id;  // empty: takes no touches
    std::optional<double> blur;
    std::optional<FillEffect> effect;
    CustomParams custom;
};

struct Layout {
    enum class Kind { Portrait, Landscape, None };
    Kind kind = Kind::Portrait;
    // Each block's size; nothing for a block without a usable size (it takes the rest).
    std::vector<std::optional<double>> blocks;
    std::vector<LayoutItem> items;  // sorted by z
};

// The layout of a stored template; nothing when it has no `layout` object.
std::optional<Layout> readTemplate(const engine::Value& templateData);

// Whether the layout has an item that can make a close control for the creative: a rectangle, the rating,
// an image of one of the creative's assets or a control item, with the touch id "close" and no zero size.
// Whether it ends up on screen and reachable is known only once the view is built.
bool hasUsableClose(const Layout& layout, const engine::Value& creative);

// One block's range along the axis the blocks divide.
struct BlockRange {
    double start = 0, end = 0;
};
// The blocks that exist on a view of width x height: each block's range along the divided axis.
std::vector<BlockRange> computeBlocks(const Layout& layout, double width, double height);

// A fill-effect name and parameter record the platform knows; nothing for anything else.
std::optional<FillEffect> readFillEffect(const engine::Value& effect);

}  // namespace wendlow::house
