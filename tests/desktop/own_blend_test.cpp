// The headless target's own blend against SDL's: the same drawing with image copies blended by our loops
// and with every copy left to SDL gives the same pixels, each channel within one level, for every blend
// mode, alpha and tint, copies cut at each edge of the target and of a container, and every scene of the
// game as it is shown.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/gate.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "desktop/software_blend.h"
#include "engine/display/display.h"
#include "engine/scene/scene_manager.h"
#include "game/rotation.h"
#include "tests/desktop/headless_game.h"
#include "tests/desktop/test_images.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::BlendMode;
using engine::Color;

// The whole target as RGBA bytes.
std::vector<unsigned char> pixelsOf(SDL_Renderer* renderer, int w, int h) {
    std::vector<unsigned char> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4), 0);
    return out;
}

// The largest channel difference and where it is.
struct Difference {
    int most = 0, x = 0, y = 0;
    int ours = 0, theirs = 0;  // the channel there
};

Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int w) {
    Difference d;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int diff = std::abs(a[i] - b[i]);
        if (diff > d.most) d = {diff, static_cast<int>(i / 4) % w, static_cast<int>(i / 4) / w, a[i], b[i]};
    }
    return d;
}

using desktop::testing::writePng;

// The loops alone against SDL's blitter on random pixels, the target's alpha included (the renderer's
// target is opaque, a surface need not be): exactly SDL's values.
TEST(OwnBlendLoops, GiveSdlsBlitForEveryModeModulationAndChannelOrder) {
    std::mt19937 random(3);
    struct Mode {
        SDL_BlendMode sdl;
        desktop::SoftwareBlend ours;
    };
    const Mode modes[] = {{SDL_BLENDMODE_BLEND, desktop::SoftwareBlend::Normal},
                          {SDL_BLENDMODE_ADD, desktop::SoftwareBlend::Add},
                          {SDL_BLENDMODE_MUL, desktop::SoftwareBlend::Multiply}};
    const desktop::Modulation modulations[] = {
        {255, 255, 255, 255}, {255, 255, 255, 128}, {200, 90, 30, 255}, {200, 90, 30, 37}};
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888})
        for (const Mode& mode : modes)
            for (const desktop::Modulation& m : modulations) {
                SCOPED_TRACE(::testing::Message() << SDL_GetPixelFormatName(format) << ", mode " << mode.sdl
                                                  << ", modulation " << int(m.r) << " " << int(m.a));
                SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, format);
                SDL_Surface* kept = nullptr;
                SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
                std::vector<uint32_t> ours(40 * 40);
                for (int i = 0; i < 16 * 16; ++i) static_cast<uint32_t*>(image->pixels)[i] = random();
                for (uint32_t& p : ours) p = random();
                std::copy(ours.begin(), ours.end(), static_cast<uint32_t*>(theirs->pixels));
                kept = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_SetSurfaceColorMod(image, m.r, m.g, m.b);
                SDL_SetSurfaceAlphaMod(image, m.a);
                SDL_SetSurfaceBlendMode(image, mode.sdl);
                SDL_Rect at{-3, 30, 16, 16};  // cut at the left and the bottom
                SDL_BlitSurface(image, nullptr, theirs, &at);
                desktop::blendCopy({static_cast<uint32_t*>(kept->pixels), 16, 16, kept->pitch / 4},
                                   {{0, 0, 16, 16}, {-3, 30}, m}, mode.ours,
                                   *desktop::plainBlendRuleFor(format), {ours.data(), 40, 40, 40},
                                   {0, 0, 40, 40});
                int mismatched = 0;
                for (int i = 0; i < 40 * 40; ++i)
                    mismatched += ours[i] != static_cast<uint32_t*>(theirs->pixels)[i];
                EXPECT_EQ(mismatched, 0);
                SDL_FreeSurface(image);
                SDL_FreeSurface(kept);
                SDL_FreeSurface(theirs);
            }
}

// One display drawn twice at 1 pixel per unit: into a target with our blend and into one with SDL's.
class OwnBlend : public ::testing::Test {
  protected:
    static constexpr int kW = 320, kH = 480;  // the content area, 1 pixel per unit

