#pragma once
// The toy search's tables. Positions are design coordinates at four times the content scale (a quarter of
// them is the content position); sizes are content units, width by height.

#include <string>
#include <vector>

namespace wendlow::toys {

inline constexpr double kDesignScale = 4;

struct Piece {
    const char* image;
    double x, y, w, h;  // design coordinates, drawn size
};
// Room 3 (the only room in use): drawer1, drawer2, rug.
extern const Piece kDrawer1, kDrawer2, kRug;

struct Slot {
    const char* code;  // decoration type letter and slot number
    double x, y;
    bool flip;
    double scale;
};
const Slot* closet_slot(const std::string& code);

struct Decoration {
    char type;
    int count;    // images type + "_object1.png" .. count
    double w, h;  // drawn size
};
const Decoration* decoration(char type);

// Group 1..7: its variants, each a list of slot codes.
const std::vector<std::vector<std::string>>& closet_group(int group);
inline constexpr int kClosetGroups = 7;

struct FloorEntry {
    const char* name;
    double x, y;
    bool flip;
    double w, h;
};
// Layout 3, in drawing order.
const std::vector<FloorEntry>& floor_layout();

struct Toy {
    int id;
    char type;
    std::string name;
    double w, h;
    std::string image() const;
    std::string icon() const;
};
// The full catalogue, a fresh copy for each visit.
std::vector<Toy> toy_catalogue();

enum class Order { Back, Middle, Front };
struct ToyPoint {
    std::string def_type;
    char toy_type;
    double x, y;
    Order order;
    std::string order_behind;
    double rotation = 0;
};
// The points of one set, in table order.
std::vector<ToyPoint> toy_points(const std::string& def_type);

}  // namespace wendlow::toys
