// Renders small fixed scenes headless and checks chosen pixels: placement by anchors, rotation,
// mirroring, clipping, masks, alpha, blend modes, text placement and the missing-image placeholder.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/random.h"
#include "engine/core/scope.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/input/touch.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"
#include "tests/desktop/test_images.h"
#include "tests/support/temp_dir.h"

namespace {

using desktop::Rgba8;
using engine::Color;

using desktop::testing::writePng;

// The content area 320 x 480 drawn at 1 pixel per unit into a 320 x 480 canvas, so content (x, y) is
// pixel (x, y).
class RenderTest : public ::testing::Test {
  protected:
    RenderTest() : display(dir.path()), canvas(320, 480), renderer(canvas.renderer(), dir.path(), log) {
        display.screen().setPixelSize(320, 480);
        // The system fonts, as the build puts them into the resource folder.
        std::filesystem::copy(std::filesystem::path(WENDLOW_RESOURCE_DIR) / "fonts", dir.path() / "fonts");
        log.setSink([](std::string_view) {});
        log.startCapture();
        // Left half red, right half blue; top row of the right half green: shows orientation.
        writePng(dir.path() / "images/halves.png", 20, 10, [](int x, int y) {
            if (x < 10) return Rgba8{255, 0, 0, 255};
            return y < 5 ? Rgba8{0, 255, 0, 255} : Rgba8{0, 0, 255, 255};
        });
        // A white disc of radius 10 on black, 20 x 20.
        writePng(dir.path() / "images/disc_mask.png", 20, 20, [](int x, int y) {
            double dx = x + 0.5 - 10, dy = y + 0.5 - 10;
            return dx * dx + dy * dy < 81 ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 0, 255};
        });
    }

    Rgba8 at(double x, double y) {
        renderer.draw(display.stage(), display.screen());
        return canvas.pixel(static_cast<int>(x), static_cast<int>(y));
    }

