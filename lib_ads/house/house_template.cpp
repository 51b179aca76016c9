/*
 * Turns a template's JSON into a Layout with numbers held to set ranges, and works out the blocks
 * it divides the view into. readTemplate reads the orientation and block sizes, has readItem
 * convert each item record, then sorts and numbers the items. The small readers at the top turn a
 * missing or mistyped field into a default or an empty optional, so one bad field does not reject
 * its item. computeBlocks and hasUsableClose work on the finished Layout and change nothing in it.
 */
#include "lib_ads/house/house_template.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace wendlow::house {

using engine::Value;

namespace {

double clamp(double v, double lo, double hi) {
    return std::clamp(v, lo, hi);
}

std::optional<double> number(const Value& record, std::string_view key) {
    return engine::toNumber(engine::getField(record, key));
}

// A number outside the range is moved to the nearest limit, not dropped: an alpha of 1.7 becomes
// 1. An absent one stays empty, which lets callers tell "not given" from a real value.
std::optional<double> bounded(const Value& record, std::string_view key, double lo, double hi) {
    if (auto n = number(record, key)) return clamp(*n, lo, hi);
    return std::nullopt;
}

double position(const Value& record, std::string_view key) {
    return bounded(record, key, -kMaxPosition, kMaxPosition).value_or(0);
}

// A text, or a number written as text (registry keys and ids may come either way).
std::string text(const Value& record, std::string_view key) {
    const Value& v = engine::getField(record, key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return engine::toText(v);
    return {};
}

bool flag(const Value& record, std::string_view key) {
    return engine::truthy(engine::getField(record, key));
}

// A list of red, green, blue and optional alpha in 0..1; nothing when it is not such a list.
std::optional<engine::Color> readColor(const Value& v) {
    // A list of three gets an alpha of 1, and entries past the fourth are ignored. One entry that
    // is not a number rejects the whole colour, so a caller's default is never mixed with half a
    // colour.
    if (!v.is_array() || v.size() < 3) return std::nullopt;
    std::array<double, 4> c{1, 1, 1, 1};
    for (size_t i = 0; i < 4 && i < v.size(); ++i) {
        auto n = engine::toNumber(v[i]);
        if (!n) return std::nullopt;
        c[i] = clamp(*n, 0, 1);
    }
    return engine::Color{c[0], c[1], c[2], c[3]};
}

// The fill effects a template may ask for, with the parameters each has. A nested record lists its keys.
struct EffectRule {
    const char* name;
    std::vector<std::pair<const char*, std::vector<const char*>>>
        params;  // key, nested keys (empty: a number)
};

// The table is built on the first call and shared by reference afterwards. An effect with an empty
// list is allowed by name alone, and any parameters sent with it are dropped.
const std::vector<EffectRule>& effectRules() {
    static const std::vector<EffectRule> rules = {
        {"filter.blurGaussian", {{"horizontal", {"blurSize", "sigma"}}, {"vertical", {"blurSize", "sigma"}}}},
        {"filter.blur", {}},
        {"filter.brightness", {{"intensity", {}}}},
        {"filter.contrast", {{"contrast", {}}}},
        {"filter.desaturate", {{"intensity", {}}}},
        {"filter.grayscale", {}},
        {"filter.saturate", {{"intensity", {}}}},
        {"filter.vignette", {{"radius", {}}}},
    };
    return rules;
}

double effectParam(const Value& v) {
    return clamp(engine::toNumber(v).value_or(0), -kMaxEffectParam, kMaxEffectParam);
}

// Every field stays empty unless the record gives it, because create overwrites the object's
// property for each one that is set. Negative scales are let through and mirror the object.
CustomParams readCustomParams(const Value& record) {
    CustomParams c;
    if (!record.is_object()) return c;
    c.alpha = bounded(record, "alpha", 0, 1);
    c.rotation = bounded(record, "rotation", -kMaxRotation, kMaxRotation);
    c.xScale = bounded(record, "xScale", -kMaxScale, kMaxScale);
    c.yScale = bounded(record, "yScale", -kMaxScale, kMaxScale);
    c.x = bounded(record, "x", -kMaxPosition, kMaxPosition);
    c.y = bounded(record, "y", -kMaxPosition, kMaxPosition);
    c.anchorX = bounded(record, "anchorX", -kMaxAnchor, kMaxAnchor);
    c.anchorY = bounded(record, "anchorY", -kMaxAnchor, kMaxAnchor);
    // flag returns a plain bool and cannot say "absent", so the key is looked for first. Otherwise
    // a record without it would still set the visibility.
    if (record.contains("isVisible")) c.isVisible = flag(record, "isVisible");
    c.color = readColor(engine::getField(record, "color"));
    return c;
}

RatingParams readRatingParams(const Value& item) {
    RatingParams r;
    // Writes only when the number is present, so the defaults of RatingParams survive an
    // incomplete item.
    auto take = [&item](std::string_view key, double& into, double lo, double hi) {
        if (auto n = bounded(item, key, lo, hi)) into = *n;
    };
    take("item_width", r.item_width, 0, kMaxSize);
    take("stars_min_x", r.stars_min_x, -kMaxSize, kMaxSize);
    take("stars_max_x", r.stars_max_x, -kMaxSize, kMaxSize);
    take("stars_scale", r.stars_scale, 0, kMaxScale);
    take("text_min_x", r.text_min_x, -kMaxSize, kMaxSize);
    take("text_offset_x", r.text_offset_x, -kMaxSize, kMaxSize);
    take("text_offset_y", r.text_offset_y, -kMaxSize, kMaxSize);
    take("font_size", r.font_size, 1, 256);
    if (auto c = readColor(engine::getField(item, "font_color"))) r.font_color = *c;
    return r;
}

// Accepts any object record and always returns an item. Its index is not set here, since that
// depends on the sorting in readTemplate.
LayoutItem readItem(const Value& item) {
    LayoutItem it;
    it.z = bounded(item, "z", -1e6, 1e6).value_or(1);
    if (auto layer = text(item, "layer"); !layer.empty()) it.layer = layer;
    it.layer_x = position(item, "layer_x");
    it.layer_y = position(item, "layer_y");
    it.group = text(item, "group");
    it.group_x = position(item, "group_x");
    it.group_y = position(item, "group_y");

    // A missing type means an image, while an unfamiliar one becomes Unknown. Such an item draws
    // nothing but still takes an index, so the numbers control items refer to do not shift.
    const std::string type = engine::getString(item, "type", "image");
    if (type == "rect")
        it.type = ItemType::Rect;
    else if (type == "rating")
        it.type = ItemType::Rating;
    else if (type == "control")
        it.type = ItemType::Control;
    else if (type == "image")
        it.type = ItemType::Image;
    else
        it.type = ItemType::Unknown;
    it.asset = text(item, "asset");

    // Sizes stay empty when not given, and makeObject then uses the view's full width or height. A
    // given 0 remains 0.
    it.w = bounded(item, "w", 0, kMaxSize);
    it.h = bounded(item, "h", 0, kMaxSize);
    if (auto c = readColor(engine::getField(item, "color"))) it.color = *c;
    // Any other registry name leaves the field empty, and a control item then finds no object.
    const std::string registry = engine::getString(item, "object");
    if (registry == "items")
        it.object = Registry::Items;
    else if (registry == "groups")
        it.object = Registry::Groups;
    else if (registry == "layers")
        it.object = Registry::Layers;
    it.object_id = text(item, "object_id");
    if (it.type == ItemType::Rating) it.rating = readRatingParams(item);

    const std::string placement = engine::getString(item, "position", "fixed");
    // Any other word gives Unplaced, which leaves the object's coordinates as they are before
    // offsets. A control item can use it to restyle something without moving it.
    it.position = placement == "fixed"      ? Placement::Fixed
                  : placement == "relative" ? Placement::Relative
                                            : Placement::Unplaced;
    it.x = position(item, "x");
    it.y = position(item, "y");
    it.anchor_x = bounded(item, "anchor_x", -kMaxAnchor, kMaxAnchor);
    it.anchor_y = bounded(item, "anchor_y", -kMaxAnchor, kMaxAnchor);
    // The limits reach one past each end of the valid numbers, so a wrong block number stays wrong
    // instead of becoming the first or last block: -50 becomes -1, which place treats as no block.
    // Clamping first also keeps the conversion to int within range. Fractions are cut, so 1.9 is
    // block 1.
    if (auto b = bounded(item, "block", -1, static_cast<double>(kMaxBlocks) + 1))
        it.block = static_cast<int>(*b);
    it.block_align = flag(item, "block_align");
    it.align_x = bounded(item, "align_x", -kMaxAnchor, kMaxAnchor).value_or(0.5);
    it.align_y = bounded(item, "align_y", -kMaxAnchor, kMaxAnchor).value_or(0.5);
    it.align_space = engine::getString(item, "align_mode") == "space";
    it.left = flag(item, "left");
    it.right = flag(item, "right");
    it.top = flag(item, "top");
    it.bottom = flag(item, "bottom");
    it.offset_x = position(item, "offset_x");
    it.offset_y = position(item, "offset_y");
    it.fix_coords = flag(item, "fix_coords");

    it.touch_id = text(item, "touch_id");
    // A blur that is present but not a number still asks for a blur and gets the default strength.
    // Null counts as absent.
    if (item.contains("blur") && !item["blur"].is_null())
        it.blur = bounded(item, "blur", 0, kMaxBlur).value_or(kDefaultBlur);
    it.effect = readFillEffect(engine::getField(item, "effect"));
    it.custom = readCustomParams(engine::getField(item, "custom_params"));
    return it;
}

}  // namespace

// The name must match a rule exactly, or there is no effect at all. Parameters are then gathered
// from the rule's list and not from the record, so keys the effect does not have are left out.
std::optional<FillEffect> readFillEffect(const Value& effect) {
    const std::string name = engine::getString(effect, "name");
    const auto& rules = effectRules();
    auto entry =
        std::find_if(rules.begin(), rules.end(), [&](const EffectRule& s) { return name == s.name; });
    if (entry == rules.end()) return std::nullopt;
    FillEffect out;
    out.name = name;
    const Value& params = engine::getField(effect, "params");
    for (const auto& [key, nested] : entry->params) {
        const Value& v = engine::getField(params, key);
        // A parameter that was not given is omitted, not written as 0.
        if (v.is_null()) continue;
        if (nested.empty()) {
            if (engine::toNumber(v)) out.params[key] = effectParam(v);
            continue;
        }
        // A nested record the effect has: only its known keys, as numbers.
        if (!v.is_object()) continue;
        Value inner = Value::object();
        // Sub-keys that are not numbers are skipped, so the nested record may end up empty. For a
        // Gaussian blur, "blurSize" is kept and an unlisted key beside it is dropped.
        for (const char* sub : nested)
            if (const Value& s = engine::getField(v, sub); engine::toNumber(s)) inner[sub] = effectParam(s);
        out.params[key] = std::move(inner);
    }
    return out;
}

// Fails only when there is no layout object. An unfamiliar layout type gives Kind::None, whose
// blocks are not read but whose items are, and place then works with the whole view.
std::optional<Layout> readTemplate(const Value& templateData) {
    const Value& layout = engine::getField(templateData, "layout");
    if (!layout.is_object()) return std::nullopt;
    Layout out;
    const Value& type = engine::getField(layout, "type");
    if (type.is_null() || type == "portrait")
        out.kind = Layout::Kind::Portrait;
    else if (type == "landscape")
        out.kind = Layout::Kind::Landscape;
    else
        out.kind = Layout::Kind::None;

    const std::string sizeKey = out.kind == Layout::Kind::Landscape ? "w" : "h";
    if (const Value& blocks = engine::getField(layout, "blocks");
        blocks.is_array() && out.kind != Layout::Kind::None) {
        for (const Value& block : blocks) {
            if (out.blocks.size() == kMaxBlocks) break;
            // A missing, zero or negative size is stored as empty, meaning the rest of the view.
            // The entry is kept so that later blocks keep their numbers. The upper cap keeps the
            // running sum in computeBlocks finite.
            std::optional<double> size = number(block, sizeKey);
            if (size && *size <= 0) size.reset();
            if (size) size = std::min(*size, 1e9);
            out.blocks.push_back(size);
        }
    }

    const Value& items = engine::getField(layout, "items");
    if (items.is_object() || items.is_array()) {
        for (const auto& entry : items) {
            // The limit counts accepted records and applies before sorting, so entries beyond it
            // are lost whatever their z.
            if (out.items.size() == kMaxItems) break;
            if (entry.is_object()) out.items.push_back(readItem(entry));
        }
    }
    // The sort is stable, so items with equal z keep the order they were read in.
    std::stable_sort(out.items.begin(), out.items.end(),
                     [](const LayoutItem& a, const LayoutItem& b) { return a.z < b.z; });
    // Numbering follows the sort, so an index is a place in drawing order. Items read with z of 5,
    // 1 and 1 get the indexes 3, 1 and 2.
    for (size_t i = 0; i < out.items.size(); ++i) out.items[i].index = static_cast<int>(i) + 1;
    return out;
}

// Ranges run along the divided axis with 0 at the view's centre. For a height of 800 and blocks of
// 200 and empty, they are -400 to -200 and -200 to 400. The result can be shorter than the
// layout's block list, so a block number must be checked against the result's size.
std::vector<BlockRange> computeBlocks(const Layout& layout, double width, double height) {
    std::vector<BlockRange> ranges;
    if (layout.kind == Layout::Kind::None) return ranges;
    const double full = layout.kind == Layout::Kind::Landscape ? width : height;
    const double edge = full / 2;
    if (layout.blocks.empty()) {
        ranges.push_back({-edge, edge});
        return ranges;
    }
    double cursor = -edge, total = 0;
    for (const auto& size : layout.blocks) {
        BlockRange r;
        r.start = cursor;
        if (size) {
            cursor += *size;
            // The last block is cut at the view's edge: two blocks of 500 in a height of 800 give
            // -400 to 100 and 100 to 400.
            r.end = std::min(cursor, edge);
            total += *size;
        } else {
            r.end = edge;
            // An open block takes all that is left, so counting the view as full ends the loop and
            // later blocks get no range.
            total = full;
        }
        ranges.push_back(r);
        if (total >= full) break;
    }
    return ranges;
}

// Judges from the data alone, before anything is built, so it does not tell whether an image file
// is in the cache or a control's target exists. CreativeView::closableByTouch answers for the
// finished view.
bool hasUsableClose(const Layout& layout, const engine::Value& creative) {
    const engine::Value& assets = engine::getField(creative, "assets");
    return std::any_of(layout.items.begin(), layout.items.end(), [&](const LayoutItem& item) {
        // An empty size is not equal to 0 and passes, as it means full size; only an explicit zero
        // rules the item out.
        if (item.touch_id != "close" || item.w == 0.0 || item.h == 0.0) return false;
        switch (item.type) {
            case ItemType::Rect:
            case ItemType::Rating:
                return true;
            case ItemType::Image:
                return !item.asset.empty() && engine::getField(assets, item.asset).is_string();
            case ItemType::Control:
                return item.object && !item.object_id.empty();
            case ItemType::Unknown:
                return false;
        }
        return false;
    });
}

}  // namespace wendlow::house
