#pragma once
// Sprite data: the sheet layouts and sequences that an image definition may name, compiled in (never
// loaded by name at run time). The App holds one registry for the run; a module that animates a sheet adds
// its entry when it registers.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/image_sheet.h"

namespace wendlow {

struct SpriteData {
    std::vector<engine::SheetFrame> frames;  // the sheet layout
    double sheetContentWidth = 0, sheetContentHeight = 0;
    std::vector<engine::SpriteSequence> sequenceData;
};

class SpriteDataRegistry {
  public:
    void add(std::string name, SpriteData data);  // replaces an entry of the same name
    const SpriteData* find(std::string_view name) const;

  private:
    std::map<std::string, SpriteData, std::less<>> entries_;
};

}  // namespace wendlow