    OwnBlend()
        : display(dir.path()),
          own(kW, kH),
          sdl(kW, kH),
          ownRenderer(own.renderer(), dir.path(), log, {own.surface()}),
          sdlRenderer(sdl.renderer(), dir.path(), log, {sdl.surface(), true}) {
        display.screen().setPixelSize(kW, kH);
        log.setSink([](std::string_view) {});
        // Colours and alpha running through their whole range; once in the channel order of the target
        // (a 32-bit bitmap loads as ARGB) and once in another (PNG loads as RGBA), which SDL blends apart.
        auto sprite = [](int x, int y) {
            return desktop::Rgba8{static_cast<uint8_t>(17 * x), static_cast<uint8_t>(255 - 13 * y),
                                  static_cast<uint8_t>(40 + 9 * (x + y)), static_cast<uint8_t>(x * 16 + y)};
        };
        writePng(dir.path() / "sprite.png", 16, 16, sprite);
        SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                desktop::Rgba8 c = sprite(x, y);
                static_cast<uint32_t*>(bmp->pixels)[y * bmp->pitch / 4 + x] =
                    SDL_MapRGBA(bmp->format, c.r, c.g, c.b, c.a);
            }
        SDL_SaveBMP(bmp, (dir.path() / "sprite.bmp").string().c_str());
        SDL_FreeSurface(bmp);
        writePng(dir.path() / "ground.png", kW, kH, [](int x, int y) {
            return desktop::Rgba8{static_cast<uint8_t>(x * 255 / kW), static_cast<uint8_t>(y * 255 / kH),
                                  static_cast<uint8_t>((x * y) % 256), 255};
        });
        auto ground = display.newImageRect("ground.png", kW, kH);
        ground->x = kW / 2.0, ground->y = kH / 2.0;
    }

    // Draws both; the largest difference.
    Difference drawBoth() {
        ownRenderer.draw(display.stage(), display.screen());
        sdlRenderer.draw(display.stage(), display.screen());
        return compare(pixelsOf(own.renderer(), kW, kH), pixelsOf(sdl.renderer(), kW, kH), kW);
    }

    wendlow::testing::TempDir dir;
    engine::Log log;
    engine::Display display;
    desktop::OffscreenCanvas own, sdl;
    desktop::Renderer ownRenderer, sdlRenderer;
};

TEST_F(OwnBlend, MatchesSdlForEveryModeAlphaTintAndEdge) {
    // Top-left corners: inside, across each edge of the target, wholly outside; then inside a container
    // that cuts them at each of its edges.
    const std::vector<std::pair<double, double>> places = {
        {40, 24}, {-7, 10}, {312, 30}, {20, -9}, {60, 473}, {-30, 5}, {330, 20}, {30, -40}, {50, 490}};
    struct Look {
        BlendMode mode;
        double alpha;
        Color tint;
    };
    std::vector<Look> looks;
    for (BlendMode mode : {BlendMode::Normal, BlendMode::Add, BlendMode::Multiply, BlendMode::Screen})
        for (double alpha : {0.0, 128 / 255.0, 1.0})
            for (Color tint : {Color{1, 1, 1, 1}, Color{0.9, 0.4, 0.15, 1}})
                looks.push_back({mode, alpha, tint});

    // Both of SDL's rules for unmodulated pixel alpha are met.
    ASSERT_NE(ownRenderer.textures().image("sprite.png")->format,
              ownRenderer.textures().image("sprite.bmp")->format);
    for (const char* image : {"sprite.png", "sprite.bmp"})
        for (const Look& look : looks) {
            SCOPED_TRACE(::testing::Message() << image << ", mode " << static_cast<int>(look.mode)
                                              << ", alpha " << look.alpha << ", tint " << look.tint.g);
            auto group = display.newGroup();
            auto box = display.newContainer(30, 20, group.get());
            box->x = 48, box->y = 32;  // 33..63 x 22..42
            auto add = [&](engine::Group* parent, double x, double y) {
                auto s = display.newImageRect(image, 16, 16, parent);
                s->anchorX = s->anchorY = 0;
                s->x = x, s->y = y;
                s->alpha = look.alpha;
                s->fill = look.tint;
                s->blendMode = look.mode;
            };
            for (auto [x, y] : places) add(group.get(), x, y);
            for (auto [x, y] : {std::pair{-10.0, 2.0}, {24.0, -2.0}, {-4.0, -12.0}, {8.0, 14.0}})
                add(box.get(), x, y);
            long long before = ownRenderer.ownBlends();
            Difference d = drawBoth();
            EXPECT_LE(d.most, 1) << "at " << d.x << ", " << d.y << ": " << d.ours << " against " << d.theirs;
            // The ground and the copies were ours (a copy of no alpha is not drawn at all).
            EXPECT_GT(ownRenderer.ownBlends(), before + (look.alpha > 0 ? 1 : 0));
            group->removeSelf();
        }
}

