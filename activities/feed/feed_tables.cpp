/*
 * Holds the constant tables of the feeding activity and the lookups into them. Ids and cuts count
 * from 1 while the arrays count from 0, so the lookups check the range and subtract one. Outside
 * the range the pointer lookups give nullptr, the piece layout comes back empty and the stain
 * colour falls back to 1.
 */
#include "activities/feed/feed_tables.h"

namespace wendlow::feed {

namespace {

// Columns follow the member order of FruitRecord. Rows must stay in id order, because
// fruit_record() finds a row by its place and does not compare the id field. Fruit 4 is the sliced
// one, so its half and quarter sizes stay 0.
constexpr std::array<FruitRecord, kFruitCount> kCatalogue{{
    {1, 107, 136, 0.3, 106, 136, 63, 138, 61, 136},
    {2, 106, 170, 0.45, 106, 145, 58, 147, 58, 147},
    {3, 139, 115, 0.35, 116, 116, 62, 116, 61, 116},
    {4, 272, 172, 0.4, 0, 0, 0, 0, 0, 0},
    {5, 119, 124, 0.45, 119, 107, 62, 106, 62, 106},
    {6, 125, 118, 0.4, 125, 125, 67, 124, 69, 125},
    {7, 129, 128, 0.35, 119, 123, 69, 119, 69, 119},
    {8, 82, 115, 0.35, 82, 115, 45, 115, 45, 115},
}};

// Rows are cuts 1..5: the x offset falls from 98 to -84, so the cuts move from right to left
// across the fruit.
constexpr std::array<CutLine, 5> kSliceCuts{{
    {98, -42, -50},
    {70, -8, -42},
    {24, 20, -28},
    {-31, 45, -18},
    {-84, 60, -12},
}};

// Built on the first call and kept, since a PieceLayout holds a vector and the table cannot be
// constexpr like the others. Positions are stored at four times the drawn ones, so x 438 is drawn
// at 109.5. Fruits 5 and 6 have four pieces, the rest five.
const std::array<PieceLayout, kFruitCount>& layouts() {
    static const std::array<PieceLayout, kFruitCount> table{{
        {24,
         47,
         {{438, 1660, -50, false},
          {547, 1645, -25, false},
          {647, 1636, 0, false},
          {752, 1646, 15, true},
          {844, 1670, 35, true}}},
        {23,
         55,
         {{425, 1634, -44, false},
          {535, 1614, -25, false},
          {636, 1598, 0, false},
          {759, 1616, 26, true},
          {864, 1632, 46, true}}},
        {26,
         46,
         {{443, 1655, -40, false},
          {540, 1639, -15, false},
          {645, 1640, 25, true},
          {742, 1645, 35, true},
          {841, 1656, 40, true}}},
        {37,
         34,
         {{436, 1634, 0, false},
          {540, 1665, 60, false},
          {635, 1658, -10, false},
          {729, 1656, 45, false},
          {834, 1634, 0, false}}},
        {33,
         52,
         {{454, 1640, -44, false}, {562, 1625, -10, false}, {697, 1627, 15, true}, {818, 1645, 35, true}}},
        {30,
         51,
         {{462, 1654, -50, false}, {571, 1634, -25, false}, {704, 1635, 30, true}, {823, 1652, 40, true}}},
        {27,
         50,
         {{444, 1644, -45, false},
          {550, 1630, -25, false},
          {648, 1625, 15, true},
          {746, 1633, 30, true},
          {843, 1649, 42, true}}},
        {25,
         52,
         {{439, 1644, -44, false},
          {547, 1632, -25, false},
          {647, 1626, 0, false},
          {748, 1628, 20, true},
          {850, 1646, 35, true}}},
    }};
    return table;
}

// Indexed by fruit id less one: fruit 3 takes colour 4, fruits 6 and 7 share colour 5.
constexpr std::array<int, kFruitCount> kStainColours{3, 1, 4, 1, 1, 5, 5, 2};

}  // namespace

// The first four points go left from x 132 to 60, the last three come back from 90 to 150.
const std::array<engine::Point, 7> flake_portion_points{{
    {132, 400},
    {103, 401},
    {75, 401},
    {60, 408},
    {90, 412},
    {122, 411},
    {150, 406},
}};

const FruitRecord* fruit_record(int id) {
    // Id 8 reads index 7. The range test has to come first, as id 0 would turn into a huge index
    // in the cast.
    return id >= 1 && id <= kFruitCount ? &kCatalogue[static_cast<size_t>(id - 1)] : nullptr;
}

const CutLine* slice_cut_line(int cut) {
    return cut >= 1 && cut <= static_cast<int>(kSliceCuts.size()) ? &kSliceCuts[static_cast<size_t>(cut - 1)]
                                                                  : nullptr;
}

const PieceLayout& fruit_piece_layout(int id) {
    // Static because the function returns a reference, and a plain local would be gone by then.
    static const PieceLayout none;
    return id >= 1 && id <= kFruitCount ? layouts()[static_cast<size_t>(id - 1)] : none;
}

int fruit_stain_colour(int id) {
    return id >= 1 && id <= kFruitCount ? kStainColours[static_cast<size_t>(id - 1)] : 1;
}

std::string feed_image(const std::string& file) {
    return "images/feed/" + file;
}

std::string fruit_image(int id, const std::string& part) {
    return feed_image("fruit" + std::to_string(id) + "_" + part + ".png");
}

}  // namespace wendlow::feed
