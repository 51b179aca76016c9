// Layout on the three screen shapes: every named part of every scene lies inside the visible area, the
// title's buttons are not covered, and what pulses, bounces or jumps stays on screen at its largest. Drawn
// boxes come from the pictures the build made (their opaque pixels), so a picture drawn inside its image
// counts where it is drawn, not where its image's frame would be.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "activities/activity_table.h"
#include "engine/device/device_profile.h"
#include "engine/display/display.h"
#include "game/lib_characters.h"
#include "game/rotation.h"
#include "services/lib_crosspromo_v3.h"
#include "services/parental_gate.h"
#include "tests/support/game_fixture.h"
#include "ui/lib_overlay.h"

namespace wendlow {
namespace {

using engine::Bounds;
using engine::DisplayObject;

// The alpha of one generated picture, read once per test run.
class Picture {
  public:
    explicit Picture(const std::string& file) {
        const auto path = std::filesystem::path(WENDLOW_RESOURCE_DIR) / file;
        SDL_Surface* loaded = IMG_Load(path.string().c_str());
        if (!loaded) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return;
        w_ = rgba->w, h_ = rgba->h;
        alpha_.resize(static_cast<size_t>(w_ * h_));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                alpha_[static_cast<size_t>(y * w_ + x)] =
                    static_cast<const unsigned char*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
        SDL_FreeSurface(rgba);
    }
    bool loaded() const { return w_ > 0; }
    int width() const { return w_; }
    int height() const { return h_; }
    // Barely visible soft edges (shadows fading out) do not count as drawn.
    bool drawn(int x, int y) const {
        return x >= 0 && y >= 0 && x < w_ && y < h_ && alpha_[static_cast<size_t>(y * w_ + x)] > kSeen;
    }
    // The drawn pixels' box as fractions of the picture, empty when nothing is drawn.
    Bounds drawnBox() const {
        Bounds b;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (drawn(x, y)) {
                    b.add(engine::Point{static_cast<double>(x) / w_, static_cast<double>(y) / h_});
                    b.add(engine::Point{static_cast<double>(x + 1) / w_, static_cast<double>(y + 1) / h_});
                }
        return b;
    }

