#include "app/utils.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "engine/display/display.h"
#include "tests/support/runtime_fixture.h"
#include "ui/lib_overlay.h"

namespace wendlow {
namespace {

using engine::Value;

class UtilsTest : public testing::RuntimeFixture {
  protected:
    App app{*rt, ServiceConfig{}};
};

TEST_F(UtilsTest, SuffixFollowsThePixelsPerUnit) {
    struct Case {
        double pixelW, pixelH;
        const char* suffix;
        double sizeMultiply, scale;
    };
    const Case cases[] = {
        {320, 480, "", 1, 1},
        {640, 960, "-hd", 0.5, 2},
        {560, 840, "-hd", 0.5, 1.75},
        {556.8, 835.2, "", 1, 1.74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        rt->display().screen().setPixelSize(c.pixelW, c.pixelH);
        SuffixInfo info = app.utils->getSuffix();
        EXPECT_EQ(info.suffix, c.suffix);
        EXPECT_EQ(info.sizeMultiply, c.sizeMultiply);
        EXPECT_DOUBLE_EQ(info.scale, c.scale);
    }
}

TEST_F(UtilsTest, VerticalPlacesUseTheClampedOrigin) {
    struct Case {
        double pixelH;
        double y, top, bottomY, bottom;
    };
    const Case cases[] = {
        {540, 7, -23, 450, 480},  // origin -30
        {693, 7, -38, 450, 495},  // a longer screen: origin clamped to -45
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixelH);
        rt->display().screen().setPixelSize(320, c.pixelH);
        LetterboxOverlay overlay(app);
        EXPECT_NEAR(app.utils->calcY(c.y), c.top, 1e-9);
        EXPECT_NEAR(app.utils->calcYBottom(c.bottomY), c.bottom, 1e-9);
    }
    // With ads shown and no offset set, the banner's 50 is kept free.
    app.tamiro_settings = {{"showAds", true}};
    EXPECT_NEAR(app.utils->calcY(7), 7 - 45 + 50, 1e-9);
}

TEST_F(UtilsTest, SmallValueHelpers) {
    EXPECT_EQ(Utils::rgb2float(Value::array({255, 0, 128})), (std::array<double, 4>{1, 0, 128 / 255.0, 1}));
    EXPECT_EQ(Utils::rgb2float(Value()), (std::array<double, 4>{1, 1, 1, 1}));
    EXPECT_EQ(Utils::formatTime(3725), "1:02:05");
}

TEST_F(UtilsTest, ResetCharacterDressKeepsTheSelectedAndTheOutsideBaby) {
    struct Case {
        const char* button;
        std::optional<int> selected;
        std::vector<int> keepDress, keepOutside;
    };
    const Case cases[] = {
        {"button_next", 2, {2}, {2, 4}},
        {"playroom_button", 2, {}, {2, 4}},
        {"button_next", std::nullopt, {}, {4}},
    };
    const Value garment = {{"pants", {{"id", 3}}}};
    auto contains = [](const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.selected.value_or(0)));
        app.utils->reset_character_data();
        ASSERT_EQ(app.character_data.size(), 5u);
        for (auto& record : app.character_data) {
            record["dress"] = garment;
            record["outside_dress"] = garment;
        }
        // Place 3 asks for the outside activity for baby 4.
        app.hub.states_array = {{1, 2}, {3, 5}, {4, 7}};
        app.hub.selected_baby_id = c.selected;
        app.last_button_pressed = c.button;
        app.utils->reset_character_dress();
        for (int id = 1; id <= 5; ++id) {
            const Value& record = app.character_data[static_cast<size_t>(id - 1)];
            EXPECT_EQ(record["dress"], contains(c.keepDress, id) ? garment : Value::object()) << id;
            EXPECT_EQ(record["outside_dress"], contains(c.keepOutside, id) ? garment : Value::object()) << id;
        }
    }
}

}  // namespace
}  // namespace wendlow
