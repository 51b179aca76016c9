/*
 * Looks up garment categories by position counted from 1 and builds a strip record from a
 * category's shared sizes and offsets.
 */
#include "activities/dressup/dressup_tables.h"

#include "engine/core/value_json.h"

namespace wendlow::dressup {

const Category* category(int position) {
    if (position < 1 || position > static_cast<int>(kCategories.size())) return nullptr;
    return &kCategories[static_cast<size_t>(position - 1)];
}

engine::Value garment_record(int position, int id) {
    const Category* c = category(position);
    if (!c || id < 1 || id > kGarmentsPerCategory) return nullptr;
    // Category 1 with id 3 gives "pants3.png" for the worn image and "navigator_pants3.png" for
    // the icon, both under kFolder.
    const std::string file = std::string(c->key) + std::to_string(id) + ".png";
    return {{"id", id},
            {"name", c->key},
            {"icon_image", image("navigator_" + file)},
            {"icon_width", 62},
            {"icon_height", 47},
            {"out_image", image(file)},
            {"out_width", c->out_width},
            {"out_height", c->out_height},
            {"snap_x_offset", c->snap_x_offset},
            {"snap_y_offset", c->snap_y_offset},
            {"group", c->key}};
}

}  // namespace wendlow::dressup