    static ::testing::AssertionResult isColour(Rgba8 got, int r, int g, int b, int tolerance = 6) {
        if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance &&
            std::abs(got.b - b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel is (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), expected ("
               << r << ", " << g << ", " << b << ")";
    }

    wendlow::testing::TempDir dir;
    engine::Log log;
    engine::Display display;
    desktop::OffscreenCanvas canvas;
    desktop::Renderer renderer;
};

TEST_F(RenderTest, AnchorsPlaceTheBoxAroundThePosition) {
    auto centred = display.newRect(50, 50, 20, 20);  // anchor 0.5: 40..60
    centred->fill = Color{1, 0, 0, 1};
    auto topLeft = display.newRect(100, 100, 20, 20);
    topLeft->anchorX = topLeft->anchorY = 0;  // 100..120
    topLeft->fill = Color{0, 1, 0, 1};
    auto bottomRight = display.newRect(200, 200, 20, 20);
    bottomRight->anchorX = bottomRight->anchorY = 1;  // 180..200
    bottomRight->fill = Color{0, 0, 1, 1};

    EXPECT_TRUE(isColour(at(41, 41), 255, 0, 0));
    EXPECT_TRUE(isColour(at(59, 59), 255, 0, 0));
    EXPECT_TRUE(isColour(at(38, 50), 0, 0, 0));
    EXPECT_TRUE(isColour(at(101, 101), 0, 255, 0));
    EXPECT_TRUE(isColour(at(98, 110), 0, 0, 0));
    EXPECT_TRUE(isColour(at(181, 181), 0, 0, 255));
    EXPECT_TRUE(isColour(at(201, 190), 0, 0, 0));
}

// Three 20 x 10 images of 800 bytes of pixels and a record each over a budget of two, drawn by the own blend
// (which reads the texture's own pixels, so holds no more) and by SDL alone.
TEST_F(RenderTest, ImagesNoShownObjectUsesAreReleasedOldestFirstAndDrawTheSameWhenReloaded) {
    const std::vector<std::pair<std::string, Rgba8>> images = {{"images/a.png", {255, 0, 0, 255}},
                                                               {"images/b.png", {0, 255, 0, 255}},
                                                               {"images/c.png", {0, 0, 255, 255}}};
    for (const auto& [file, colour] : images)
        writePng(dir.path() / file, 20, 10, [c = colour](int, int) { return c; });
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "own blend" : "SDL");
        desktop::OffscreenCanvas small(320, 480);
        desktop::RendererOptions options;
        options.softwareTarget = own ? small.surface() : nullptr;
        constexpr size_t kImageBytes = 800 + desktop::kTextureRecordBytes;
        options.imageBudgetBytes = 2 * kImageBytes;
        desktop::Renderer r(small.renderer(), dir.path(), log, options);
        const desktop::TextureCache& cache = r.textures();
        std::vector<std::shared_ptr<engine::ImageRect>> shown;
        auto show = [&](const std::vector<bool>& visible) {
            for (size_t i = 0; i < shown.size(); ++i) shown[i]->isVisible = visible[i];
            r.draw(display.stage(), display.screen());
        };
        for (size_t i = 0; i < images.size(); ++i) {
            shown.push_back(display.newImageRect(images[i].first, 20, 10));
            shown.back()->x = 20 + 40 * static_cast<double>(i), shown.back()->y = 20;  // 10..30 x 15..25
        }
        auto drawnAt = [&](size_t i) { return small.pixel(20 + 40 * static_cast<int>(i), 20); };

        // Over budget, but every image is shown: none is released.
        show({true, true, true});
        for (const auto& [file, colour] : images) EXPECT_TRUE(cache.holds(file)) << file;
        EXPECT_EQ(cache.heldBytes(), 3 * kImageBytes);

        // a no longer shown: released.
        show({false, true, true});
        EXPECT_FALSE(cache.holds("images/a.png"));
        EXPECT_LE(cache.heldBytes(), cache.budgetBytes());

        // a shown again loads and draws as before; b, unused longest, goes.
        show({true, false, true});
        EXPECT_TRUE(isColour(drawnAt(0), 255, 0, 0, 0));
        EXPECT_FALSE(cache.holds("images/b.png"));
        EXPECT_TRUE(cache.holds("images/c.png"));

        // Within budget, an unused image stays.
        show({true, false, false});
        EXPECT_TRUE(cache.holds("images/c.png"));
        EXPECT_TRUE(isColour(drawnAt(0), 255, 0, 0, 0));
        EXPECT_TRUE(isColour(drawnAt(2), 0, 0, 0, 0));
        for (auto& o : shown) o->removeSelf();
    }
}

// On the headless target a masked object is drawn on a canvas of its own, with textures of its own: what
// it shows counts in what the renderer holds, as the memory checks read it.
TEST_F(RenderTest, ImagesShownInsideAMaskCountInWhatTheRendererHolds) {
    writePng(dir.path() / "images/e.png", 20, 10, [](int, int) { return Rgba8{0, 0, 255, 255}; });
    desktop::OffscreenCanvas small(320, 480);
    desktop::RendererOptions options;
    options.softwareTarget = small.surface();
    desktop::Renderer r(small.renderer(), dir.path(), log, options);
    auto masked = display.newImageRect("images/e.png", 20, 10);
    masked->x = 100, masked->y = 100;
    masked->mask = engine::Mask{"images/disc_mask.png", 20, 20};
    r.draw(display.stage(), display.screen());
    EXPECT_TRUE(isColour(small.pixel(100, 100), 0, 0, 255, 0));
    EXPECT_FALSE(r.textures().holds("images/e.png"));
    EXPECT_EQ(r.heldImageBytes(), r.textures().heldBytes() + 800 + desktop::kTextureRecordBytes);
    masked->removeSelf();
}

