// The manifest and the folder the build generates from it.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/display/text.h"
#include "tools/asset_manifest.h"

namespace {

namespace fs = std::filesystem;
using wendlow::tools::AssetEntry;

TEST(Assets, ManifestParses) {
    auto manifest = wendlow::tools::loadManifest(WENDLOW_MANIFEST_DIR);
    // The message is streamed only when the check fails, so front() is called only on a list that
    // holds an error.
    EXPECT_TRUE(manifest.errors.empty()) << manifest.errors.front();
    EXPECT_FALSE(manifest.entries.empty());
}

TEST(Assets, EveryManifestEntryWasGenerated) {
    auto manifest = wendlow::tools::loadManifest(WENDLOW_MANIFEST_DIR);
    const fs::path dir = WENDLOW_RESOURCE_DIR;
    for (const AssetEntry& e : manifest.entries) {
        ASSERT_TRUE(fs::is_regular_file(dir / e.path)) << e.path << " is missing from " << dir;
        if (e.kind != AssetEntry::Kind::Image) continue;
        // The plain file at its drawn size, the "-hd" twin at twice that.
        for (int scale : {1, 2}) {
            // An entry of 10x20 needs a 10x20 file under its own path and a 20x40 file under the
            // name hdVariant gives.
            fs::path file = dir / (scale == 1 ? e.path : wendlow::tools::hdVariant(e.path));
            SDL_Surface* s = IMG_Load(file.string().c_str());
            // A failed load ends the test here, since the next lines read through the pointer.
            ASSERT_NE(s, nullptr) << file;
            EXPECT_EQ(s->w, e.width * scale) << file;
            EXPECT_EQ(s->h, e.height * scale) << file;
            SDL_FreeSurface(s);
        }
    }
}

// The program reads fonts only from its resource folder, never from system font paths.
TEST(Assets, SystemFontsComeFromTheResourceFolder) {
    const fs::path dir = WENDLOW_RESOURCE_DIR;
    engine::FontLibrary fonts(dir.string());
    // A name that matches no font must still resolve to a file in the folder and open.
    for (const engine::FontSpec& font :
         {engine::FontSpec::system(), engine::FontSpec::bold(), engine::FontSpec{"NoSuchFont"}}) {
        const fs::path path = fonts.pathFor(font);
        // Two steps up must reach the resource folder, so a font lies exactly one folder below it.
        EXPECT_EQ(path.parent_path().parent_path(), dir) << path;
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_NE(fonts.open(font, 20), nullptr) << path;
    }
}

TEST(Assets, ManifestLinesAreChecked) {
    auto m = wendlow::tools::parseManifest(
        "# comment\n"
        "image images/a.png 10x20 button #ff0000 #ffffff symbol=play label=\"Go on\"\n"
        "sound sounds/b.ogg tone=440 length=100\n"
        "image images/c.png 10 fill #ff0000\n"
        "image ../escape.png 10x10 fill #ff0000\n"
        "sound sounds/d.ogg tone=440\n"
        "image images/e.png 4x4 fill #ff00zz\n"
        "font f.ttf\n"
        "picture p.png\n");
    // Nine lines go in: the comment counts for nothing, two lines are good, and the other six give
    // one error each without stopping the lines after them. The image of size "10", for instance,
    // has no height.
    ASSERT_EQ(m.entries.size(), 2u);
    // The quoted value keeps its space instead of being split in two.
    EXPECT_EQ(m.entries[0].option("label"), "Go on");
    EXPECT_EQ(m.entries[0].colours.size(), 2u);
    EXPECT_EQ(m.entries[0].height, 20);
    EXPECT_EQ(m.errors.size(), 6u);
    EXPECT_EQ(wendlow::tools::hdVariant("images/a.png"), "images/a-hd.png");
}

}  // namespace
