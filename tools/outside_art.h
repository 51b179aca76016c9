#pragma once
// Painters of the outside scene's art: birds and their flapping sheets, the slide, the tree crown, the
// birdhouse, baskets and apples, the flower trough, pots, seed bags, the watering can and the flowers as
// they grow.

#include <map>
#include <string>

#include "tools/pen.h"

namespace wendlow::tools {

const std::map<std::string, art::Painter>& outsidePainters();

}  // namespace wendlow::tools
