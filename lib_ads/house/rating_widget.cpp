/*
 * Builds the star row and user count of a house ad and lays both out in the widget's own
 * coordinates. The build method passes each half's value and show flag through one test, then
 * turns the number into sheet frames or grouped text. Stars and count share one horizontal
 * reference, the left edge at minus half the item width, and one baseline at y 0.
 */
#include "lib_ads/house/rating_widget.h"

#include <cmath>

#include "app/app.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"

namespace wendlow::house {

namespace {

constexpr int kFrames = 11;
constexpr double kFrameSize = 20;

// A value the creative asks to show (set, not false) that reads as a number.
std::optional<double> shown(const engine::Value& value, const engine::Value& show) {
    if (!engine::truthy(show)) return std::nullopt;
    return engine::toNumber(value);
}

}  // namespace

std::array<int, 5> starFrames(double rating) {
    // Worked in whole tenths: 4.25 gives 43, so whole is 4 and fraction 3, and the frames are 11,
    // 11, 11, 11, 4. For 3.0 the fraction is 0 and the fourth star gets frame 1, empty.
    const double held = std::clamp(rating, 0.0, 5.0);
    const long tenths = std::lround(std::floor(held * 10 + 0.5));
    const long whole = tenths / 10, fraction = tenths % 10;
    std::array<int, 5> frames{};
    for (long n = 1; n <= 5; ++n)
        frames[static_cast<size_t>(n - 1)] = n <= whole       ? kFrames
                                             : n == whole + 1 ? static_cast<int>(fraction) + 1
                                                              : 1;
    return frames;
}

std::string groupedCount(double count) {
    // The clamp keeps the cast to long long in range. The sign is put back at the end, so the
    // grouping sees digits only.
    const double whole = std::trunc(std::clamp(count, -1e15, 1e15));
    std::string digits = std::to_string(static_cast<long long>(std::fabs(whole)));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A blank goes in wherever a multiple of three digits remains: for 1250000 that is before
        // index 1 (six left) and index 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return whole < 0 ? "-" + out : out;
}

void RatingWidget::build() {
    App& a = app();
    engine::Display& display = a.rt.display();
    const RatingParams& p = params_;
    const double edge = -p.item_width / 2;

    if (auto rating = shown(p.rating_value, p.rating_show)) {
        std::vector<engine::SheetFrame> frames;
        for (int k = 1; k <= kFrames; ++k) frames.push_back({2, 2 + 24.0 * (k - 1), kFrameSize, kFrameSize});
        auto sheet = display.newImageSheet(kStarSheet, std::move(frames), 22, 262);
        sprites["star"] = sheet;
        const double s = kFrameSize * p.stars_scale;
        // Spacing counts 16 of the 20 units of a frame, leaving out a margin of 2 on each side. At
        // scale 1 with a range of 0 to 100, free is 20, the gap 5 and the centres 8, 29, 50, 71
        // and 92. A range too narrow gives gap 0, and the row runs past its maximum.
        const double inner = s - 4 * p.stars_scale;
        const double free = (p.stars_max_x - p.stars_min_x) - 5 * inner;
        const double gap = free > 0 ? free / 4 : 0;
        const auto starFrame = starFrames(*rating);
        for (int n = 1; n <= 5; ++n) {
            engine::SpriteSequence all;
            all.name = "star";
            all.start = 1;
            all.count = kFrames;
            auto star = display.newSprite(sheet, {all}, view().get());
            star->setFrame(starFrame[static_cast<size_t>(n - 1)]);
            star->xScale = star->yScale = p.stars_scale;
            star->x = edge + p.stars_min_x + inner / 2 + (n - 1) * (inner + gap);
            star->y = -inner / 2;
            items["star_" + std::to_string(n)] = star;
        }
    }

    if (auto users = shown(p.users_value, p.users_show)) {
        auto icon = display.newImageRect(kPersonIcon, 11, 11, view().get());
        icon->anchorX = 0;
        icon->anchorY = 1;
        icon->x = edge + p.text_min_x;
        icon->y = 0;
        items["users_icon"] = icon;
        auto count = display.newText(groupedCount(*users), icon->x + p.text_offset_x, p.text_offset_y,
                                     engine::FontSpec{kCountFont}, p.font_size, view().get());
        count->anchorX = 0;
        count->anchorY = 1;
        count->fill = p.font_color;
        items["users_cnt"] = count;
    }
}

std::shared_ptr<RatingWidget> new_rating_widget(App& app, const RatingParams& params) {
    auto widget = std::make_shared<RatingWidget>(app, params);
    widget->build();
    return widget;
}

}  // namespace wendlow::house
