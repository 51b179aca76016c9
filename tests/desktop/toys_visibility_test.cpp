// The toy search drawn by the real renderer: in every seeded visit, on each screen shape, every sought toy
// shows at least a quarter of what it draws, also while the hint squeezes it. The room is drawn with and
// without the toy and compared with the toy drawn alone.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/toys/toys_room.h"
#include "activities/toys/toys_scene.h"
#include "app/app.h"
#include "engine/core/random.h"
#include "tests/desktop/headless_game.h"

namespace {

using desktop::testing::HeadlessGame;

constexpr int kSeeds = 20;

class ToysVisibility : public ::testing::TestWithParam<const char*> {
  protected:
    HeadlessGame game{{.profile = GetParam()}};

    std::vector<unsigned char> draw() {
        game.session->renderer().draw(game.rt().display().stage(), game.rt().display().screen());
        std::vector<unsigned char> out(static_cast<size_t>(game.canvas().width()) *
                                       static_cast<size_t>(game.canvas().height()) * 4);
        EXPECT_EQ(SDL_RenderReadPixels(game.canvas().renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, out.data(),
                                       game.canvas().width() * 4),
                  0);
        return out;
    }

    // Pixels where a colour channel moved by more than a faint edge would move it.
    static int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a[i + c] - b[i + c]) > 24) {
                    ++n;
                    break;
                }
        return n;
    }

    // What the toy adds to the room as the player sees it.
    int shown(engine::DisplayObject& toy) {
        toy.isVisible = false;
        const auto without = draw();
        toy.isVisible = true;
        return differing(without, draw());
    }

    // What the toy draws alone on an empty screen, in the middle of it so nothing of it is cut off.
    int drawnAlone(const engine::ObjectPtr& toy) {
        engine::Stage& stage = game.rt().display().stage();
        engine::Group* home = toy->parent();
        const size_t at = home->indexOf(*toy).value_or(0);
        const double x = toy->x, y = toy->y;
        std::vector<engine::ObjectPtr> hidden;
        for (const auto& child : stage.children())
            if (child->isVisible) {
                child->isVisible = false;
                hidden.push_back(child);
            }
        const auto empty = draw();
        stage.insert(toy);
        toy->x = game.rt().display().screen().contentWidth() / 2;
        toy->y = game.rt().display().screen().contentHeight() / 2;
        const int n = differing(empty, draw());
        home->insert(at, toy);
        toy->x = x, toy->y = y;
        for (const auto& child : hidden) child->isVisible = true;
        return n;
    }

    void expectQuarterShown(const engine::ObjectPtr& toy, int seed, const std::string& what) {
        ASSERT_NE(toy, nullptr) << what;
        const int visible = shown(*toy), whole = drawnAlone(toy);
        ASSERT_GT(whole, 0) << what;
        EXPECT_GE(visible * 4, whole) << "seed " << seed << ": " << what << " shows " << visible << " of "
                                      << whole << " pixels at " << double(toy->x) << ", " << double(toy->y);
    }
};

TEST_P(ToysVisibility, EverySoughtToyShowsAQuarterOfItselfInEverySeededVisit) {
    game.frames(240);  // the title, after the splash
    for (int seed = 1; seed <= kSeeds; ++seed) {
        game.rt().random().seed(static_cast<uint64_t>(seed));
        ASSERT_TRUE(game.rt().scenes().gotoScene("toys"));
        game.frames(120);
        auto* scene = dynamic_cast<wendlow::ToysScene*>(game.rt().scenes().getScene("toys"));
        ASSERT_NE(scene, nullptr);
        auto room = scene->room();
        ASSERT_NE(room, nullptr);
        ASSERT_EQ(room->hidden().size(), 3u);
        for (const auto& h : room->hidden()) expectQuarterShown(room->item(h.key), seed, h.toy.image());
        // The hint squeezes the first toy where it lies: at its smallest it still shows a quarter.
        room->show_step_hint();
        game.frames(18);  // 300 ms: the squeeze to 0.9
        auto hinted = room->item(room->hidden().front().key);
        ASSERT_NE(hinted, nullptr);
        EXPECT_LT(hinted->xScale, 0.95);
        expectQuarterShown(hinted, seed, "the hinted " + room->hidden().front().toy.image());
        ASSERT_TRUE(game.rt().scenes().gotoScene("playroom"));
        game.frames(120);
    }
}

// Each screen shape by its profile name, the default one called so.
std::string shapeName(const ::testing::TestParamInfo<const char*>& shape) {
    return shape.param == std::string(engine::kDefaultDeviceProfile) ? "default" : shape.param;
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, ToysVisibility,
                         ::testing::Values("android-simulator", "iphone", "ipad"), shapeName);

}  // namespace
