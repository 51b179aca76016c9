/*
 * Stores sprite data by name; find returns a pointer into the map, which stays valid when other
 * entries are added.
 */
#include "app/sprite_data.h"

namespace wendlow {

void SpriteDataRegistry::add(std::string name, SpriteData data) {
    entries_.insert_or_assign(std::move(name), std::move(data));
}

const SpriteData* SpriteDataRegistry::find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace wendlow
