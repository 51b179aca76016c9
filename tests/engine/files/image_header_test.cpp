/*
 * Checks how an image's kind and size are read from its first bytes. The helpers build PNG and
 * JPEG headers in memory; readImageHeader takes such bytes and readImageHeaderFile a path, and
 * both give an empty result for what they refuse.
 */
#include "engine/files/image_header.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/image_bytes.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

std::string png(uint32_t width, uint32_t height, uint32_t ihdrLength = 13) {
    return wendlow::testing::pngHeaderBytes(width, height, ihdrLength);
}

// SOI, an APP0 segment of 16 bytes, optional fill bytes, then a start-of-frame of the given marker.
std::string jpeg(int sof, uint16_t width, uint16_t height, int fill = 0) {
    // The segment length 0x0010 counts its own two bytes, hence 14 bytes of filler after it.
    std::string s = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10});
    s += std::string(14, 'j');
    for (int i = 0; i < fill; ++i) s.push_back(static_cast<char>(0xFF));
    // Height comes before width, high byte first: 640 is written as 2, 128. The length 0x11 is 17:
    // 8 bytes here, counting itself, and the 9 zeros below.
    s += bytes({0xFF, sof, 0x00, 0x11, 0x08, height >> 8, height & 255, width >> 8, width & 255, 3});
    s += std::string(9, '\0');
    return s;
}

TEST(ImageHeader, ReadsTheSizeOfPngAndJpeg) {
    auto p = readImageHeader(png(20000, 20000));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, ImageKind::Png);
    EXPECT_EQ(p->width, 20000u);
    EXPECT_EQ(p->height, 20000u);

    for (int sof : {0xC0, 0xC2}) {
        auto j = readImageHeader(jpeg(sof, 640, 480, sof == 0xC2 ? 3 : 0));
        ASSERT_TRUE(j) << sof;
        EXPECT_EQ(j->kind, ImageKind::Jpeg);
        EXPECT_EQ(j->width, 640u);
        EXPECT_EQ(j->height, 480u);
    }
    EXPECT_TRUE(fitsWithin(*p, 20000, 20000));
    EXPECT_FALSE(fitsWithin(*p, 512, 20000));
}

TEST(ImageHeader, RefusesWhatIsNoImage) {
    const std::string full = png(64, 64);
    // The PNG cut at 20 bytes ends after its width and before its height. The JPEG cut at 27 has
    // 20 bytes before the frame marker, so it ends after the height and before the width.
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"html served as an image", "<!DOCTYPE html><html><body>not found</body></html>"},
        {"png cut inside its header", full.substr(0, 20)},
        {"png of zero width", png(0, 64)},
        {"png whose first chunk is not a header", png(64, 64, 12)},
        {"jpeg without a frame header", bytes({0xFF, 0xD8, 0xFF, 0xD9})},
        {"jpeg whose scan comes before a frame", bytes({0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08})},
        {"jpeg segment of impossible length", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01})},
        {"jpeg cut inside its frame header", jpeg(0xC0, 10, 10).substr(0, 27)},
        {"jpeg huffman table taken for a frame", jpeg(0xC4, 10, 10)},
    };
    for (const auto& c : cases) EXPECT_FALSE(readImageHeader(c.data)) << c.what;
}

TEST(ImageHeader, ReadsTheHeadOfAFile) {
    wendlow::testing::TempDir tmp;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the read.
    std::ofstream(tmp.path() / "icon.png", std::ios::binary) << png(300, 200) << std::string(100000, 'x');
    auto header = readImageHeaderFile(tmp.path() / "icon.png");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 300u);
    EXPECT_FALSE(readImageHeaderFile(tmp.path() / "missing.png"));
    EXPECT_FALSE(readImageHeaderFile(tmp.path()));
}

}  // namespace
}  // namespace engine