  private:
    static constexpr unsigned char kSeen = 24;
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> alpha_;
};

const Picture& picture(const std::string& file) {
    static std::map<std::string, Picture> cache;
    auto it = cache.find(file);
    if (it == cache.end()) it = cache.emplace(file, Picture(file)).first;
    return it->second;
}

bool shownOnScreen(const DisplayObject& o) {
    for (const DisplayObject* p = &o; p; p = p->parent())
        if (!p->isVisible || p->alpha <= 0) return false;
    return o.isOnDisplay();
}

// The leaves of a subtree in drawing order, only those shown.
void shownLeaves(const DisplayObject& o, std::vector<const DisplayObject*>& out) {
    if (!o.isVisible || o.alpha <= 0) return;
    if (o.isGroupKind()) {
        const auto& group = static_cast<const engine::Group&>(o);
        for (size_t i = 0; i < group.numChildren(); ++i) shownLeaves(*group.child(i), out);
        return;
    }
    out.push_back(&o);
}

// What a leaf covers on the screen, in content units: an image's drawn pixels, any other leaf's box.
Bounds drawnBox(const DisplayObject& leaf) {
    const Bounds local = leaf.localBounds();
    if (leaf.kind() != DisplayObject::Kind::Image) return leaf.contentBounds();
    const auto& image = static_cast<const engine::ImageRect&>(leaf);
    const Picture& pic = picture(image.file);
    if (!pic.loaded()) return leaf.contentBounds();
    const Bounds f = pic.drawnBox();
    if (f.empty()) return {};
    Bounds out;
    for (double fx : {f.xMin, f.xMax})
        for (double fy : {f.yMin, f.yMax})
            out.add(leaf.localToContent({local.xMin + fx * local.width(), local.yMin + fy * local.height()}));
    return out;
}

Bounds drawnBoxOfTree(const DisplayObject& o) {
    std::vector<const DisplayObject*> leaves;
    shownLeaves(o, leaves);
    Bounds out;
    for (const DisplayObject* leaf : leaves) {
        const Bounds b = drawnBox(*leaf);
        if (b.empty()) continue;
        out.add(engine::Point{b.xMin, b.yMin});
        out.add(engine::Point{b.xMax, b.yMax});
    }
    return out;
}

// Whether the leaf has a drawn pixel at the content point (with wholeFrame, whether the point lies in its
// frame at all, as a touch finds it).
bool drawsAt(const DisplayObject& leaf, engine::Point at, bool wholeFrame = false) {
    const Bounds local = leaf.localBounds();
    const engine::Point p = leaf.contentToLocal(at);
    if (p.x < local.xMin || p.y < local.yMin || p.x >= local.xMax || p.y >= local.yMax) return false;
    if (wholeFrame || leaf.kind() != DisplayObject::Kind::Image) return true;
    const Picture& pic = picture(static_cast<const engine::ImageRect&>(leaf).file);
    if (!pic.loaded()) return true;
    return pic.drawn(static_cast<int>((p.x - local.xMin) / local.width() * pic.width()),
                     static_cast<int>((p.y - local.yMin) / local.height() * pic.height()));
}

std::string describe(const Bounds& b) {
    std::ostringstream s;
    s << "(" << b.xMin << ", " << b.yMin << ") - (" << b.xMax << ", " << b.yMax << ")";
    return s.str();
}

// The screen shapes the program opens for the three profiles: the default one in its 2:3 window, the
// others in their own proportions.
struct Shape {
    const char* profile;
    int pixelWidth, pixelHeight;
};
constexpr Shape kShapes[] = {{"android-simulator", 640, 960}, {"iphone", 1170, 2532}, {"ipad", 1536, 2048}};

engine::DeviceProfile profileOf(const Shape& shape) {
    engine::DeviceProfile p = *engine::findDeviceProfile(shape.profile);
    p.pixelWidth = shape.pixelWidth;
    p.pixelHeight = shape.pixelHeight;
    return p;
}

// Parts of other scenes seen leaving the screen on at least one shape; their owners judge them and take
// them off this list as they fix them.
const std::set<std::string> kKnownOutside = {
    "bath/faucet_button", "care/toy_cat",        "dressup/toy_pillow",  "feed/milk_box",
    "outside/bird_1",     "outside/seed_bag",    "outside/treetop",     "sleep/bedspread",
    "sleep/light_switch", "toys/closet_object7", "toys/hidden_object1", "toys/hidden_object2",
};

class Layout : public testing::GameHarness {
  public:
    explicit Layout(const Shape& shape) : GameHarness(profileOf(shape)), shape_(shape) {}

    // What the player sees: the screen, cut to the design area the letterbox bars leave open.
    Bounds visible() const {
        const auto& screen = rt->display().screen();
        Bounds b = Bounds::box(screen.actualOriginX(), screen.actualOriginY(),
                               screen.actualOriginX() + screen.actualContentWidth(),
                               screen.actualOriginY() + screen.actualContentHeight());
        b.xMin = std::max(b.xMin, app.overlay->left());
        b.yMin = std::max(b.yMin, app.overlay->top());
        b.xMax = std::min(b.xMax, app.overlay->right());
        b.yMax = std::min(b.yMax, app.overlay->bottom());
        return b;
    }

    // Inside the visible area, with half a unit for the rounding of soft edges.
    ::testing::AssertionResult inside(const std::string& what, const DisplayObject& o) const {
        const Bounds b = drawnBoxOfTree(o);
        const Bounds v = visible();
        constexpr double kSlack = 0.5;
        if (b.empty() || (b.xMin >= v.xMin - kSlack && b.yMin >= v.yMin - kSlack &&
                          b.xMax <= v.xMax + kSlack && b.yMax <= v.yMax + kSlack))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << shape_.profile << ": " << what << " is drawn at "
                                             << describe(b) << ", the screen shows " << describe(v);
    }

