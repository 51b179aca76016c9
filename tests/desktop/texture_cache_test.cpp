// Downloaded files reach the decoder only when their header shows an image of a usable size: a small
// file may claim far more pixels than memory holds.

#include "desktop/texture_cache.h"

#include <gtest/gtest.h>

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

}  // namespace
