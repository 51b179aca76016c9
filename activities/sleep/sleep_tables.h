#pragma once
// The sleep scene's tables: the strip's items (pacifiers and toys) and the three places in the cot where a
// toy lands.

#include <array>
#include <string>

namespace wendlow::sleep {

struct SleepRecord {
    int id = 0;
    bool pacifier = false;
    double out_width = 0, out_height = 0;
    const char* sound = "";  // a toy's sound when it lands
};

struct CotPlace {
    int id = 0;
    double x = 0;  // content x
    double y = 0;  // offset from the bed's bottom edge
};

constexpr int kItemCount = 16;
constexpr int kSwingsNeeded = 7;

// Record 1..16, or nullptr.
const SleepRecord* sleep_record(int position);
const std::array<CotPlace, 3>& cot_places();

std::string sleep_image(const std::string& file);
// The strip icon and the placed image of record 1..16.
std::string icon_image(int position);
std::string out_image(int position);

}  // namespace wendlow::sleep
