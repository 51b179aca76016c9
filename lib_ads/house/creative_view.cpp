/*
 * Builds an ad view's display objects from a template's layout and a creative record, then waits
 * for the touch or key that ends it. new_creative_view puts an empty view on the stage and calls
 * create, which takes the items in sorted order: makeObject makes or finds an object, place
 * positions it, and touch, fill and custom settings follow. What is made goes into the items,
 * groups and layers registries, where later control items look it up. Touches and the back key
 * both lead to close, whose destroy call returns through on_destroy to start(false).
 */
#include "lib_ads/house/creative_view.h"

#include <cctype>

#include "app/app.h"
#include "app/gate.h"
#include "app/part_data.h"
#include "engine/core/guard.h"
#include "engine/core/value_json.h"
#include "engine/device/system_info.h"
#include "engine/device/url_opener.h"
#include "engine/display/display.h"
#include "engine/files/files.h"
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "lib_ads/house/rating_widget.h"

namespace wendlow::house {

using engine::TouchPhase;
using engine::Value;

namespace {

// A part's touch listener is kept in its props as one number.
uint64_t packListener(engine::TouchListenerHandle h) {
    // The index is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
    // undefined. Index 3 with generation 2 packs to 12884901890, which is 3 * 4294967296 + 2.
    return (uint64_t{h.index} << 32) | h.generation;
}

// Exact inverse of packListener. create needs it to remove the listener an object already has
// before giving it a new one.
engine::TouchListenerHandle unpackListener(uint64_t packed) {
    return {static_cast<uint32_t>(packed >> 32), static_cast<uint32_t>(packed & 0xffffffffu)};
}

constexpr const char* kTag = "LIB_ADS_TAMIRO";
constexpr const char* kCacheDir = "xpcache/";

// The simulator has no back key of its own here, so "q" plays that part there and nowhere else.
bool isBackKey(const engine::DeviceProfile& profile, std::string_view keyName) {
    return (keyName == "back" && (profile.isAndroid() || profile.platformName == "WinPhone")) ||
           (keyName == "q" && profile.isSimulator());
}

bool hasFill(const engine::DisplayObject& object) {
    return object.kind() == engine::DisplayObject::Kind::Image ||
           object.kind() == engine::DisplayObject::Kind::Rect;
}

// The point of a parent's space that an object's origin sits at, in content units.
engine::Point originInContent(const engine::DisplayObject& object) {
    const engine::Point p{object.x, object.y};
    // x and y are measured in the parent's space, so only the parent's transform is applied. An
    // object without a parent is taken to be in content units already.
    return object.parent() ? object.parent()->localToContent(p) : p;
}

}  // namespace

std::optional<std::string> assetFileName(std::string_view url) {
    const size_t slash = url.rfind('/');
    // Only what follows the last slash is kept, because makeObject appends the name to kCacheDir
    // and the URL's own folders must not enter that path: "a/b/star.png" gives "star.png". A text
    // without a slash is tried whole.
    std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    if (!engine::isImageFileName(name)) return std::nullopt;
    return std::string(name);
}

// Only the container gets the two extra units; width_ and height_ keep the plain size, and all
// layout arithmetic uses those. The destroy hook is set here so that the timer and key listener
// end however the view is destroyed, not just through close.
CreativeView::CreativeView(App& app, double width, double height)
    : Object(app, {true, width + 2, height + 2}), width_(width), height_(height) {
    on_destroy = [](Object& object) { static_cast<CreativeView&>(object).start(false); };
}

void CreativeView::close(bool clicked) {
    if (isDestroyed()) return;
    auto keep = shared_from_this();  // the hook may drop the last owner
    // The hook is moved out before it is called, so a hook that calls close again finds none and
    // cannot run twice. It runs before destroy and so still sees a view that is whole.
    if (on_close) {
        auto hook = std::exchange(on_close, nullptr);
        app().rt.guard().call("lib_ads_tamiro", [&] { hook(clicked); });
    }
    destroy();
}

// Both directions first drop the old timer and listener, so calling start(true) twice leaves one
// of each. The destroyed check comes after that cleanup because on_destroy relies on it.
void CreativeView::start(bool on) {
    App& a = app();
    cancel_timer("enable_back_button");
    timers.erase("enable_back_button");
    if (keyListener_) a.rt.keys().remove(std::exchange(keyListener_, {}));
    if (!on || isDestroyed()) return;
    keyListener_ = a.rt.keys().add(
        [this](const engine::KeyEvent& event) { return key(event.keyName, event.phase); }, scope());
    timers["enable_back_button"] = a.rt.timers().performWithDelay(
        kBackKeyDelayMs,
        [this](const engine::TimerEvent&) {
            app().debugLine(kTag, "enable back button");
            back_button_enabled = true;
        },
        1, scope());
}

// True means the key is consumed. Until the delay has run out that holds for every key; afterwards
// only a back key is consumed, and others are passed on. The view closes on "down", while the
// other phases of the same key are still swallowed so that nothing behind the view reacts to them.
bool CreativeView::key(std::string_view keyName, std::string_view phase) {
    App& a = app();
    if (!back_button_enabled) {
        a.debugLine(kTag, "back button not enabled");
        return true;
    }
    a.debugLine(kTag, "key pressed - phase: " + std::string(phase) + ", keyName: " + std::string(keyName));
    if (!isBackKey(a.rt.system().profile(), keyName)) return false;
    if (phase == "down") close();
    return true;
}

// A tap is tied together by focus: the begin phase claims the touch for the target, and the end
// acts only if that target still holds it. A finger that went down elsewhere and lifts over the
// close control therefore does nothing. "block" returns before any focus is taken.
bool CreativeView::touch(const std::string& touchId, const engine::ObjectPtr& target,
                         const engine::TouchEvent& event) {
    if (touchId == "block" || isDestroyed()) return true;
    engine::TouchSystem& touches = app().rt.touch();
    if (event.phase == TouchPhase::Began) {
        touches.setFocus(target, event.id);
        return true;
    }
    if (event.phase != TouchPhase::Ended && event.phase != TouchPhase::Cancelled) return true;
    if (touches.focusOf(event.id) != target) return true;
    // Focus is given back before the action, since close destroys the view and the target with it.
    touches.releaseFocus(event.id);
    if (touchId == "close")
        close();
    else if (touchId == "action")
        openAction();
    return true;
}

namespace {

// The pointer refers into the object's props, so use it before those props change. Null covers an
// object without part data, without an id, or with an id that is not text.
const std::string* touchIdOf(const engine::DisplayObject& object) {
    const PartData* part = findPartData(object);
    if (!part) return nullptr;
    auto it = part->props->find("touch_id");
    return it != part->props->end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

// Answers from the built objects as they now stand, so it is meaningful only after create and once
// the caller has placed the view. The id is read afresh from props because a later control item
// may have changed it.
bool CreativeView::closableByTouch(const engine::Bounds& screen) const {
    if (isDestroyed()) return false;
    const engine::TouchSystem& touches = app().rt.touch();
    constexpr int kSteps = 5;  // a grid of sample points over the close control's visible part
    for (const auto& weak : touchObjects_) {
        auto object = weak.lock();
        if (!object || !object->isOnDisplay()) continue;
        const std::string* id = touchIdOf(*object);
        if (!id || *id != "close") continue;
        const engine::Bounds b = object->contentBounds();
        const engine::Bounds visible =
            engine::Bounds::box(std::max(b.xMin, screen.xMin), std::max(b.yMin, screen.yMin),
                                std::min(b.xMax, screen.xMax), std::min(b.yMax, screen.yMax));
        // The limit applies to the part inside the screen: a 40-unit control with 10 units showing
        // is passed over, and the search goes on with the next one.
        if (visible.width() < kMinCloseSize || visible.height() < kMinCloseSize) continue;
        for (int i = 0; i < kSteps; ++i)
            for (int j = 0; j < kSteps; ++j) {
                // Points lie at the middle of each grid cell and so never on an edge. A visible
                // part from 0 to 20 is sampled at 2, 6, 10, 14 and 18 along each axis.
                const engine::Point p{visible.xMin + visible.width() * (i + 0.5) / kSteps,
                                      visible.yMin + visible.height() * (j + 0.5) / kSteps};
                // The first hit that carries a touch id takes the touch.
                for (const engine::ObjectPtr& hit : touches.hitTest(p)) {
                    const std::string* hitId = touchIdOf(*hit);
                    // Hits without a touch id are looked through, as they do not take touches
                    // here. Any other id in front of the close control ends the search at this
                    // point only.
                    if (!hitId) continue;
                    if (*hitId == "close") return true;
                    break;
                }
            }
    }
    return false;
}

// The view closes only once the link has been tried, and close receives the result, so a refused
// link closes the view as not clicked. With the gate on, nothing happens to the view until the
// gate reports success.
void CreativeView::openAction() {
    App& a = app();
    // The gate's callback may come after the view has gone (a close by another road meanwhile).
    std::weak_ptr<Object> weak = weak_from_this();
    auto open = [weak, &a] {
        auto self = std::static_pointer_cast<CreativeView>(weak.lock());
        if (!self || self->isDestroyed()) return;
        const bool opened = a.rt.urls().openUrl(self->action_url);
        if (!opened) a.debugLine(kTag, "store link refused: not an https link");
        self->close(opened);
    };
    // The gate is asked for only when the setting is true; otherwise the link opens at once.
    if (!engine::isTrue(a.tamiro_settings, "parental_gate")) {
        open();
        return;
    }
    // The store link leaves the app only through the gate; without one it stays closed.
    if (!a.parental_gate) {
        a.debugLine(kTag, "no parental gate: store link not opened");
        return;
    }
    GateOptions gate;
    gate.success_callback = open;
    a.parental_gate->show_dialog(std::move(gate));
}

// An item's id is its 1-based place in the sorted layout written as text, such as "3". create
// fills the registries as it goes, so a control item finds only what came before it. Null makes
// create skip the item.
engine::ObjectPtr CreativeView::findControlled(const LayoutItem& item) const {
    if (!item.object || item.object_id.empty()) return nullptr;
    switch (*item.object) {
        case Registry::Items:
            return this->item(item.object_id);
        case Registry::Groups:
            if (auto it = groups.find(item.object_id); it != groups.end()) return it->second;
            return nullptr;
        case Registry::Layers:
            if (auto it = layers.find(item.object_id); it != layers.end()) return it->second;
            return nullptr;
    }
    return nullptr;
}

// Returns null when the object cannot be made, and create then skips the item but its index stays
// used. Missing sizes become the whole view's width or height. A control item ignores the parent
// and returns an object that already has one.
engine::ObjectPtr CreativeView::makeObject(const LayoutItem& item, engine::Group& parent,
                                           const Value& creative) {
    App& a = app();
    engine::Display& display = a.rt.display();
    const double w = item.w.value_or(width_), h = item.h.value_or(height_);
    switch (item.type) {
        case ItemType::Image: {
            const Value& url = engine::getField(engine::getField(creative, "assets"), item.asset);
            if (item.asset.empty() || !url.is_string()) return nullptr;
            auto name = assetFileName(url.get<std::string>());
            if (!name) return nullptr;
            engine::Files& files = a.rt.files();
            // High-resolution screens draw the "-hd" file; the cache holds the one the screen asked for.
            std::string plain = kCacheDir + *name, hd = plain;
            // Seven is the length of "-hd.png", so the search resumes behind the text just handled
            // and cannot find it again. "star.png" becomes "star-hd.png"; a name without ".png"
            // leaves both paths equal.
            for (size_t at = hd.find(".png"); at != std::string::npos; at = hd.find(".png", at + 7))
                hd.insert(at, "-hd");
            const std::string first = display.useHdImages() ? hd : plain, second = first == hd ? plain : hd;
            // The other resolution serves as a fallback when the preferred file is not in the
            // cache. The second existence test below catches the case where neither is there.
            const std::string file = files.exists(first) ? first : second;
            const auto path = files.pathForFile(file);
            if (!path || !files.exists(file)) return nullptr;
            auto image = std::make_shared<engine::ImageRect>(kCacheDir + *name, path->string(), w, h);
            parent.insert(image);
            return image;
        }
        case ItemType::Rect: {
            auto rect = display.newRect(0, 0, w, h, &parent);
            rect->fill = item.color;
            return rect;
        }
        case ItemType::Rating: {
            // The template supplies the look and the creative the values, so the item's parameters
            // are copied and then completed.
            RatingParams params = item.rating;
            params.rating_value = engine::getField(creative, "rating_value");
            params.users_value = engine::getField(creative, "users_value");
            params.rating_show = engine::getField(creative, "rating_show");
            params.users_show = engine::getField(creative, "users_show");
            auto widget = new_rating_widget(a, params);
            parent.insert(widget->view());
            // The widget itself is registered, not just its view, and create leaves this entry
            // alone for that reason.
            items[std::to_string(item.index)] = widget;
            return widget->view();
        }
        case ItemType::Control:
            return findControlled(item);
        case ItemType::Unknown:
            return nullptr;
    }
    return nullptr;
}

// Sets anchor and coordinates in one of two ways: fixed takes them straight from the item,
// relative works them out from the view or one of its blocks. The object must already be in its
// parent, because relative placement measures its bounds.
void CreativeView::place(const LayoutItem& item, engine::DisplayObject& object,
                         const std::vector<BlockRange>& blocks, bool inGroup, bool landscape) const {
    Placement position = item.position;
    // Relative results are view coordinates, while a group's child is positioned in the group's
    // space, so new children of a group are always fixed. A control item is exempt, as its object
    // need not belong to the group it names.
    if (inGroup && item.type != ItemType::Control) position = Placement::Fixed;
    if (position == Placement::Unplaced) return;
    if (position == Placement::Fixed) {
        object.anchorX = item.anchor_x.value_or(0.5);
        object.anchorY = item.anchor_y.value_or(0.5);
        object.x = item.x;
        object.y = item.y;
        return;
    }
    const BlockRange* block = nullptr;
    // Blocks count from 1. Zero, negative numbers and numbers past the last computed range leave
    // block null, and the whole view is used instead.
    if (item.block && *item.block >= 1 && static_cast<size_t>(*item.block) <= blocks.size())
        block = &blocks[static_cast<size_t>(*item.block - 1)];
    // A single object can be aligned by moving its anchor. A group, or an object aligned within
    // its block, is aligned by its measured box instead.
    const bool single = !object.isGroupKind() && !item.block_align;
    const engine::Bounds box = object.contentBounds();
    const engine::Point origin = originInContent(object);

    struct Axis {
        double lo, hi, align;
        bool stickLow, stickHigh;
        std::optional<double> anchor;
        double size, d;
    };
    // Blocks divide one axis only, x in landscape and y otherwise; the other axis spans the full
    // view, centred on 0.
    auto range = [&](bool divided, double full) {
        if (divided && block) return std::pair{block->start, block->end};
        return std::pair{-full / 2, full / 2};
    };
    const auto [lx, rx] = range(landscape, width_);
    const auto [ty, by] = range(!landscape, height_);
    const bool hasBox = !box.empty();
    // The last field is the distance from the box's centre to the object's origin. A box from 10
    // to 50 with its origin at 0 gives -30, so putting the centre at 100 means a coordinate of 70.
    // An empty box has no centre and gives 0.
    Axis ax{lx,           rx,
            item.align_x, item.left,
            item.right,   item.anchor_x,
            box.width(),  hasBox ? origin.x - (box.xMin + box.xMax) / 2 : 0};
    Axis ay{ty,           by,
            item.align_y, item.top,
            item.bottom,  item.anchor_y,
            box.height(), hasBox ? origin.y - (box.yMin + box.yMax) / 2 : 0};

    auto along = [&](const Axis& a, auto& coordinate, auto& anchor) {
        if (!single) {
            const double span = a.hi - a.lo;
            // With align_space the box stays inside the range: for -240 to 240 and a size of 100,
            // align 0 centres it at -190 and align 1 at 190. Without it, align 0 puts the centre
            // on the edge, at -240. A box larger than the range has its spare space held at 0 and
            // starts at the low edge.
            coordinate = item.align_space ? a.lo + a.size / 2 + a.align * std::max(span - a.size, 0.0) + a.d
                                          : a.lo + a.align * span + a.d;
        } else if (a.stickLow) {
            // An anchor of 0 at the low edge, or 1 at the high edge, keeps the object inside the
            // range. If both flags are set the low edge wins, and an anchor given by the item
            // overrides these defaults.
            anchor = a.anchor.value_or(0);
            coordinate = a.lo;
        } else if (a.stickHigh) {
            anchor = a.anchor.value_or(1);
            coordinate = a.hi;
        } else {
            anchor = a.anchor.value_or(0.5);
            coordinate = 0;
        }
    };
    along(ax, object.x, object.anchorX);
    along(ay, object.y, object.anchorY);
}

void CreativeView::fixCoords(engine::DisplayObject& object) const {
    // The view still stands at the origin: content coordinates are the view's own.
    const engine::Bounds b = object.contentBounds();
    if (b.empty()) return;
    const double halfW = width_ / 2, halfH = height_ / 2;
    // Shifts by the overhang: in a view 480 wide, a left edge at -250 moves right by 10 to -240.
    // An object wider than the view is lined up at the left, since only one branch runs; the same
    // holds for the top.
    if (b.xMin < -halfW)
        object.x += -halfW - b.xMin;
    else if (b.xMax > halfW)
        object.x -= b.xMax - halfW;
    if (b.yMin < -halfH)
        object.y += -halfH - b.yMin;
    else if (b.yMax > halfH)
        object.y -= b.yMax - halfH;
}

// A blur value takes precedence over a named effect and is applied equally in both directions. An
// item with neither leaves an effect set by an earlier item in place. Images carry the effect in
// their props alone, rectangles also in their own field.
void CreativeView::applyFillEffect(const LayoutItem& item, engine::DisplayObject& object) const {
    if (!hasFill(object)) return;
    std::optional<FillEffect> effect;
    if (item.blur) {
        const Value size = {{"blurSize", *item.blur}};
        effect = FillEffect{"filter.blurGaussian", {{"horizontal", size}, {"vertical", size}}};
    } else {
        effect = item.effect;
    }
    if (!effect) return;
    partData(object).props["fill_effect"] = {{"name", effect->name}, {"params", effect->params}};
    if (object.kind() == engine::DisplayObject::Kind::Rect)
        static_cast<engine::Rect&>(object).fillEffect = effect->name;
}

// Must run after the view is on the stage at the origin, since placing relies on content bounds.
// Item order matters: it decides what lies in front and what a control item can find.
void CreativeView::create(const Layout& layout, const Value& creative) {
    App& a = app();
    action_url = engine::getString(creative, "url");
    for (const char* name : {"back", "main", "front"}) add_layer(name);
    const bool landscape = layout.kind == Layout::Kind::Landscape;
    const std::vector<BlockRange> blocks = computeBlocks(layout, width_, height_);

    for (const LayoutItem& item : layout.items) {
        std::shared_ptr<engine::Group> layer;
        if (auto it = layers.find(item.layer); it != layers.end())
            layer = it->second;
        else
            layer = add_layer(item.layer);
        if (!layer) continue;
        // Each item that names a layer or group moves it, so the last one's values stand. They are
        // set before place because its measurements include the parents' positions.
        layer->x = item.layer_x;
        layer->y = item.layer_y;
        std::shared_ptr<engine::Group> group;
        if (!item.group.empty()) {
            if (auto it = groups.find(item.group); it != groups.end()) {
                group = it->second;
            } else {
                group = std::make_shared<engine::Group>();
                // A group stays in the layer of the item that first named it, even if later
                // members name another layer.
                layer->insert(group);
                groups[item.group] = group;
            }
            group->x = item.group_x;
            group->y = item.group_y;
        }
        engine::Group& parent = group ? *group : *layer;

        engine::ObjectPtr object = makeObject(item, parent, creative);
        if (!object) continue;
        place(item, *object, blocks, group != nullptr, landscape);
        object->x += item.offset_x;
        object->y += item.offset_y;
        if (item.fix_coords) fixCoords(*object);
        if (!item.touch_id.empty()) {
            PartData& part = partData(*object);
            // A control item may give a new id to an object that already listens. Without removing
            // the old listener, one touch would be answered under both ids.
            if (auto old = part.props->find("touch_listener");
                old != part.props->end() && old->is_number_unsigned())
                a.rt.touch().removeListener(unpackListener(old->get<uint64_t>()));
            part.props["touch_id"] = item.touch_id;
            touchObjects_.push_back(object);
            const std::string touchId = item.touch_id;
            // The listener holds the object weakly, so it does not keep alive the very object it
            // is attached to.
            std::weak_ptr<engine::DisplayObject> weakTarget = object;
            part.props["touch_listener"] = packListener(a.rt.touch().addListener(
                object,
                [this, touchId, weakTarget](engine::TouchEvent& event) {
                    auto target = weakTarget.lock();
                    return target ? touch(touchId, target, event) : true;
                },
                scope()));
        }
        applyFillEffect(item, *object);
        const CustomParams& c = item.custom;
        // Custom values come last and replace what was computed: a placed x of 100 with an offset
        // of 10 is 110, but a custom x of 5 makes it 5. Fields that were not given change nothing.
        if (c.color) object->fill = *c.color;
        if (c.alpha) object->alpha = *c.alpha;
        if (c.rotation) object->rotation = *c.rotation;
        if (c.xScale) object->xScale = *c.xScale;
        if (c.yScale) object->yScale = *c.yScale;
        if (c.x) object->x = *c.x;
        if (c.y) object->y = *c.y;
        if (c.anchorX) object->anchorX = *c.anchorX;
        if (c.anchorY) object->anchorY = *c.anchorY;
        if (c.isVisible) object->isVisible = *c.isVisible;
        // A control item has no object of its own, so writing its index here would relabel the
        // object it controls.
        if (item.type != ItemType::Control) {
            partData(*object).props["idx"] = item.index;
            if (item.type != ItemType::Rating) items[std::to_string(item.index)] = object;
        }
    }
    start(true);
}

std::shared_ptr<CreativeView> new_creative_view(App& app, const Value& assets_data,
                                                const Value& template_data, double width, double height) {
    auto layout = readTemplate(template_data);
    if (!layout || !engine::getField(assets_data, "assets").is_object()) return nullptr;
    auto view = std::make_shared<CreativeView>(app, width, height);
    // The view goes on the stage before create, which measures objects in content coordinates. The
    // caller may move it only after this function returns.
    app.rt.display().stage().insert(view->view());
    view->create(*layout, assets_data);
    return view;
}

}  // namespace wendlow::house
