#pragma once
// Pictures drawn as SVG files under assets/art/, rasterised with librsvg at the image's size in pixels.
// An entry may recolour its file: recolour=#from:#to,#from:#to swaps those colours (as written in the
// file, case-insensitive) before rendering, so one drawing serves several colourings.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/asset_manifest.h"
#include "tools/drawing.h"

namespace wendlow::tools {

// Renders the entry's svg file onto the canvas. The drawing's viewBox is fitted into the canvas,
// centred, keeping its proportions.
bool renderSvg(const AssetEntry& e, const std::filesystem::path& assets, Canvas& canvas, std::string& why);

}  // namespace wendlow::tools