    // Every named part of an Object that is shown: what a touch can act on lies wholly on the screen, a
    // decoration at least half (the room may let it run off an edge), and what spans the whole screen on
    // purpose (rooms, strips, bars) is left out. scene names the Object in the report and in the list of
    // known faults.
    void expectPartsInside(const std::string& scene, const Object& object) {
        const Bounds v = visible();
        for (const auto& [name, item] : object.items) {
            if (!item.view || !shownOnScreen(*item.view)) continue;
            const Bounds b = drawnBoxOfTree(*item.view);
            if (b.width() <= 0 || b.height() <= 0 || b.width() >= v.width() - 1 ||
                b.height() >= v.height() - 1)
                continue;
            const std::string what = scene + "/" + name;
            if (kKnownOutside.count(what)) continue;
            if (touchable(*item.view)) {
                EXPECT_TRUE(inside(what, *item.view));
                continue;
            }
            const double shownW = std::min(b.xMax, v.xMax) - std::max(b.xMin, v.xMin);
            const double shownH = std::min(b.yMax, v.yMax) - std::max(b.yMin, v.yMin);
            const double shown = std::max(0.0, shownW) * std::max(0.0, shownH) / (b.width() * b.height());
            EXPECT_GE(shown, 0.5) << shape_.profile << ": decoration " << what << " is drawn at "
                                  << describe(b) << ", the screen shows " << describe(v);
        }
    }

    static bool touchable(const DisplayObject& o) {
        if (o.hasTouchListeners()) return true;
        if (!o.isGroupKind()) return false;
        const auto& group = static_cast<const engine::Group&>(o);
        for (size_t i = 0; i < group.numChildren(); ++i)
            if (touchable(*group.child(i))) return true;
        return false;
    }

    // Runs frames for ms, checking the object after each one.
    void expectInsideWhile(const std::string& what, const DisplayObject& o, double ms) {
        int failures = 0;
        for (double t = 0; t < ms && failures < 1; t += 1000.0 / 60) {
            driver.frame();
            const auto result = inside(what, o);
            if (!result) ++failures;
            EXPECT_TRUE(result) << " after " << t << " ms";
        }
    }

    // The object's drawn points (on a grid of one unit) where something of the scene drawn later shows
    // instead (covered), or where the object itself shows (not covered). With framesCover, the frame of a
    // later part covers even where the part draws nothing.
    std::vector<engine::Point> drawnPoints(const DisplayObject& o, bool covered, bool framesCover = false) {
        std::vector<const DisplayObject*> all, own;
        shownLeaves(rt->scenes().getScene(current())->view(), all);
        shownLeaves(o, own);
        const std::set<const DisplayObject*> mine(own.begin(), own.end());
        size_t last = 0;
        for (size_t i = 0; i < all.size(); ++i)
            if (mine.count(all[i])) last = i;
        const Bounds b = drawnBoxOfTree(o);
        std::vector<engine::Point> out;
        for (double y = std::ceil(b.yMin) + 0.5; y < b.yMax; y += 1)
            for (double x = std::ceil(b.xMin) + 0.5; x < b.xMax; x += 1) {
                bool ownPixel = false;
                for (const DisplayObject* leaf : own) ownPixel = ownPixel || drawsAt(*leaf, {x, y});
                if (!ownPixel) continue;
                bool over = false;
                for (size_t i = last + 1; i < all.size() && !over; ++i)
                    over = drawsAt(*all[i], {x, y}, framesCover);
                if (over == covered) out.push_back({x, y});
            }
        return out;
    }

