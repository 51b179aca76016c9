/*
 * Holds the fixed layout data of the toy search and the lookups over it. A closet group's variant
 * names slots by code; closet_slot() turns a code into a position, and the code's letter is the
 * type that decoration() takes. Lookups of single rows, groups and the floor hand out pointers or
 * references to static data, while the toy catalogue and the point sets are built as new vectors
 * that belong to the caller.
 */
#include "activities/toys/toys_tables.h"

#include <array>

namespace wendlow::toys {

const Piece kDrawer1{"images/toys/room3/drawer1_r3.png", 334, 1132, 220, 59};
const Piece kDrawer2{"images/toys/room3/drawer2_r3.png", 1087, 1126, 138, 63};
const Piece kRug{"images/toys/room3/rug_r3.png", 1048, 1790, 264, 131};

namespace {

// The array size must match the number of rows. A larger size would leave rows with a null code,
// which closet_slot() would then compare with a string. Slot numbers have gaps (there is no b7, c7
// or d7), so look codes up instead of counting through them.
const std::array<Slot, 28> kSlots{{
    {"a1", 110, 390, false, 1},  {"a2", 603, 390, false, 1},   {"a3", 88, 717, false, 1},
    {"a4", 496, 717, false, 1},  {"a5", 981, 717, false, 1},   {"b1", 1183, 139, true, 1},
    {"b2", 26, 434, true, 1},    {"b3", 384, 434, true, 1},    {"b4", 1309, 434, true, 1},
    {"b5", 100, 761, true, 1},   {"b6", 488, 761, true, 1},    {"b8", 971, 761, true, 1},
    {"b9", 1290, 761, true, 1},  {"c1", 961, 83, false, 1},    {"c2", 277, 380, false, 1},
    {"c3", 639, 380, false, 1},  {"c4", 980, 390, false, 0.9}, {"c5", 459, 704, false, 1},
    {"c6", 647, 704, false, 1},  {"c8", 1252, 704, false, 1},  {"d1", 1257, 109, false, 1},
    {"d2", 89, 406, false, 1},   {"d3", 454, 406, false, 1},   {"d4", 991, 406, false, 1},
    {"d5", 1345, 406, false, 1}, {"d6", 88, 730, false, 1},    {"d8", 651, 730, false, 1},
    {"d9", 937, 730, false, 1},
}};

const std::array<Decoration, 4> kDecorations{
    {{'a', 4, 84, 67}, {'b', 2, 80, 45}, {'c', 3, 69, 73}, {'d', 3, 63, 60}}};

// The levels are group, variant, slot codes: group 3 has two variants of one slot each, c4 or d4.
// Each code needs a row in kSlots, and the number of groups must stay equal to kClosetGroups.
const std::vector<std::vector<std::vector<std::string>>> kGroups{
    {{"b1", "c1"}, {"d1", "c1"}, {"c1"}, {"b1"}, {"d1"}},
    {{"a1", "d3", "c3"}, {"d2", "b3", "c3"}, {"b2", "a2", "c2"}},
    {{"c4"}, {"d4"}},
    {{"d5"}, {"b4"}},
    {{"a3"}, {"b5"}, {"d6"}},
    {{"a4", "c6"}, {"b6", "c6"}, {"d8", "c5"}},
    {{"a5", "c8"}, {"b9", "d9"}, {"b8", "c8"}},
};

const std::vector<FloorEntry> kFloor{
    {"tab", 50, 1380, true, 103, 125}, {"f3", 1160, 1356, false, 125, 105}, {"f4", 703, 1324, false, 102, 92},
    {"f9", 448, 1593, false, 80, 46},  {"f14", 976, 1716, false, 71, 45},
};

// Rows with the same def_type form one set. order_behind is filled just for the Order::Middle
// rows, and a row without a last number has rotation 0.
const std::vector<ToyPoint> kPoints{
    {"combo3", 'a', 604, 1348, Order::Back, ""},
    {"combo3", 'b', 305, 1549, Order::Middle, "floor_object4"},
    {"combo3", 'c', 742, 1596, Order::Back, ""},
    {"combo3", 'd', 1118, 1582, Order::Middle, "floor_object5"},
    {"combo3", 'e', 1089, 1330, Order::Front, ""},
    {"drawer1", 'c', 570, 1014, Order::Back, "", -20},
    {"drawer1", 'b', 660, 1014, Order::Back, ""},
    {"drawer2", 'b', 1251, 1022, Order::Back, ""},
    {"drawer2", 'a', 973, 1014, Order::Back, ""},
    {"drawer2", 'c', 1111, 1014, Order::Back, ""},
    {"cg21", 'b', 299, 429, Order::Back, ""},
    {"cg21", 'c', 697, 415, Order::Back, ""},
    {"cg22", 'a', 523, 349, Order::Back, ""},
    {"cg23", 'b', 450, 424, Order::Back, ""},
    {"cg23", 'c', 63, 390, Order::Back, ""},
    {"cg31", 'd', 962, 407, Order::Back, ""},
    {"cg32", 'b', 908, 422, Order::Back, ""},
    {"cg41", 'c', 1232, 412, Order::Back, ""},
    {"cg52", 'a', 153, 725, Order::Back, ""},
    {"cg53", 'e', 128, 779, Order::Back, ""},
    {"cg61", 'c', 700, 736, Order::Back, ""},
    {"cg62", 'a', 465, 722, Order::Back, ""},
    {"cg71", 'd', 1190, 737, Order::Back, ""},
    {"cg72", 'e', 983, 782, Order::Back, ""},
    {"cg72", 'd', 1215, 737, Order::Back, ""},
    {"cg73", 'c', 901, 707, Order::Back, ""},
    {"cg73", 'b', 1159, 750, Order::Back, ""},
};

struct ToyType {
    char type;
    int count;
    double w, h;
};
// Row order and counts decide the ids in toy_catalogue(): a gets 1 to 10, b 11 to 17, c 18 to 25,
// d 26 to 29 and e 30. Adding a toy to an earlier type shifts the ids after it.
const std::array<ToyType, 5> kToyTypes{
    {{'a', 10, 69, 64}, {'b', 7, 50, 50}, {'c', 8, 45, 57}, {'d', 4, 60, 57}, {'e', 1, 81, 34}}};

}  // namespace

// Needs an exact match; an unknown code such as "b7" gives null, so check before dereferencing.
const Slot* closet_slot(const std::string& code) {
    for (const Slot& s : kSlots)
        if (code == s.code) return &s;
    return nullptr;
}

// Covers types a to d; 'e' exists as a toy type but gives null here.
const Decoration* decoration(char type) {
    for (const Decoration& d : kDecorations)
        if (d.type == type) return &d;
    return nullptr;
}

const std::vector<std::vector<std::string>>& closet_group(int group) {
    static const std::vector<std::vector<std::string>> none;
    // Groups count from 1, so group 2 reads kGroups[1]. For 0 or 8 the caller gets the empty list,
    // which is static so that the returned reference stays valid.
    if (group < 1 || group > static_cast<int>(kGroups.size())) return none;
    return kGroups[static_cast<size_t>(group - 1)];
}

const std::vector<FloorEntry>& floor_layout() {
    return kFloor;
}

std::string Toy::image() const {
    // The std::string must come first: adding a char to a bare literal would move the pointer
    // instead of appending. Type a with toy1.png gives "images/toys/toys/a_toy1.png".
    return std::string("images/toys/toys/") + type + "_" + name;
}

std::string Toy::icon() const {
    return std::string("images/toys/toys/n_") + type + "_" + name;
}

std::vector<Toy> toy_catalogue() {
    std::vector<Toy> all;
    int id = 1;
    for (const ToyType& t : kToyTypes)
        for (int i = 1; i <= t.count; ++i)
            all.push_back({id++, t.type, "toy" + std::to_string(i) + ".png", t.w, t.h});
    return all;
}

// An unknown def_type gives an empty vector.
std::vector<ToyPoint> toy_points(const std::string& def_type) {
    std::vector<ToyPoint> set;
    for (const ToyPoint& p : kPoints)
        if (p.def_type == def_type) set.push_back(p);
    return set;
}

}  // namespace wendlow::toys
