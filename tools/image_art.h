#pragma once
// Paints a manifest image entry: simple shapes that read as what they stand for.

#include <filesystem>

#include "tools/asset_manifest.h"
#include "tools/drawing.h"

namespace wendlow::tools {

// scale 1 paints the plain file (one pixel per content unit), 2 its "-hd" twin. Labels use fontFile.
// Returns false with why set when the shape or a symbol is unknown.
bool paintImage(const AssetEntry& entry, int scale, const std::filesystem::path& fontFile, Canvas& canvas,
                std::string& why);

}  // namespace wendlow::tools
