/*
 * Fills a fixed table of five records the first time it is asked for and then only reads it.
 * Callers get the whole table or a pointer to one record by its 1-based id; both refer to the same
 * static constant data, so nobody frees them and they stay valid until the program ends. The
 * filling runs in order, because the last record starts as a copy of the fourth.
 */
#include "game/character_defs.h"

namespace wendlow {

namespace {

// The four mouths of baby n share one size and offset.
void setMouths(BabyDef& d, const std::string& folder, int n, double offsetX) {
    // For folder "baby_1/" and n = 1 the stem is "baby_1/c1-mouth-", so the normal mouth becomes
    // "baby_1/c1-mouth-normal.png".
    const std::string stem = folder + "c" + std::to_string(n) + "-mouth-";
    d.mouth = {stem + "normal.png", 49, 28, offsetX, -20};
    d.mouth_smile = {stem + "open1.png", 49, 28, offsetX, -20};
    d.mouth_eat = {stem + "open2.png", 49, 28, offsetX, -20};
    d.mouth_sad = {stem + "sad.png", 49, 28, offsetX, -20};
}

std::array<BabyDef, 5> makeDefs() {
    std::array<BabyDef, 5> defs;

    BabyDef& b1 = defs[0];
    b1.id = 1;
    b1.dir = "baby_1/";
    b1.gerne = "girl";
    b1.shadow_x_offset = 1, b1.shadow_y_offset = -1;
    b1.snot_offset_x = -2, b1.snot_offset_y = -0.5;
    b1.body = {"baby_1/c1-body.png", 134, 134};
    b1.head = {"baby_1/c1-head.png", 146, 166, 0, -60};
    // The values follow the field order of EyeBallDef: size 25 by 25, x offset 28 for the left eye
    // and 27 for the right, y offset 6.5, mask offset 1 and -1.
    b1.eye_ball = {"baby_1/c1-eyes-ball.png", 25, 25, 28, 27, 6.5, 1, -1};
    b1.eyes_base = {"baby_1/c1-eyes-base.png", 107, 43, 0, -44};
    b1.eyes_stroke = {"baby_1/c1-eyes-stroke.png", 107, 43};
    b1.eyebrow = {89, 11, 0, 71};
    setMouths(b1, "baby_1/", 1, 0);

    BabyDef& b2 = defs[1];
    b2.id = 2;
    b2.dir = "baby_2/";
    b2.gerne = "girl";
    b2.shadow_x_offset = 3, b2.shadow_y_offset = -3;
    b2.snot_offset_x = 2, b2.snot_offset_y = 0;
    b2.body = {"baby_2/c2-body.png", 134, 134};
    b2.head = {"baby_2/c2-head.png", 170, 142, 0, -60};
    b2.eye_ball = {"baby_2/c2-eyes-ball.png", 25, 25, 28, 27.5, 4, 0.5, -1};
    b2.eyes_base = {"baby_2/c2-eyes-base.png", 108, 41, 1, -47};
    b2.eyes_stroke = {"baby_2/c2-eyes-stroke.png", 108, 41};
    b2.eyebrow = {78, 11, 0, 71};
    setMouths(b2, "baby_2/", 2, 2.5);

    BabyDef& b3 = defs[2];
    b3.id = 3;
    b3.dir = "baby_3/";
    b3.gerne = "girl";
    b3.shadow_x_offset = 1.5, b3.shadow_y_offset = -1;
    b3.snot_offset_x = 0, b3.snot_offset_y = -1;
    b3.body = {"baby_3/c3-body.png", 134, 134};
    b3.head = {"baby_3/c3-head.png", 136, 165, 0, -60};
    b3.eye_ball = {"baby_3/c3-eyes-ball.png", 25, 25, 28, 27, 7, 0.5, -1};
    b3.eyes_base = {"baby_3/c3-eyes-base.png", 107, 43, 0, -44};
    b3.eyes_stroke = {"baby_3/c3-eyes-stroke.png", 107, 43};
    b3.eyebrow = {77, 11, 0, 73};
    setMouths(b3, "baby_3/", 3, 0.5);

    BabyDef& b4 = defs[3];
    b4.id = 4;
    b4.dir = "baby_4/";
    b4.gerne = "boy";
    b4.shadow_x_offset = 1, b4.shadow_y_offset = 0;
    b4.snot_offset_x = 1, b4.snot_offset_y = 0;
    b4.body = {"baby_4/c4-body.png", 134, 134};
    b4.head = {"baby_4/c4-head.png", 136, 140, 0, -60};
    b4.eye_ball = {"baby_4/c4-eyes-ball.png", 25, 25, 27, 27.5, 6.5, 2, -1};
    b4.eyes_base = {"baby_4/c4-eyes-base.png", 107, 41, 0, -42.7};
    b4.eyes_stroke = {"baby_4/c4-eyes-stroke.png", 107, 41};
    b4.eyebrow = {80, 13, 0, 72};
    setMouths(b4, "baby_4/", 4, 1.8);

    // Baby 5 is baby 4 with its own head and eye balls.
    BabyDef& b5 = defs[4];
    // The copy must come after baby 4 is complete and before the lines below, or it would
    // overwrite them. dir stays "baby_4/".
    b5 = b4;
    b5.id = 5;
    b5.head = {"baby_5/c5-head.png", 136, 131, 0, -60};
    b5.eye_ball.image = "baby_5/c5-eyes_ball.png";
    b5.pos_x = 57;
    b5.pos_y = 286;
    return defs;
}

}  // namespace

// Takes a bare file name. The image fields already carry their folder, so passing one of them
// would repeat it.
std::string BabyDef::derivedImage(const std::string& name) const {
    return std::string(kCharacterImages) + dir + name;
}

const std::array<BabyDef, 5>& character_defs() {
    static const std::array<BabyDef, 5> defs = makeDefs();
    return defs;
}

const BabyDef* get_character_data(int id) {
    // Checked before the cast, since id 0 would turn into a huge index.
    if (id < 1 || id > 5) return nullptr;
    return &character_defs()[static_cast<size_t>(id - 1)];
}

}  // namespace wendlow