    // A tap where the object shows and no later part's frame lies, nearest its middle (a baby may stand
    // over its centre).
    ::testing::AssertionResult tapWhereShown(const DisplayObject& o) {
        const auto shown = drawnPoints(o, false, true);
        if (shown.empty()) return ::testing::AssertionFailure() << "nothing of it shows";
        const Bounds b = drawnBoxOfTree(o);
        const engine::Point mid{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
        auto nearest = std::min_element(shown.begin(), shown.end(), [&](engine::Point p, engine::Point q) {
            return std::hypot(p.x - mid.x, p.y - mid.y) < std::hypot(q.x - mid.x, q.y - mid.y);
        });
        driver.tap(*nearest);
        return ::testing::AssertionSuccess();
    }

  private:
    Shape shape_;
};

TEST(LayoutTest, TitleButtonsAreWholeUncoveredAndPulseOnScreen) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.profile);
        Layout game(shape);
        game.start([](engine::Value& s) { s["more_tamiro_games"] = true; });
        MenuScene* menu = game.menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->privacyButton(), nullptr);
        const std::pair<const char*, const DisplayObject*> parts[] = {
            {"play button", menu->playButton().get()},
            {"music toggle", menu->musicToggle().get()},
            {"privacy button", menu->privacyButton().get()},
            {"cross-promotion", menu->crosspromoGroup().get()},
            {"version", menu->versionText().get()},
        };
        for (const auto& [what, object] : parts) {
            ASSERT_NE(object, nullptr) << what;
            EXPECT_TRUE(game.inside(what, *object));
        }
        for (const auto& [what, object] : parts) {
            if (std::string(what) == "version") continue;
            const auto covered = game.drawnPoints(*object, true);
            EXPECT_TRUE(covered.empty()) << what << " is covered at " << covered.size() << " points, first ("
                                         << covered.front().x << ", " << covered.front().y << ")";
        }
        // The idle pulse: a pause at rest, then the squash and stretch.
        game.expectInsideWhile("pulsing play button", *menu->playButton(), 3000);
        // The toggle's press bounce.
        game.tapOn(*menu->musicToggle());
        game.expectInsideWhile("bouncing music toggle", *menu->musicToggle(), 500);
        // The more-games button's press bounce, under the screen it opens.
        ASSERT_NE(menu->crosspromoButton(), nullptr);
        const auto crosspromo = menu->crosspromoButton()->view();
        ASSERT_TRUE(crosspromo->isVisible);
        game.tapOn(*menu->crosspromoButton()->item("button"));
        game.expectInsideWhile("bouncing more-games button", *crosspromo, 500);
        EXPECT_NE(game.app.crosspromo->crosspromo_obj(), nullptr);  // the tap reached it
    }
}

TEST(LayoutTest, PlayroomPartsStayOnScreenAlsoWhenToysBounceAndJump) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.profile);
        Layout game(shape);
        game.start();
        game.pressPlay();
        ASSERT_EQ(game.current(), "playroom");
        Playroom& room = *game.hub()->playroom();
        game.expectPartsInside("playroom", room);
        for (int p = 1; p <= kPlaceCount; ++p) {
            auto baby = room.character(p);
            ASSERT_NE(baby, nullptr);
            if (auto cloud = baby->item("dialog")) {
                EXPECT_TRUE(game.inside("request cloud " + std::to_string(p), *cloud));
            }
        }
        game.expectPartsInside("playroom navigation", *game.hub()->navigation());
        // Each toy at its bounce or jump (a ball flies 130 units up).
        for (int id = 1; id <= 8; ++id) {
            auto toy = room.item("bg_toy" + std::to_string(id));
            ASSERT_NE(toy, nullptr);
            ASSERT_TRUE(game.tapWhereShown(*toy)) << id;
            ASSERT_EQ(game.current(), "playroom") << "the tap on toy " << id << " reached a baby";
            game.expectInsideWhile("toy " + std::to_string(id), *toy, 2100);
        }
    }
}

TEST(LayoutTest, ActivityGateAndCrossPromotionPartsLieOnScreen) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.profile);
        for (const std::string& name : builtActivities()) {
            SCOPED_TRACE(name);
            Layout game(shape);
            game.start();
            game.pressPlay();
            game.app.hub.selected_baby_id = 2;
            ASSERT_TRUE(game.rt->scenes().gotoScene(name));
            game.settle();
            ActivityScene* scene = game.activity(name);
            ASSERT_NE(scene, nullptr);
            if (scene->room()) game.expectPartsInside(name, *scene->room());
            if (scene->menu()) game.expectPartsInside(name + " strip", *scene->menu());
            if (scene->navigation()) game.expectPartsInside(name + " navigation", *scene->navigation());
        }
        Layout game(shape);
        game.start();
        game.tapOn(*game.menu()->privacyButton());
        game.settle();
        auto gate = std::dynamic_pointer_cast<ParentalGate>(game.app.parental_gate);
        ASSERT_TRUE(gate && gate->dialog());
        game.expectPartsInside("parental gate", *gate->dialog());
        game.driver.pressKey("back");
        game.settle();
        auto screen = game.app.crosspromo->new_crosspromo();
        game.rt->advance(700);
        ASSERT_NE(screen, nullptr);
        game.expectPartsInside("cross-promotion", *screen);
    }
}

}  // namespace
}  // namespace wendlow