// Scaled copies (SDL stretches them bilinearly first), turned and mirrored ones (two triangles sampled
// nearest) in every blend mode, tinted and faded, at the target's edges and inside a container; scaled
// ones cut by a container stay with SDL and must look the same too.
TEST_F(OwnBlend, MatchesSdlForScaledTurnedAndMirroredCopies) {
    struct Case {
        const char* what;
        double xScale, yScale, rotation, x, y;
        bool ours;           // drawn by our loops
        bool inBox = false;  // inside a container cutting it
    };
    const Case cases[] = {
        {"the babies' scale", 0.59, 0.59, 0, 60.3, 40.7, true},
        {"grown", 1.5, 1.5, 0, 30.25, 30, true},
        {"grown a lot", 5.3, 3.1, 0, 120, 200, true},
        {"shrunk a lot", 0.2, 0.35, 0, 10, 10, true},
        {"one way only", 1, 2.5, 0, 200, 100, true},
        {"scaled across the left edge", 2, 2, 0, 4, 50, true},
        {"scaled across the bottom edge", 1.7, 1.7, 0, 100, 478, true},
        {"scaled inside a container", 1.3, 1.3, 0, 0, 0, true, true},
        {"scaled, cut by a container", 2, 2, 0, 0, 2, false, true},
        {"turned", 1, 1, 30, 30, 30, true},
        {"turned and scaled", 2.2, 1.4, 117, 150, 300, true},
        {"turned a little", 1, 1, 1.5, 70, 90, true},
        {"turned across the top edge", 1.5, 1.5, 200, 250, 2, true},
        {"turned across the right edge", 1.1, 1.1, -37, 318, 240, true},
        {"turned by an eighth", 1, 1, 45, 200, 200, true},
        {"turned, cut by a container", 3, 3, 60, 10, 10, true, true},
        {"a quarter turn", 1, 1, 90, 40, 400, true},
        {"turned and grown far past the target", 300, 220, 33, 160, 240, true},
        {"mirrored", -1, 1, 0, 30, 30, true},
        {"mirrored and scaled", -1.5, 1, 0, 30, 80, true},
        {"upside down", 1, -1, 0, 90, 30, true},
        {"between pixels", 1, 1, 0, 30.5, 60.5, true},
    };
    struct Look {
        BlendMode mode;
        double alpha;
        Color tint;
    };
    const Look looks[] = {{BlendMode::Normal, 1, Color{1, 1, 1, 1}},
                          {BlendMode::Normal, 0.4, Color{0.5, 0.8, 1, 1}},
                          {BlendMode::Add, 0.7, Color{0.9, 0.4, 0.15, 1}},
                          {BlendMode::Multiply, 1, Color{0.6, 1, 0.3, 1}}};
    for (const char* image : {"sprite.png", "sprite.bmp"})
        for (const Case& c : cases)
            for (const Look& look : looks) {
                SCOPED_TRACE(::testing::Message()
                             << image << ", " << c.what << ", mode " << static_cast<int>(look.mode));
                auto group = display.newGroup();
                auto box = display.newContainer(30, 24, group.get());
                box->x = 40, box->y = 40;
                auto s = display.newImageRect(image, 16, 16, c.inBox ? box.get() : group.get());
                s->x = c.x, s->y = c.y;
                s->xScale = c.xScale, s->yScale = c.yScale, s->rotation = c.rotation;
                s->alpha = look.alpha;
                s->fill = look.tint;
                s->blendMode = look.mode;
                const long long before = ownRenderer.ownBlends();
                Difference d = drawBoth();
                EXPECT_LE(d.most, 1) << "at " << d.x << ", " << d.y << ": " << d.ours << " against "
                                     << d.theirs;
                // The ground is always ours; the copy only where SDL's arithmetic is followed.
                EXPECT_EQ(ownRenderer.ownBlends() - before, c.ours ? 2 : 1);
                group->removeSelf();
            }
}

