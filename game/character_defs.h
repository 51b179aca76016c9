#pragma once
// The five baby definitions: image files with their drawn sizes and offsets, and the places of the shadow,
// the snot, the eyes and the eyebrows. Image paths are relative to "images/character/".

#include <array>
#include <optional>
#include <string>

namespace wendlow {

inline constexpr const char* kCharacterImages = "images/character/";

struct CharacterImage {
    std::string image;  // "baby_1/c1-body.png"
    double width = 0, height = 0;
    double offset_x = 0, offset_y = 0;
};

struct EyeBallDef {
    std::string image;
    double width = 25, height = 25;
    double offset_x_left = 0, offset_x_right = 0, offset_y = 0;
    double mask_offset_x = 0, mask_offset_y = 0;
};

// The eyebrow images are derived from the folder and the baby's number.
struct EyebrowDef {
    double width = 0, height = 0;
    double offset_x = 0, offset_y = 0;
};

struct BabyDef {
    int id = 1;
    std::string dir;    // "baby_1/"; baby 5 draws from "baby_4/"
    std::string gerne;  // "girl" or "boy"
    double shadow_x_offset = 0, shadow_y_offset = 0;
    double snot_offset_x = 0, snot_offset_y = 0;
    CharacterImage body, head, eyes_base, eyes_stroke, mouth, mouth_smile, mouth_eat, mouth_sad;
    EyeBallDef eye_ball;
    EyebrowDef eyebrow;
    std::optional<double> pos_x, pos_y;  // baby 5 only; no screen reads them

    bool isGirl() const { return gerne == "girl"; }
    // The number in the derived file names (masks, lids, eyebrows): the id, but 4 for baby 5.
    int imageNumber() const { return id == 5 ? 4 : id; }
    // "images/character/" + dir + name.
    std::string derivedImage(const std::string& name) const;
};

// Indexed by baby id - 1.
const std::array<BabyDef, 5>& character_defs();
// The record of baby id, or nullptr outside 1..5.
const BabyDef* get_character_data(int id);

}  // namespace wendlow
