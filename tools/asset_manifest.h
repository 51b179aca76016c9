#pragma once
// The asset manifest (the .txt files of assets/manifest/, one per area of the game): one entry a line, naming
// a file the code loads and saying how the generator makes it. Lines:
//   image PATH WxH SHAPE COLOUR [COLOUR ...] [key=value ...]
//   sound PATH key=value ...            (effect=NAME, score=FILE, or tone=HZ length=MS; see
//   tools/sound/render.h) font  PATH from=FILE                (a copy of a system font file)
// Values with blanks are written in double quotes: label="Play now". '#' starts a comment line.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wendlow::tools {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;  // 0..1
};

struct AssetEntry {
    enum class Kind { Image, Sound, Font };
    Kind kind = Kind::Image;
    std::string path;           // relative to the resource folder
    int width = 0, height = 0;  // images: drawn size in content units (= pixels of the plain file)
    std::string shape;  // images: gradient, fill, rounded, ellipse, ring, button, star, mask, sheet, art
    std::vector<Rgba> colours;
    std::map<std::string, std::string> options;
    std::string source;  // the manifest file's name
    int line = 0;

    std::string option(const std::string& key, const std::string& fallback = "") const;
    double number(const std::string& key, double fallback) const;
};

struct Manifest {
    std::vector<AssetEntry> entries;
    std::vector<std::string> errors;  // "<file>:12: ..." for each rejected line
};

// Parses "#rrggbb" or "#rrggbbaa".
std::optional<Rgba> parseColour(const std::string& text);
Manifest parseManifest(const std::string& text, const std::string& sourceName = "manifest");
// One manifest file, or every .txt file of a folder in name order.
Manifest loadManifest(const std::filesystem::path& path);

// The "-hd" twin of an image path: "images/a.png" -> "images/a-hd.png".
std::string hdVariant(const std::string& path);

}  // namespace wendlow::tools