// A scaled copy's stretched pixels count against the budget and go first; one too large to keep is
// stretched by SDL at each draw instead. Each draws the same either way.
TEST_F(RenderTest, StretchedCopiesAreHeldWithinTheBudgetAndReleasedFirst) {
    writePng(dir.path() / "images/d.png", 10, 5, [](int, int) { return Rgba8{255, 0, 0, 255}; });
    for (const char* file : {"images/a.png", "images/b.png", "images/c.png"})
        writePng(dir.path() / file, 20, 10, [](int, int) { return Rgba8{0, 0, 255, 255}; });
    desktop::OffscreenCanvas small(320, 480);
    desktop::RendererOptions options;
    options.softwareTarget = small.surface();
    // Room for d's image and the three others, not also for d's stretch; a kept stretch at most a quarter.
    constexpr size_t kRecord = desktop::kTextureRecordBytes;
    options.imageBudgetBytes = (200 + kRecord) + 3 * (800 + kRecord) + 100;
    ASSERT_GT(options.imageBudgetBytes / 4, 420u);
    ASSERT_LT(options.imageBudgetBytes / 4, 1800u);
    desktop::Renderer r(small.renderer(), dir.path(), log, options);
    const desktop::TextureCache& cache = r.textures();
    auto kept = display.newImageRect("images/d.png", 10, 5);  // 15 x 7 pixels, 420 bytes
    kept->x = 200, kept->y = 100, kept->xScale = kept->yScale = 1.5;
    auto large = display.newImageRect("images/d.png", 10, 5);  // 30 x 15 pixels, 1800 bytes
    large->x = 260, large->y = 100, large->xScale = large->yScale = 3;
    r.draw(display.stage(), display.screen());
    EXPECT_EQ(cache.stretchedCount(), 1u);
    EXPECT_EQ(cache.heldBytes(), 200 + kRecord + 420);
    EXPECT_TRUE(isColour(small.pixel(200, 100), 255, 0, 0, 0));
    EXPECT_TRUE(isColour(small.pixel(272, 105), 255, 0, 0, 0));

    // Other images take the room: the stretch, drawn as long ago as its image, goes first.
    kept->isVisible = large->isVisible = false;
    std::vector<std::shared_ptr<engine::ImageRect>> others;
    for (const char* file : {"images/a.png", "images/b.png", "images/c.png"})
        others.push_back(display.newImageRect(file, 20, 10));
    r.draw(display.stage(), display.screen());
    EXPECT_EQ(cache.stretchedCount(), 0u);
    EXPECT_TRUE(cache.holds("images/d.png"));

    for (auto& o : others) o->removeSelf();
    kept->isVisible = true;
    r.draw(display.stage(), display.screen());
    EXPECT_EQ(cache.stretchedCount(), 1u);
    EXPECT_TRUE(isColour(small.pixel(200, 100), 255, 0, 0, 0));
    EXPECT_TRUE(isColour(small.pixel(208, 100), 0, 0, 0, 0));
}

