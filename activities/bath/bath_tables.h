#pragma once
// The bath's fixed data: its debug tag, its picture folder, the head's rubbing rectangle of each baby and
// the five bath toys.

#include <string>

namespace wendlow::bath {

constexpr const char* kTag = "BATH";
constexpr const char* kOwner = "bath";  // the owner of the scene's particle types and emitters
constexpr int kToySlots = 3;
// The solve scripts: how long they wait for a tool, and how far apart their rubbing points lie (far
// enough for a new foam bubble at each).
constexpr double kSolveWaitMs = 15000;
constexpr double kRubGridStep = 12;

// One rubbing rectangle on the baby's head, by baby id.
struct HeadRect {
    double dy, width, height;  // centre y relative to cy
};
const HeadRect& head_rect(int baby_id);

struct ToyKind {
    const char* name;
    double width, height;
    const char* sound;
};
constexpr int kToyKinds = 5;
// Kinds 1..5, or nullptr.
const ToyKind* toy_kind(int id);
std::string toy_icon(int id);   // the strip icon
std::string toy_image(int id);  // the floating toy

std::string image(const std::string& file);  // a file of the bath's image folder

}  // namespace wendlow::bath
