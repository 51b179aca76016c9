// Build-time asset generator: turns the manifest (assets/manifest/*.txt) into PNG, OGG/WAV and font files
// in the build tree's resource folder, and copies the other (text) files of assets/ beside them; the
// drawings of assets/art/ are read, not copied.
//
//   wendlow_assets --manifest DIR|FILE --assets DIR --fonts DIR --out DIR [--jobs N]
//
// Images are drawn on several threads (--jobs, default one per hardware thread).

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "tools/asset_manifest.h"
#include "tools/drawing.h"
#include "tools/image_art.h"
#include "tools/parallel.h"
#include "tools/sound/render.h"
#include "tools/svg_art.h"

namespace fs = std::filesystem;
using namespace wendlow::tools;

namespace {

bool makeImage(const AssetEntry& e, const fs::path& assets, const fs::path& out, const fs::path& labelFont) {
    for (int scale : {1, 2}) {
        Canvas canvas(e.width * scale, e.height * scale);
        std::string why;
        const bool drawn = e.shape == "svg" ? renderSvg(e, assets, canvas, why)
                                            : paintImage(e, scale, labelFont, canvas, why);
        if (!drawn) {
            std::fprintf(stderr, "%s:%d: %s\n", e.source.c_str(), e.line, why.c_str());
            return false;
        }
        fs::path file = out / (scale == 1 ? e.path : hdVariant(e.path));
        if (!canvas.savePng(file)) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            return false;
        }
    }
    return true;
}

// What an image looks like: entries with the same drawing are drawn once and copied.
std::string drawingKey(const AssetEntry& e) {
    std::string key = std::to_string(e.width) + "x" + std::to_string(e.height) + " " + e.shape;
    for (const Rgba& c : e.colours)
        for (double v : {c.r, c.g, c.b, c.a}) key += " " + std::to_string(v);
    for (const auto& [name, value] : e.options) key += " " + name + "=" + value;
    return key;
}

// A hard link where the file system allows one (no second copy on disk), else a copy.
bool linkOrCopy(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::remove(to, ec);
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool copyImage(const AssetEntry& from, const AssetEntry& to, const fs::path& out) {
    std::error_code ec;
    if (linkOrCopy(out / from.path, out / to.path, ec))
        linkOrCopy(out / hdVariant(from.path), out / hdVariant(to.path), ec);
    if (ec) std::fprintf(stderr, "%s:%d: %s\n", to.source.c_str(), to.line, ec.message().c_str());
    return !ec;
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
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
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
        else if (flag == "--jobs")
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[i + 1])));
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
    std::vector<const AssetEntry*> images;
    std::vector<std::pair<const AssetEntry*, const AssetEntry*>> copies;  // (drawn, same drawing)
    std::map<std::string, const AssetEntry*> drawn;
    for (const auto& e : manifest.entries) {
        std::error_code ec;
        fs::create_directories((out / e.path).parent_path(), ec);
        switch (e.kind) {
            case AssetEntry::Kind::Image:
                if (auto [it, added] = drawn.emplace(drawingKey(e), &e); added)
                    images.push_back(&e);
                else
                    copies.emplace_back(it->second, &e);
                break;
            case AssetEntry::Kind::Sound:
                break;
            case AssetEntry::Kind::Font:
                ok = makeFont(e, out, fonts) && ok;
                break;
        }
    }
    ok = runInParallel(images.size(), jobs,
                       [&](size_t i) { return makeImage(*images[i], assets, out, labelFont); }) &&
         ok;
    for (const auto& [from, to] : copies) ok = copyImage(*from, *to, out) && ok;
    ok = sounds.get() && ok;
    TTF_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
