/*
 * Keeps the sleep scene's fixed tables and looks records up by one-based position; the same
 * position picks the image files.
 */
#include "activities/sleep/sleep_tables.h"

namespace wendlow::sleep {

namespace {

// The position is the key, not id: ids run 1 to 8 twice, so position 9 carries id 1 again.
// Removing a row without lowering kItemCount would leave a default record at the end.
constexpr std::array<SleepRecord, kItemCount> kCatalogue{{
    {1, true, 45, 43, ""},
    {2, false, 69, 58, "rattle1"},
    {3, true, 45, 43, ""},
    {4, false, 78, 82, "rattle2"},
    {5, true, 46, 44, ""},
    {6, false, 59, 58, "rattle3"},
    {7, true, 45, 43, ""},
    {8, false, 62, 76, "rattle4"},
    {1, true, 49, 44, ""},
    {2, false, 54, 68, "hypo"},
    {3, true, 49, 44, ""},
    {4, false, 55, 67, "penguin"},
    {5, true, 49, 44, ""},
    {6, false, 74, 67, "cat"},
    {7, true, 44, 43, ""},
    {8, false, 78, 47, "dog"},
}};

constexpr std::array<CotPlace, 3> kCotPlaces{{{1, 81.25, -220}, {2, 237.5, -215}, {3, 188, -120}}};

}  // namespace

const SleepRecord* sleep_record(int position) {
    // Position 16 reads element 15; 0 and 17 give nullptr.
    if (position < 1 || position > kItemCount) return nullptr;
    return &kCatalogue[static_cast<size_t>(position - 1)];
}

const std::array<CotPlace, 3>& cot_places() {
    return kCotPlaces;
}

std::string sleep_image(const std::string& file) {
    return "images/sleep/" + file;
}

std::string icon_image(int position) {
    return sleep_image("navigator_object" + std::to_string(position) + ".png");
}

std::string out_image(int position) {
    return sleep_image("object" + std::to_string(position) + ".png");
}

}  // namespace wendlow::sleep
