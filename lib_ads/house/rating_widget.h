#pragma once
// The house ad's star rating and user count: five stars from one star sheet, filled by tenths, and a user
// icon with the count beside it. Either half stands only when the creative says to show it and gives a
// number for it; otherwise the widget stays empty.

#include <array>
#include <memory>
#include <string>

#include "lib_ads/house/house_template.h"
#include "ui/lib_object.h"

namespace wendlow::house {

inline constexpr const char* kStarSheet = "lib_ads/lib_ads_tamiro/star_rate.png";
inline constexpr const char* kPersonIcon = "lib_ads/lib_ads_tamiro/person_icon.png";
inline constexpr const char* kCountFont = "open_sans_regular_64";

// The sheet frame (1 empty .. 11 full) of each of the five stars for a rating: rounded to one decimal and
// held to 0..5 with whole numbers, so 4.25 is never rounded by a float's whim.
std::array<int, 5> starFrames(double rating);

// The whole part of a count with its digits grouped by three with a blank: 1250000 -> "1 250 000".
std::string groupedCount(double count);

class RatingWidget : public Object {
  public:
    RatingWidget(App& app, RatingParams params) : Object(app), params_(std::move(params)) {}
    const RatingParams& params() const { return params_; }

  private:
    friend std::shared_ptr<RatingWidget> new_rating_widget(App& app, const RatingParams& params);
    void build();

    RatingParams params_;
};

std::shared_ptr<RatingWidget> new_rating_widget(App& app, const RatingParams& params);

}  // namespace wendlow::house
