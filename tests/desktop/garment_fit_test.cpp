// Every garment, drawn on the baby in the dress-up scene, covers the body part it is for: the scene is
// drawn with the baby bare and again wearing one garment, and the pixels are compared at points of the
// body (they must change) and at points inside the garment's frame where no body part is (they must not:
// a garment drawn as a block would float there). Points are in the baby's units from its origin, the
// centre of its body, after the body drawing: feet toes up at x -46 and +46, y 48; legs from the hips
// (x +-20, y 24) towards them; arms with sleeves from the shoulders (x +-36, y -52) to the wrists
// (x +-48, y -21); the chin down to y -56.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "activities/dressup/dressup_scene.h"
#include "activities/dressup/dressup_tables.h"
#include "app/app.h"
#include "engine/core/value_json.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "game/lib_characters.h"
#include "tests/desktop/headless_game.h"

namespace desktop::testing {
namespace {

struct BodyPoint {
    double x, y;
};

struct Fit {
    int category;  // position in the dress-up catalogue
    const char* part;
    std::vector<BodyPoint> covered;  // the body part the garment is for
    std::vector<BodyPoint> clear;    // inside the garment's frame, off the part
};

const std::vector<Fit> kFits = {
    {1,
     "pants: tummy, hips and tops of the legs",
     {{0, -2}, {-28, 16}, {28, 16}, {-24, 34}, {24, 34}},
     {{0, 42}}},
    {2,
     "coverall: chest, tummy, sleeves and legs",
     {{0, -30}, {-30, 10}, {30, 10}, {-42, -38}, {42, -38}, {-28, 30}, {28, 30}},
     {{0, 50}, {-20, -62}, {20, -62}, {-62, -62}, {62, -62}}},
    {3, "socks: both feet", {{-46, 44}, {46, 44}, {-46, 58}, {46, 58}}, {{0, 50}, {0, 64}}},
    {4, "shoes: both feet", {{-46, 46}, {46, 46}, {-46, 60}, {46, 60}}, {{0, 55}, {0, 66}}},
};

bool differs(Rgba8 a, Rgba8 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
}

class GarmentFit : public ::testing::Test {
  protected:
    // Shows the dress-up scene with baby 1 wearing garment 3 of `category` (none when 0) and samples the
    // frame at the given body points.
    std::vector<Rgba8> showAndSample(int category, const std::vector<BodyPoint>& points) {
        wendlow::App& app = game.session->app();
        game.rt().scenes().gotoScene("menu", {"", 0, {}});
        game.frames(60);
        app.hub.selected_baby_id = 1;
        engine::Value& dress = app.character_data->at(0)["dress"];
        dress = engine::Value::object();
        if (category) {
            engine::Value record = wendlow::dressup::garment_record(category, 3);
            dress[engine::getString(record, "name")] = record;
        }
        game.rt().scenes().gotoScene("dressup", {"", 0, {}});
        game.frames(90);
        auto* scene = dynamic_cast<wendlow::DressupScene*>(game.rt().scenes().getScene("dressup"));
        std::vector<Rgba8> seen;
        if (!scene || !scene->character()) {
            ADD_FAILURE() << "no baby in the dress-up scene";
            return seen;
        }
        const auto& baby = scene->character()->view();
        for (const BodyPoint& p : points) {
            const engine::Point at = baby->localToContent({p.x, p.y});
            seen.push_back(game.pixelAtContent(at.x, at.y));
        }
        return seen;
    }

    HeadlessGame game;
};

TEST_F(GarmentFit, EachGarmentCoversItsBodyPartAndNothingBeside) {
    for (const Fit& fit : kFits) {
        SCOPED_TRACE(fit.part);
        std::vector<BodyPoint> points = fit.covered;
        points.insert(points.end(), fit.clear.begin(), fit.clear.end());
        const std::vector<Rgba8> bare = showAndSample(0, points);
        const std::vector<Rgba8> dressed = showAndSample(fit.category, points);
        ASSERT_EQ(bare.size(), points.size());
        ASSERT_EQ(dressed.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const bool onPart = i < fit.covered.size();
            EXPECT_EQ(differs(bare[i], dressed[i]), onPart)
                << (onPart ? "not covered" : "covered, off the body part") << " at body point ("
                << points[i].x << ", " << points[i].y << ")";
        }
    }
}

}  // namespace
}  // namespace desktop::testing