TEST_F(RenderTest, ImagesRotateAndMirror) {
    // Plain: red on the left, blue on the right, green top-right.
    auto plain = display.newImageRect("images/halves.png", 40, 20);
    plain->x = 60, plain->y = 40;  // 40..80 x 30..50
    EXPECT_TRUE(isColour(at(45, 45), 255, 0, 0));
    EXPECT_TRUE(isColour(at(75, 45), 0, 0, 255));
    EXPECT_TRUE(isColour(at(75, 33), 0, 255, 0));

    // Mirrored in x: red on the right.
    auto mirrored = display.newImageRect("images/halves.png", 40, 20);
    mirrored->x = 60, mirrored->y = 100, mirrored->xScale = -1;
    EXPECT_TRUE(isColour(at(75, 105), 255, 0, 0));
    EXPECT_TRUE(isColour(at(45, 105), 0, 0, 255));
    EXPECT_TRUE(isColour(at(45, 93), 0, 255, 0));

    // Mirrored in y: green at the bottom right.
    auto flipped = display.newImageRect("images/halves.png", 40, 20);
    flipped->x = 60, flipped->y = 160, flipped->yScale = -1;
    EXPECT_TRUE(isColour(at(75, 167), 0, 255, 0));
    EXPECT_TRUE(isColour(at(75, 153), 0, 0, 255));

    // Rotated 90 degrees clockwise (y grows downwards): the left half ends up on top.
    auto rotated = display.newImageRect("images/halves.png", 40, 20);
    rotated->x = 200, rotated->y = 100, rotated->rotation = 90;  // 190..210 x 80..120
    EXPECT_TRUE(isColour(at(200, 85), 255, 0, 0));
    EXPECT_TRUE(isColour(at(195, 115), 0, 0, 255));
    EXPECT_TRUE(isColour(at(207, 115), 0, 255, 0));  // the image's top edge now faces right
    EXPECT_TRUE(isColour(at(215, 100), 0, 0, 0));
}

