#pragma once
// Paints the manifest's "art" images: things drawn from a few shapes each so that a screenshot shows what
// they are (a kitchen, a table, a baby bottle and its parts, a cereal bowl, a spoon, fruits whole, halved
// and in pieces, masks that cut a fruit along a line, a drinking sprite sheet). The entry's option
// art=NAME names the painter; its colours and options tune it.

#include <string>

#include "tools/asset_manifest.h"
#include "tools/drawing.h"

namespace wendlow::tools {

// scale 1 paints the plain file, 2 its "-hd" twin. False with why set for an unknown painter or option.
bool paintObjectArt(const AssetEntry& entry, int scale, Canvas& canvas, std::string& why);

}  // namespace wendlow::tools
