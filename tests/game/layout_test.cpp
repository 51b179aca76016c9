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
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "activities/activity_table.h"
#include "engine/device/device_profile.h"
#include "engine/display/display.h"
#include "engine/display/sprite.h"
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
    // The drawn pixels' box as fractions of the region (by default the whole picture, else a box of
    // pixels such as one frame of a sheet), empty when nothing is drawn.
    Bounds drawnBox() const { return drawnBox(Bounds::box(0, 0, w_, h_)); }
    Bounds drawnBox(const Bounds& region) const {
        Bounds b;
        const int x0 = static_cast<int>(region.xMin), y0 = static_cast<int>(region.yMin);
        const int x1 = static_cast<int>(region.xMax), y1 = static_cast<int>(region.yMax);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (drawn(x, y)) {
                    b.add(engine::Point{(x - region.xMin) / region.width(),
                                        (y - region.yMin) / region.height()});
                    b.add(engine::Point{(x + 1 - region.xMin) / region.width(),
                                        (y + 1 - region.yMin) / region.height()});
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

// The drawn pixels' box of a leaf as fractions of its frame: an image's whole picture, a sprite's current
// frame of its sheet; nullopt for other leaves (their whole box counts).
std::optional<Bounds> drawnFraction(const DisplayObject& leaf) {
    if (leaf.kind() == DisplayObject::Kind::Image) {
        const Picture& pic = picture(static_cast<const engine::ImageRect&>(leaf).file);
        if (pic.loaded()) return pic.drawnBox();
    }
    if (leaf.kind() == DisplayObject::Kind::Sprite) {
        const auto& sprite = static_cast<const engine::Sprite&>(leaf);
        const engine::ImageSheet& sheet = sprite.sheet();
        const Picture& pic = picture(sheet.file);
        const int index = sprite.sheetFrameIndex();
        if (pic.loaded() && sheet.sheetWidth > 0 && sheet.sheetHeight > 0 && index >= 1 &&
            index <= static_cast<int>(sheet.frames.size())) {
            const engine::SheetFrame& f = sheet.frames[static_cast<size_t>(index - 1)];
            const double sx = pic.width() / sheet.sheetWidth, sy = pic.height() / sheet.sheetHeight;
            return pic.drawnBox(Bounds::box(f.x * sx, f.y * sy, (f.x + f.width) * sx, (f.y + f.height) * sy));
        }
    }
    return std::nullopt;
}

// What a leaf covers on the screen, in content units.
Bounds drawnBox(const DisplayObject& leaf) {
    const auto f = drawnFraction(leaf);
    if (!f) return leaf.contentBounds();
    if (f->empty()) return {};
    const Bounds local = leaf.localBounds();
    Bounds out;
    for (double fx : {f->xMin, f->xMax})
        for (double fy : {f->yMin, f->yMax})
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

// Screen edges, as a set of bits.
enum Edge : unsigned { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

// Parts the rooms place across a screen edge on purpose: the edges each may cross, and how much of its
// drawn box must still show (on the screen, or with judgedOnRoom inside the 360 x 570 room picture that
// the widest screens show whole). A name ending in '*' stands for every part it begins.
struct EdgeCrossing {
    const char* part;
    unsigned edges;
    double minShown;
    bool judgedOnRoom;
};
constexpr EdgeCrossing kEdgeCrossings[] = {
    // Pulled down below the cot until the child pulls it up over the baby.
    {"sleep/bedspread", kBottom, 0.5, false},
    // The pull cord hangs from the ceiling above the screen; its grip is what the child pulls.
    {"sleep/light_switch", kTop, 0.5, false},
    // The tree's crown grows out of the top of the playground.
    {"outside/treetop", kTop, 0.5, false},
    // Hiding points near the side walls: a sought toy must show a quarter of itself (the toy search's
    // visibility test counts its pixels).
    {"toys/hidden_object*", kLeft | kRight, 0.25, false},
    // The shelves run the room's whole width; the outer slots show whole only on the widest screens.
    {"toys/closet_object*", kLeft | kRight, 0.5, true},
};

const EdgeCrossing* edgeCrossing(const std::string& what) {
    for (const EdgeCrossing& c : kEdgeCrossings) {
        const std::string part = c.part;
        if (part.back() == '*' ? what.rfind(part.substr(0, part.size() - 1), 0) == 0 : what == part)
            return &c;
    }
    return nullptr;
}

// The share of box b that lies inside area a.
double shownShare(const Bounds& b, const Bounds& a) {
    const double w = std::min(b.xMax, a.xMax) - std::max(b.xMin, a.xMin);
    const double h = std::min(b.yMax, a.yMax) - std::max(b.yMin, a.yMin);
    return std::max(0.0, w) * std::max(0.0, h) / (b.width() * b.height());
}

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
            if (const EdgeCrossing* crossing = edgeCrossing(what)) {
                expectCrossesOnly(what, b, *crossing);
                continue;
            }
            if (touchable(*item.view)) {
                EXPECT_TRUE(inside(what, *item.view));
                continue;
            }
            EXPECT_GE(shownShare(b, v), 0.5) << shape_.profile << ": decoration " << what << " is drawn at "
                                             << describe(b) << ", the screen shows " << describe(v);
        }
    }

    // A part placed across some edges: inside the others, and enough of it shown.
    void expectCrossesOnly(const std::string& what, const Bounds& b, const EdgeCrossing& crossing) const {
        const Bounds v = visible();
        constexpr double kSlack = 0.5;
        const std::pair<Edge, bool> kept[] = {{kLeft, b.xMin >= v.xMin - kSlack},
                                              {kTop, b.yMin >= v.yMin - kSlack},
                                              {kRight, b.xMax <= v.xMax + kSlack},
                                              {kBottom, b.yMax <= v.yMax + kSlack}};
        for (const auto& [edge, inside] : kept)
            EXPECT_TRUE(inside || (crossing.edges & edge))
                << shape_.profile << ": " << what << " is drawn at " << describe(b) << " across edge " << edge
                << " of " << describe(v);
        const auto& screen = rt->display().screen();
        const double cx = screen.contentWidth() / 2, cy = screen.contentHeight() / 2;
        const Bounds area = crossing.judgedOnRoom ? Bounds::box(cx - 180, cy - 285, cx + 180, cy + 285) : v;
        EXPECT_GE(shownShare(b, area), crossing.minShown)
            << shape_.profile << ": " << what << " is drawn at " << describe(b) << ", the area shows "
            << describe(area);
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
        for (const std::string& name : activityNames()) {
            SCOPED_TRACE(name);
            Layout game(shape);
            game.start();
            game.pressPlay();
            game.app.hub.selected_baby_id = 2;
            ASSERT_TRUE(game.rt->scenes().gotoScene(name));
            game.settle();
            // Some parts slide in after the scene opens (the milk box, the seed bag): judge the room
            // once they are in place.
            game.rt->advance(2000);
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
        gate->dialog()->destroy();  // the cross-promotion screen never opens over an open gate
        game.settle();
        auto screen = game.app.crosspromo->new_crosspromo();
        game.rt->advance(700);
        ASSERT_NE(screen, nullptr);
        game.expectPartsInside("cross-promotion", *screen);
    }
}

}  // namespace
}  // namespace wendlow
