// Downloaded files reach the decoder only when their header shows an image of a usable size: a small
// file may claim far more pixels than memory holds. The budget holds what the images really take.

#include "desktop/texture_cache.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <fstream>

#include "desktop/offscreen.h"
#include "tests/desktop/test_images.h"
#include "tests/support/temp_dir.h"

namespace {

using desktop::Rgba8;
using desktop::testing::writePng;

class TextureCacheTest : public ::testing::Test {
  protected:
    TextureCacheTest() : canvas(8, 8), textures(canvas.renderer(), dir.path() / "resource", log) {
        log.setSink([](std::string_view) {});
        log.startCapture();
    }
    std::filesystem::path documents() const { return dir.path() / "documents"; }

    wendlow::testing::TempDir dir;
    engine::Log log;
    desktop::OffscreenCanvas canvas;
    desktop::TextureCache textures;
};

TEST_F(TextureCacheTest, ADownloadedImageWiderThanAScreenIsNotDecoded) {
    auto grey = [](int, int) { return Rgba8{128, 128, 128, 255}; };
    writePng(documents() / "xpcache/wide.png", 4000, 2, grey);
    writePng(documents() / "xpcache/fine.png", 3072, 2, grey);
    writePng(dir.path() / "resource/images/wide.png", 4000, 2, grey);

    EXPECT_EQ(textures.image((documents() / "xpcache/wide.png").string()), nullptr);
    EXPECT_TRUE(log.capturedContains("4000x2 pixels, above 3072"));
    EXPECT_NE(textures.image((documents() / "xpcache/fine.png").string()), nullptr);
    // The game's own pictures are not downloads.
    EXPECT_NE(textures.image("images/wide.png"), nullptr);
}

TEST_F(TextureCacheTest, ADownloadedFileThatIsNoImageIsNotDecoded) {
    std::filesystem::create_directories(documents());
    std::ofstream(documents() / "icon.png") << "<html>busy</html>";
    EXPECT_EQ(textures.image((documents() / "icon.png").string()), nullptr);
    EXPECT_TRUE(log.capturedContains("refused: not an image"));
    EXPECT_EQ(textures.mask((documents() / "icon.png").string()), nullptr);
}

#if defined(__GLIBC__)
// A picture costs its texture record as well as its pixels: a budget spent on many small pictures, each
// drawn once, keeps the heap within it, where counting pixels alone held four times the budget.
TEST_F(TextureCacheTest, ManySmallPicturesKeepTheHeapWithinTheBudget) {
    constexpr int kPictures = 1000;
    constexpr size_t kBudget = 128u << 10;
    auto nameOf = [](int i) {
        char name[32];
        std::snprintf(name, sizeof name, "images/p%04d.png", i);
        return std::string(name);
    };
    for (int i = 0; i < kPictures; ++i)
        writePng(dir.path() / "resource" / nameOf(i), 8, 8, [](int, int) { return Rgba8{128, 0, 0, 255}; });
    desktop::OffscreenCanvas target(8, 8);
    desktop::TextureCache cache(target.renderer(), dir.path() / "resource", log, true, kBudget);
    auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    // The first decode sets up what the image library keeps.
    ASSERT_NE(cache.image(nameOf(0)), nullptr);
    cache.endFrame();
    const size_t before = heapInUse();
    for (int i = 1; i < kPictures; ++i) {
        ASSERT_NE(cache.image(nameOf(i)), nullptr) << nameOf(i);
        cache.endFrame();
    }
    EXPECT_LE(cache.heldBytes(), kBudget);
    EXPECT_LE(heapInUse() - before, kBudget * 5 / 4);
    EXPECT_LT(cache.loadedCount(), static_cast<size_t>(kPictures));
}
#endif

}  // namespace
