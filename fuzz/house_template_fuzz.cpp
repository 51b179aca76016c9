// A house-ad layout template from the server: any text is read without a crash, every number the reader
// keeps lies in its range, the blocks stay inside the view, and the view it lays out builds and tears
// down cleanly. The cache holds one image the template may name.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "fuzz/fuzz_app.h"
#include "lib_ads/house/creative_view.h"
#include "lib_ads/house/house_template.h"

namespace {

using namespace wendlow::house;

struct Game : fuzz::AppOnScratch {
    Game() : AppOnScratch(false) {
        rt->files().makeDirectory("xpcache");
        rt->files().write("xpcache/a.png", "\x89PNG");
    }
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool within(double v, double limit) {
    return std::isfinite(v) && v >= -limit && v <= limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    auto decoded = engine::decodeJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded) return 0;
    // The text may be the whole template or only its layout.
    const engine::Value templateData =
        decoded->is_object() && decoded->contains("layout") ? *decoded : engine::Value{{"layout", *decoded}};
    auto layout = readTemplate(templateData);
    if (!layout) return 0;

    check(layout->items.size() <= kMaxItems && layout->blocks.size() <= kMaxBlocks);
    double z = -1e300;
    for (const LayoutItem& item : layout->items) {
        check(item.z >= z);
        z = item.z;
        if (item.w) check(*item.w >= 0 && *item.w <= kMaxSize);
        if (item.h) check(*item.h >= 0 && *item.h <= kMaxSize);
        if (item.blur) check(*item.blur >= 0 && *item.blur <= kMaxBlur);
        for (double v : {item.x, item.y, item.offset_x, item.offset_y, item.layer_x, item.layer_y,
                         item.group_x, item.group_y})
            check(within(v, kMaxPosition));
        if (item.custom.alpha) check(*item.custom.alpha >= 0 && *item.custom.alpha <= 1);
        if (item.custom.xScale) check(within(*item.custom.xScale, kMaxScale));
    }
    for (double height : {480.0, 100.0}) {
        for (const BlockRange& r : computeBlocks(*layout, 320, height)) {
            const double edge = (layout->kind == Layout::Kind::Landscape ? 320 : height) / 2;
            check(r.start >= -edge && r.start <= edge && r.end <= edge && r.end >= r.start);
        }
    }

    const engine::Value creative = {{"assets", {{"a", "host/xp/a.png"}, {"b", "host/xp/../b.png"}}},
                                    {"url", "https://store.example/x"},
                                    {"rating_value", 4.5},
                                    {"rating_show", true},
                                    {"users_value", 123456},
                                    {"users_show", true}};
    if (auto view = new_creative_view(*game.app, creative, templateData, 320, 480)) {
        game.rt->advance(20);
        view->close(false);
    }
    game.rt->advance(20);
    return 0;
}