// An unscaled copy is as wide and as tall as its image wherever it stands, also at positions whose
// corners do not round to float the same way (around 100.3 and across 128).
TEST_F(RenderTest, UnscaledCopiesKeepTheirWholePixelSize) {
    writePng(dir.path() / "images/white16.png", 16, 16, [](int, int) { return Rgba8{255, 255, 255, 255}; });
    auto image = display.newImageRect("images/white16.png", 16, 16);
    image->anchorX = image->anchorY = 0;
    std::vector<std::string> wrong;
    for (double x0 : {3.0, 100.0, 120.0, 250.0}) {
        for (int k = 0; k < 100; ++k) {
            const double x = x0 + k * 0.1, y = 200 + k * 0.13;
            image->x = x, image->y = y;
            at(0, 0);
            int width = 0, height = 0;
            for (int px = 0; px < 320; ++px) width += canvas.pixel(px, static_cast<int>(y) + 8).r > 128;
            for (int py = 0; py < 480; ++py) height += canvas.pixel(static_cast<int>(x) + 8, py).r > 128;
            if (width != 16 || height != 16)
                wrong.push_back(std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(width) +
                                " x " + std::to_string(height));
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " copies drawn at another size, first " << wrong.front();
}

TEST_F(RenderTest, NestedGroupsComposeTransformsAndAlpha) {
    auto group = display.newGroup();
    group->x = 160, group->y = 240, group->rotation = 180, group->alpha = 0.5;
    auto r = display.newRect(50, 0, 20, 20, group.get());  // content centre (110, 240) after the turn
    r->fill = Color{1, 1, 1, 1};
    EXPECT_TRUE(isColour(at(110, 240), 128, 128, 128, 8));
    EXPECT_TRUE(isColour(at(210, 240), 0, 0, 0));

    group->isVisible = false;
    EXPECT_TRUE(isColour(at(110, 240), 0, 0, 0));
}

TEST_F(RenderTest, ContainersClipTheirChildren) {
    auto box = display.newContainer(40, 40);  // 60..100 x 60..100
    box->x = 80, box->y = 80;
    auto wide = display.newRect(0, 0, 200, 10, box.get());
    wide->fill = Color{0, 1, 0, 1};
    EXPECT_TRUE(isColour(at(80, 80), 0, 255, 0));
    EXPECT_TRUE(isColour(at(62, 80), 0, 255, 0));
    EXPECT_TRUE(isColour(at(57, 80), 0, 0, 0));
    EXPECT_TRUE(isColour(at(103, 80), 0, 0, 0));

    // A nested container only narrows the clip.
    auto inner = display.newContainer(100, 10, box.get());
    auto red = display.newRect(0, 0, 200, 10, inner.get());
    red->fill = Color{1, 0, 0, 1};
    EXPECT_TRUE(isColour(at(65, 80), 255, 0, 0));
    EXPECT_TRUE(isColour(at(55, 80), 0, 0, 0));
}

TEST_F(RenderTest, MasksShowOnlyWhereTheMaskIsWhite) {
    auto r = display.newRect(100, 100, 60, 60);
    r->fill = Color{1, 1, 0, 1};
    r->mask = engine::Mask{"images/disc_mask.png", 20, 20};  // a disc of radius 9 around (100, 100)
    EXPECT_TRUE(isColour(at(100, 100), 255, 255, 0));
    EXPECT_TRUE(isColour(at(106, 100), 255, 255, 0));
    EXPECT_TRUE(isColour(at(112, 100), 0, 0, 0));  // inside the rect, outside the disc
    EXPECT_TRUE(isColour(at(125, 125), 0, 0, 0));  // outside the mask image: hidden

    // The mask moves and scales on its own.
    r->mask->x = 15;
    r->mask->xScale = r->mask->yScale = 2;  // radius 18 around (115, 100)
    EXPECT_TRUE(isColour(at(100, 100), 255, 255, 0));
    EXPECT_TRUE(isColour(at(128, 100), 255, 255, 0));
    EXPECT_TRUE(isColour(at(115, 122), 0, 0, 0));
    EXPECT_TRUE(isColour(at(94, 100), 0, 0, 0));
}

TEST_F(RenderTest, MasksOnGroupsFollowTheGroupTransform) {
    auto g = display.newGroup();
    g->x = 200, g->y = 300, g->xScale = g->yScale = 2;
    auto r = display.newRect(0, 0, 40, 40, g.get());
    r->fill = Color{0, 1, 1, 1};
    g->mask = engine::Mask{"images/disc_mask.png", 20, 20};  // radius 9 units = 18 pixels
    EXPECT_TRUE(isColour(at(200, 300), 0, 255, 255));
    EXPECT_TRUE(isColour(at(214, 300), 0, 255, 255));
    EXPECT_TRUE(isColour(at(222, 300), 0, 0, 0));
}

TEST_F(RenderTest, TintAlphaAndBlendModes) {
    auto base = display.newRect(160, 100, 200, 40);
    base->fill = Color{0.5, 0.5, 0.5, 1};
    auto tinted = display.newImageRect("images/halves.png", 40, 20);
    tinted->x = 100, tinted->y = 100, tinted->fill = Color{1, 0, 0, 1};  // blue half tinted red: black
    EXPECT_TRUE(isColour(at(90, 100), 255, 0, 0));
    EXPECT_TRUE(isColour(at(110, 105), 0, 0, 0));

    auto add = display.newRect(160, 100, 10, 10);
    add->fill = Color{0.25, 0, 0, 1};
    add->blendMode = engine::BlendMode::Add;
    EXPECT_TRUE(isColour(at(160, 100), 128 + 64, 128, 128, 8));

    auto mul = display.newRect(200, 100, 10, 10);
    mul->fill = Color{1, 0.5, 0, 1};
    mul->blendMode = engine::BlendMode::Multiply;
    EXPECT_TRUE(isColour(at(200, 100), 128, 64, 0, 8));

    auto half = display.newRect(240, 100, 10, 10);
    half->fill = Color{1, 1, 1, 1};
    half->alpha = 0.5;
    EXPECT_TRUE(isColour(at(240, 100), 191, 191, 191, 8));
}

TEST_F(RenderTest, CirclesAndLines) {
    auto c = display.newCircle(100, 300, 20);
    c->fill = Color{1, 0, 0, 1};
    c->strokeWidth = 4;
    c->strokeColor = Color{0, 0, 1, 1};
    EXPECT_TRUE(isColour(at(100, 300), 255, 0, 0));
    EXPECT_TRUE(isColour(at(100 + 20, 300), 0, 0, 255));     // on the rim
    EXPECT_TRUE(isColour(at(100 + 17, 300 + 17), 0, 0, 0));  // corner of the box, off the disc

    auto line = display.newLine({{200, 300}, {260, 300}, {260, 360}});
    line->strokeWidth = 4;
    line->fill = Color{0, 1, 0, 1};
    EXPECT_TRUE(isColour(at(230, 300), 0, 255, 0));
    EXPECT_TRUE(isColour(at(260, 330), 0, 255, 0));
    EXPECT_TRUE(isColour(at(230, 310), 0, 0, 0));
}

TEST_F(RenderTest, SpritesShowTheirCurrentFrame) {
    auto sheet = display.newImageSheet("images/halves.png", {{0, 0, 10, 10}, {10, 0, 10, 10}});
    auto sprite = display.newSprite(sheet, {});
    sprite->x = 100, sprite->y = 100;
    EXPECT_TRUE(isColour(at(100, 100), 255, 0, 0));
    sprite->setFrame(2);
    EXPECT_TRUE(isColour(at(100, 97), 0, 255, 0));
    EXPECT_TRUE(isColour(at(100, 103), 0, 0, 255));
    EXPECT_TRUE(isColour(at(107, 100), 0, 0, 0));
}

TEST_F(RenderTest, ImageFillsRepeatFromTheRectCentre) {
    auto r = display.newRect(160, 400, 80, 20);
    r->imageFill = engine::ImageFill{"images/halves.png", 20, 10};  // tiles centred on (160, 400)
    EXPECT_TRUE(isColour(at(155, 402), 255, 0, 0));
    EXPECT_TRUE(isColour(at(165, 402), 0, 0, 255));
    EXPECT_TRUE(isColour(at(165, 397), 0, 255, 0));
    EXPECT_TRUE(isColour(at(175, 402), 255, 0, 0));  // the next tile
    EXPECT_TRUE(isColour(at(165, 392), 0, 0, 255));  // the tile above, cut at the rect's edge
    EXPECT_TRUE(isColour(at(165, 388), 0, 0, 0));
    EXPECT_TRUE(isColour(at(203, 402), 0, 0, 0));
}

TEST_F(RenderTest, RotatedContainersClipToTheirAxisAlignedBox) {
    auto box = display.newContainer(40, 40);
    box->x = 100, box->y = 100, box->rotation = 45;  // its pixel box: 100 +- 28.3
    auto wide = display.newRect(0, 0, 200, 200, box.get());
    wide->rotation = -45;  // back to upright in content space
    wide->fill = Color{1, 1, 1, 1};
    EXPECT_TRUE(isColour(at(126, 100), 255, 255, 255));
    EXPECT_TRUE(isColour(at(125, 125), 255, 255, 255));
    EXPECT_TRUE(isColour(at(131, 100), 0, 0, 0));
}

TEST_F(RenderTest, ParticlesDrawInTheirEmittersPlacementSpace) {
    engine::Guard guard(log);
    engine::Random random(1);
    engine::Scopes scopes;
    engine::VirtualClock clock;
    engine::TouchSystem touch(display.stage(), guard, clock, scopes);
    engine::Particles particles(display, touch, guard, random, scopes);
    engine::ParticleTypeSettings still;
    still.images = {"images/halves.png"};
    still.imageWidth = 40, still.imageHeight = 20;
    still.lifeMs = 10000;
    particles.newType("still", still, engine::kNoOwner);
    auto group = display.newGroup();
    group->x = 100, group->y = 50;
    auto emitter = particles.newEmitter("spot", 60, 150, 0, false, false, engine::kNoOwner,
                                        group.get());  // content (160, 200)
    ASSERT_TRUE(particles.attach("still", "spot", 1, 0, 0));
    ASSERT_TRUE(particles.start("spot", true));
    particles.update(16);
    ASSERT_EQ(emitter->liveParticles(), 1u);
    EXPECT_TRUE(isColour(at(150, 205), 255, 0, 0));
    EXPECT_TRUE(isColour(at(170, 205), 0, 0, 255));
    EXPECT_TRUE(isColour(at(185, 205), 0, 0, 0));
    // Moving the emitter leaves the particle where it was born.
    emitter->x += 50;
    EXPECT_TRUE(isColour(at(150, 205), 255, 0, 0));
}

// Where the lit pixels of a region are: their box, or empty when none.
struct Ink {
    int xMin = 100000, yMin = 100000, xMax = -1, yMax = -1;
    bool any() const { return xMax >= 0; }
};

class TextPlacementTest : public RenderTest {
  protected:
    Ink inkIn(int x0, int y0, int x1, int y1) {
        renderer.draw(display.stage(), display.screen());
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (canvas.pixel(x, y).r > 128) {
                    ink.xMin = std::min(ink.xMin, x), ink.xMax = std::max(ink.xMax, x);
                    ink.yMin = std::min(ink.yMin, y), ink.yMax = std::max(ink.yMax, y);
                }
        return ink;
    }
};

TEST_F(TextPlacementTest, TextSitsInItsBoxByAnchorAndAlignment) {
    auto t = display.newText("WWW", 160, 100, engine::FontSpec::system(), 20);
    Ink ink = inkIn(0, 60, 320, 140);
    ASSERT_TRUE(ink.any());
    double left = 160 - t->width() / 2, right = 160 + t->width() / 2;
    EXPECT_NEAR(ink.xMin, left, 3);
    EXPECT_NEAR(ink.xMax, right, 3);
    EXPECT_GE(ink.yMin, 100 - t->height() / 2 - 1);
    EXPECT_LE(ink.yMax, 100 + t->height() / 2 + 1);

    // Anchored at its left edge, the text starts at x.
    t->anchorX = 0;
    ink = inkIn(0, 60, 320, 140);
    EXPECT_NEAR(ink.xMin, 160, 3);
}

TEST_F(TextPlacementTest, WrappedLinesAlignWithinTheWrapWidth) {
    auto t = display.newText("WW WW WW", 160, 200, engine::FontSpec::system(), 20, nullptr, 100,
                             engine::TextAlign::Right);
    ASSERT_GE(t->layout().lines.size(), 2u);
    Ink ink = inkIn(0, 140, 320, 260);
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR(ink.xMax, 210, 3);                           // right edge of the 100-wide box centred on 160
    EXPECT_GT(ink.yMax - ink.yMin, t->layout().lineHeight);  // more than one line of ink

    t->align = engine::TextAlign::Left;
    ink = inkIn(0, 140, 320, 260);
    EXPECT_NEAR(ink.xMin, 110, 3);
}

TEST_F(RenderTest, MissingImageDrawsAPlaceholderAndLogsOnce) {
    auto img = display.newImageRect("images/nowhere.png", 80, 40);
    img->x = 160, img->y = 240;
    Rgba8 corner = at(125, 225);
    EXPECT_GT(corner.r, 150);
    EXPECT_GT(corner.b, 100);
    EXPECT_LT(corner.g, 100);
    at(125, 225);
    int lines = 0;
    for (const auto& line : log.captured())
        if (line.find("images/nowhere.png") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(isColour(at(100, 240), 0, 0, 0));  // no bigger than its drawn size
}

TEST_F(RenderTest, LetterboxedContentIsCentredInAWiderTarget) {
    desktop::OffscreenCanvas wide(480, 480);  // 1 pixel per unit, 80 pixels of room on each side
    desktop::Renderer r(wide.renderer(), dir.path(), log);
    display.screen().setPixelSize(480, 480);
    auto rect = display.newRect(0, 240, 10, 10);
    rect->anchorX = 0;
    rect->fill = Color{1, 1, 1, 1};
    r.draw(display.stage(), display.screen());
    Rgba8 p = wide.pixel(85, 240);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(wide.pixel(75, 240).r, 0);
}

}  // namespace