// An image without alpha (as the scenes' backgrounds are) and filled rectangles: ours where the copy is
// upright, unscaled and plain or the fill blended normally; SDL's otherwise; the same pixels either way.
TEST_F(OwnBlend, MatchesSdlForImagesWithoutAlphaAndFilledRectangles) {
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            auto* p = static_cast<unsigned char*>(rgb->pixels) + y * rgb->pitch + x * 3;
            p[0] = static_cast<unsigned char>(15 * x), p[1] = static_cast<unsigned char>(250 - 11 * y);
            p[2] = static_cast<unsigned char>(7 * (x + y));
        }
    ASSERT_EQ(IMG_SavePNG(rgb, (dir.path() / "opaque.png").string().c_str()), 0);
    SDL_FreeSurface(rgb);
    ASSERT_EQ(ownRenderer.textures().image("opaque.png")->format, SDL_PIXELFORMAT_RGB888);
    struct Case {
        const char* what;
        bool image;  // else a filled rectangle of w x h
        double x, y, w, h, alpha, scale, rotation;
        BlendMode mode;
        bool ours;
        bool inBox = false;
    };
    const Case cases[] = {
        {"copied", true, 40, 30, 16, 16, 1, 1, 0, BlendMode::Normal, true},
        {"across the left edge", true, 2, 100, 16, 16, 1, 1, 0, BlendMode::Normal, true},
        {"across the bottom edge", true, 200, 476, 16, 16, 1, 1, 0, BlendMode::Normal, true},
        {"cut by a container", true, 4, 0, 16, 16, 1, 1, 0, BlendMode::Normal, true, true},
        {"faded", true, 40, 30, 16, 16, 0.5, 1, 0, BlendMode::Normal, false},
        {"added", true, 40, 30, 16, 16, 1, 1, 0, BlendMode::Add, false},
        {"scaled", true, 40, 30, 16, 16, 1, 1.7, 0, BlendMode::Normal, false},
        {"turned", true, 40, 30, 16, 16, 1, 1, 30, BlendMode::Normal, false},
        {"a fill", false, 40.3, 30.6, 20.5, 10.2, 0.35, 1, 0, BlendMode::Normal, true},
        {"an opaque fill", false, 10, 10, 30, 30, 1, 1, 0, BlendMode::Normal, true},
        {"a fill thinner than a pixel", false, 100.7, 50.2, 0.4, 12, 0.8, 1, 0, BlendMode::Normal, true},
        {"a fill across the top-right corner", false, 315, -3, 20, 20, 0.6, 1, 0, BlendMode::Normal, true},
        {"a fill cut by a container", false, 0, 0, 50, 9, 0.5, 1, 0, BlendMode::Normal, true, true},
        {"a fill added", false, 40, 30, 20, 20, 0.5, 1, 0, BlendMode::Add, false},
        {"a fill turned", false, 40, 30, 20, 20, 0.5, 1, 20, BlendMode::Normal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto group = display.newGroup();
        auto box = display.newContainer(30, 24, group.get());
        box->x = 40, box->y = 40;
        engine::Group* parent = c.inBox ? box.get() : group.get();
        std::shared_ptr<engine::DisplayObject> o;
        if (c.image) {
            o = display.newImageRect("opaque.png", c.w, c.h, parent);
        } else {
            auto r = display.newRect(0, 0, c.w, c.h, parent);
            r->fill = Color{0.9, 0.3, 0.6, 1};
            o = r;
        }
        o->anchorX = o->anchorY = 0;
        o->x = c.x, o->y = c.y, o->alpha = c.alpha, o->xScale = o->yScale = c.scale, o->rotation = c.rotation;
        o->blendMode = c.mode;
        const long long before = ownRenderer.ownBlends();
        Difference d = drawBoth();
        EXPECT_LE(d.most, 1) << "at " << d.x << ", " << d.y << ": " << d.ours << " against " << d.theirs;
        EXPECT_EQ(ownRenderer.ownBlends() - before, c.ours ? 2 : 1);
        group->removeSelf();
    }
}

// A whole particle storm, turned and scaled every which way, over the ground.
TEST_F(OwnBlend, MatchesSdlForTurnedAndScaledParticles) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(-10, 330), turn(-360, 360), scale(0.2, 3), unit(0, 1);
    auto group = display.newGroup();
    for (int i = 0; i < 400; ++i) {
        auto s = display.newImageRect(i % 2 ? "sprite.png" : "sprite.bmp", 8, 8, group.get());
        s->x = place(random), s->y = place(random) * 1.5;
        s->rotation = turn(random);
        s->xScale = s->yScale = scale(random);
        s->alpha = unit(random);
        s->fill = Color{unit(random), unit(random), unit(random), 1};
        s->blendMode = i % 3 ? BlendMode::Normal : BlendMode::Add;
    }
    Difference d = drawBoth();
    EXPECT_LE(d.most, 1) << "at " << d.x << ", " << d.y << ": " << d.ours << " against " << d.theirs;
}

