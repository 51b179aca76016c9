// Build-time asset generator: turns the manifest (assets/manifest/*.txt) into PNG, OGG/WAV and font files
// in the build tree's resource folder, and copies the other (text) files of assets/ beside them; the
// drawings of assets/art/ are read, not copied.
//
//   wendlow_assets --manifest DIR|FILE --assets DIR --fonts DIR --out DIR

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include "tools/asset_manifest.h"
#include "tools/canvas.h"
#include "tools/image_art.h"
#include "tools/sound/render.h"
#include "tools/svg_art.h"

namespace fs = std::filesystem;
using namespace wendlow::tools;

namespace {

bool savePng(std::vector<unsigned char> bytes, int width, int height, const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool makeImage(const AssetEntry& e, const fs::path& assets, const fs::path& out, const fs::path& labelFont) {
    for (int scale : {1, 2}) {
        const int width = e.width * scale, height = e.height * scale;
        std::vector<unsigned char> rgba;
        std::string why;
        bool drawn = false;
        if (e.shape == "svg") {
            drawn = renderSvg(e, assets, width, height, rgba, why);
        } else {
            Canvas canvas(width, height);
            drawn = paintImage(e, scale, labelFont, canvas, why);
            if (drawn) rgba = canvas.rgbaBytes();
        }
        if (!drawn) {
            std::fprintf(stderr, "%s:%d: %s\n", e.source.c_str(), e.line, why.c_str());
            return false;
        }
        fs::path file = out / (scale == 1 ? e.path : hdVariant(e.path));
        if (!savePng(std::move(rgba), width, height, file)) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.string().c_str(), SDL_GetError());
            return false;
        }
    }
    return true;
}

bool makeFont(const AssetEntry& e, const fs::path& out, const fs::path& fonts) {
    std::error_code ec;
    fs::path from = fonts / e.option("from");
    fs::copy_file(from, out / e.path, fs::copy_options::overwrite_existing, ec);
    if (ec)
        std::fprintf(stderr, "%s:%d: cannot copy %s: %s\n", e.source.c_str(), e.line, from.string().c_str(),
                     ec.message().c_str());
    return !ec;
}

// Every file of assets/ other than the manifest and the drawings goes into the resource folder as it is.
bool copyTextAssets(const fs::path& assets, const fs::path& out) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(assets, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        fs::path rel = fs::relative(it->path(), assets);
        const std::string top = rel.begin()->string();
        if (top == "manifest" || top == "art" || top == "sound") continue;
        fs::create_directories((out / rel).parent_path());
        fs::copy_file(it->path(), out / rel, fs::copy_options::overwrite_existing, ec);
        if (ec) break;
    }
    if (ec) std::fprintf(stderr, "copying %s: %s\n", assets.string().c_str(), ec.message().c_str());
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path manifestFile, assets, fonts, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--manifest")
            manifestFile = argv[i + 1];
        else if (flag == "--assets")
            assets = argv[i + 1];
        else if (flag == "--fonts")
            fonts = argv[i + 1];
        else if (flag == "--out")
            out = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    if (manifestFile.empty() || assets.empty() || fonts.empty() || out.empty()) {
        std::fprintf(stderr,
                     "usage: wendlow_assets --manifest DIR|FILE --assets DIR --fonts DIR --out DIR\n");
        return 2;
    }
    Manifest manifest = loadManifest(manifestFile);
    for (const auto& error : manifest.errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!manifest.errors.empty()) return 1;
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    bool ok = copyTextAssets(assets, out);
    // The sounds render on their own threads while the pictures are drawn.
    auto sounds = std::async(std::launch::async, [&] {
        return sound::makeSounds(manifest.entries, assets, out, WENDLOW_SOUNDFONT);
    });
    fs::path labelFont = fonts / "DejaVuSans-Bold.ttf";
    for (const auto& e : manifest.entries) {
        std::error_code ec;
        fs::create_directories((out / e.path).parent_path(), ec);
        switch (e.kind) {
            case AssetEntry::Kind::Image:
                ok = makeImage(e, assets, out, labelFont) && ok;
                break;
            case AssetEntry::Kind::Sound:
                break;
            case AssetEntry::Kind::Font:
                ok = makeFont(e, out, fonts) && ok;
                break;
        }
    }
    ok = sounds.get() && ok;
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