// Masked objects are composed apart from the target and blended by our loops; SDL's path renders them
// into a target texture and reads it back. The mask's grey and alpha both vary, and it has its own scale.
TEST_F(OwnBlend, MasksMatchSdlForEveryModeTurnNestingAndEdge) {
    writePng(dir.path() / "mask.png", 24, 20, [](int x, int y) {
        const auto grey = static_cast<uint8_t>(std::min(255, 20 * x));
        return desktop::Rgba8{grey, grey, grey, static_cast<uint8_t>(255 - 9 * y)};
    });
    struct Case {
        const char* what;
        double x, y, rotation, scale;
    };
    const Case cases[] = {{"upright", 60, 60, 0, 1},
                          {"turned and scaled", 140.3, 70.6, 25, 1.7},
                          {"across the left edge", 4, 200, 0, 1},
                          {"across the bottom", 200, 476, 10, 1}};
    for (BlendMode mode : {BlendMode::Normal, BlendMode::Add, BlendMode::Multiply, BlendMode::Screen})
        for (const Case& c : cases)
            for (double alpha : {1.0, 0.5}) {
                SCOPED_TRACE(::testing::Message()
                             << c.what << ", mode " << static_cast<int>(mode) << ", alpha " << alpha);
                auto group = display.newGroup();
                group->x = c.x, group->y = c.y;
                group->rotation = c.rotation;
                group->xScale = group->yScale = c.scale;
                group->alpha = alpha;
                group->blendMode = mode;
                display.newCircle(0, 0, 14, group.get())->fill = Color{0.2, 0.7, 0.4, 0.8};
                auto image = display.newImageRect("sprite.png", 16, 16, group.get());
                image->x = 4, image->rotation = 15;
                group->mask = engine::Mask{"mask.png", 24, 20};
                group->mask->x = 3, group->mask->xScale = 1.25;
                // A masked image inside the masked group.
                auto inner = display.newImageRect("sprite.bmp", 16, 16, group.get());
                inner->y = 9;
                inner->mask = engine::Mask{"mask.png", 12, 10};
                Difference d = drawBoth();
                EXPECT_LE(d.most, 1) << "at " << d.x << ", " << d.y << ": " << d.ours << " against "
                                     << d.theirs;
                group->removeSelf();
            }
}

// --- the game's scenes

// Two games in step, one drawn with our blend and one with SDL's, compared frame by frame where asked.
class OwnBlendScenes : public ::testing::Test {
  protected:
    desktop::testing::HeadlessGame own{{}};
    desktop::testing::HeadlessGame sdl{{.sdlBlendOnly = true}};

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            own.frames(1);
            sdl.frames(1);
        }
    }
    void both(auto step) {
        step(own);
        step(sdl);
    }
    void expectSame(const std::string& what, const std::string& scene) {
        SCOPED_TRACE(what);
        const int w = own.canvas().width(), h = own.canvas().height();
        ASSERT_EQ(own.rt().scenes().currentName(), scene);
        ASSERT_EQ(sdl.rt().scenes().currentName(), scene);
        Difference d =
            compare(pixelsOf(own.canvas().renderer(), w, h), pixelsOf(sdl.canvas().renderer(), w, h), w);
        EXPECT_LE(d.most, 1) << "at " << d.x << ", " << d.y << ": " << d.ours << " against " << d.theirs;
        EXPECT_GT(own.session->renderer().ownBlends(), 0);
    }
};

// The water of the bath and the silhouettes outside are drawn multiplied.
TEST_F(OwnBlendScenes, EverySceneLooksAsWithSdl) {
    frames(240);  // the title, after the splash
    expectSame("title", "menu");
    std::vector<std::string> scenes{"playroom"};
    for (std::string_view name : wendlow::minigame_list) scenes.emplace_back(name);
    for (const std::string& scene : scenes) {
        both([&](desktop::testing::HeadlessGame& g) { g.rt().scenes().gotoScene(scene); });
        frames(120);
        expectSame(scene, scene);
    }
    both([](desktop::testing::HeadlessGame& g) {
        g.rt().scenes().gotoScene("menu");
        g.frames(120);
        g.session->app().parental_gate->show_dialog();
    });
    frames(30);
    expectSame("the gate", "menu");
}

}  // namespace
