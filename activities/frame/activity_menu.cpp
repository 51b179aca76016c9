/*
 * Builds the item strip and decides, touch by touch, whether a finger on an icon scrolls the strip
 * or pulls a copy out of it. build() makes the layers and background and then the strip, which
 * create_top_menu() can replace later. A pull runs from on_menu_item_touch() through the scene's
 * make_copy(), which can use drag_copy() to register and drag the result. Copy, drag tool and drop
 * callback each have a single slot, so the previous copy is cleared before the next is made.
 */
#include "activities/frame/activity_menu.h"

#include <cmath>

#include "activities/frame/object_clock.h"
#include "activities/frame/scene_player.h"
#include "app/app.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/widgets.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
// In the strip's own coordinates; 33 is half of kStripHeight, so the icons sit centred vertically.
constexpr double kFirstIconLeft = 20, kIconGap = 3, kIconMiddle = 33;
}

ActivityMenu::ActivityMenu(App& app, Options options, std::weak_ptr<Character> baby, ScreenArea area)
    : Object(app), options_(std::move(options)), baby_(std::move(baby)), area_(area) {
    // The exchange empties strip_ before the view is removed, so code that runs during the removal
    // already finds no strip.
    on_destroy = [](Object& self) {
        auto& menu = static_cast<ActivityMenu&>(self);
        menu.app().debugLine(menu.options_.tag, "Destroy menu");
        if (auto strip = std::exchange(menu.strip_, nullptr)) strip->removeSelf();
        menu.icons_.clear();
    };
}

std::shared_ptr<Character> ActivityMenu::baby() const {
    auto b = baby_.lock();
    return b && !b->isDestroyed() ? b : nullptr;
}

// The layers come first because the background and the strip are both inserted into them. Call it
// once the menu is held by a shared_ptr, not from a constructor, since create_top_menu() uses
// shared_from_this().
void ActivityMenu::build() {
    app().debugLine(options_.tag, "new_menu()");
    add_layer("back");
    for (const std::string& name : options_.inner_layers) add_layer(name);
    add_layer("front");
    auto bg = app().rt.display().newImageRect(kBackground, kBackgroundWidth, kBackgroundHeight,
                                              layers["back"].get());
    bg->x = area_.cx;
    bg->y = app().utils->calcY(42);
    bg->name = "bg_navigator";
    items["bg_navigator"] = bg;
    create_top_menu();
}

void ActivityMenu::create_top_menu(std::vector<std::string> icons) {
    options_.icons = std::move(icons);
    create_top_menu();
}

void ActivityMenu::create_top_menu() {
    app().debugLine(options_.tag, "creating top menu");
    if (auto old = std::exchange(strip_, nullptr)) old->removeSelf();
    icons_.clear();

    engine::ScrollViewOptions o;
    o.id = "top_menu";
    o.left = area_.left;
    o.top = app().utils->calcY(7);
    o.width = area_.width;
    o.height = kStripHeight;
    o.scrollWidth = kScrollWidth;
    o.scrollHeight = kStripHeight;
    o.hideBackground = true;
    o.hideScrollBar = true;
    o.verticalScrollDisabled = true;
    o.leftPadding = 0;
    o.rightPadding = options_.right_padding;
    // The strip keeps this listener and the menu keeps the strip, so a strong pointer here would
    // form a cycle that holds both alive.
    std::weak_ptr<ActivityMenu> weak = std::static_pointer_cast<ActivityMenu>(shared_from_this());
    o.listener = [weak](const engine::TouchEvent& e) {
        if (e.phase != engine::TouchPhase::Ended && e.phase != engine::TouchPhase::Cancelled) return;
        auto menu = weak.lock();
        if (!menu || menu->isDestroyed()) return;
        if (auto b = menu->baby()) b->release_eye_focus();
    };
    // count() is asked first because operator[] would add an empty entry for an unknown name. A
    // missing or null layer falls back to "front".
    engine::Group* parent = layers.count(options_.strip_layer) ? layers[options_.strip_layer].get() : nullptr;
    strip_ = app().rt.widgets().newScrollView(o, parent ? parent : layers["front"].get());

    const int n = static_cast<int>(options_.icons.size());
    for (int i = 1; i <= n; ++i) {
        auto icon = app().rt.display().newImageRect(options_.icons[static_cast<size_t>(i - 1)], kIconWidth,
                                                    kIconHeight);
        if (options_.layout == IconLayout::LeftAligned) {
            // Centres are 65 units apart: icon 1 lies at 20 + 31 = 51, icon 2 at 116, icon 3 at
            // 181.
            icon->x = kFirstIconLeft + kIconWidth / 2 + (i - 1) * (kIconWidth + kIconGap);
        } else {
            // With a width of 320 and four icons a slot is 80, so icon 1 lies at 80 + 3 - 40 = 43
            // and icon 2 at 123. An empty list never reaches this division.
            const double slot = area_.width / n;
            icon->x = slot * i + kIconGap - slot / 2;
        }
        icon->y = kIconMiddle;
        icon->name = "menu_icon" + std::to_string(i);
        listen(icon, [this, i](engine::TouchEvent& e) { return on_menu_item_touch(e, i); });
        strip_->insert(icon);
        icons_.push_back(icon);
    }
}

engine::ObjectPtr ActivityMenu::icon(int index) const {
    if (index < 1 || index > icon_count()) return nullptr;
    return icons_[static_cast<size_t>(index - 1)];
}

// The vertical test comes first, so a diagonal move of 12 down and 25 sideways lifts a copy
// instead of scrolling. The icon gives up the touch before the copy receives it. When make_copy()
// returns nullptr, the earlier copy is already gone and nothing replaces it.
bool ActivityMenu::on_menu_item_touch(engine::TouchEvent& e, int index) {
    if (e.phase != engine::TouchPhase::Moved) return true;
    auto& touch = app().rt.touch();
    if (std::fabs(e.y - e.yStart) > kPullDistance) {
        touch.releaseFocus(e.id);
        remove_copy();
        engine::ObjectPtr fresh = make_copy(index, {e.x, e.y});
        if (!fresh) return true;
        app().sounds->play_sound("pull_down");
        touch.dispatchTo(fresh, e);
    } else if (std::fabs(e.x - e.xStart) > kScrollDistance && strip_) {
        strip_->takeFocus(e);
    }
    return true;
}

std::optional<engine::Point> ActivityMenu::scroll_into_view(ScenePlayer& player, int index, int attempts) {
    // These strong references keep the menu, the strip and the icon alive while the player's drags
    // and waits run.
    auto keep = shared_from_this();
    auto strip = strip_;
    auto target = icon(index);
    if (!strip || !target) return std::nullopt;
    const double stripY = target->contentBounds().yMin + kIconHeight / 2;
    for (int attempt = 0; attempt < attempts && target->contentBounds().xMax > area_.right - 2; ++attempt) {
        const double from = area_.right - 40;
        std::vector<engine::Point> swipe;
        // With a right edge of 320 the swipe runs from 280 to 80 in steps of 10. It stays level,
        // so if it starts on an icon, the point 30 units along passes kScrollDistance and hands
        // the touch to the strip.
        for (int i = 0; i <= 20; ++i) swipe.push_back({from - 10.0 * i, stripY});
        player.drag(swipe, 40);
        player.waitUntil([&] { return !strip->isScrolling(); }, 3000);
    }
    const engine::Bounds box = target->contentBounds();
    return engine::Point{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
}

bool ActivityMenu::over_strip(double y, double height) const {
    engine::ObjectPtr bg = item("bg_navigator");
    if (!bg) return false;
    // With the background centred at 42 and 65 high, its bottom edge is 74.5. An item 40 high
    // released at 90 has its top at 70 and counts as over the strip; at 95 its top is 75 and it
    // does not.
    return y - height / 2 < bg->y + bg->height() / 2;
}

engine::ObjectPtr ActivityMenu::drag_copy(engine::ObjectPtr copy, engine::Point at, bool grab_to_front,
                                          CopyDrop on_drop) {
    copy->x = at.x;
    copy->y = at.y;
    copy->name = options_.copy_key;
    items[options_.copy_key] = copy;
    on_copy_drop_ = std::move(on_drop);
    copy_tool_ = std::make_unique<DraggedTool>(*this, copy, baby());
    copy_tool_->listen({.began = [this](const engine::TouchEvent&) { app().sounds->play_sound("toy_move"); },
                        .ended =
                            [this](const engine::TouchEvent& e) {
                                DraggedTool& tool = *copy_tool_;
                                tool.stop_listening();
                                if (on_copy_drop_) on_copy_drop_(tool, e);
                            },
                        .to_front = grab_to_front});
    return copy;
}

// The listeners go first so that the fading copy cannot be grabbed again. It stays under copy_key
// until the fade ends, so copy() still returns it and a new pull clears it through remove_copy().
// Without a copy, done is not called.
void ActivityMenu::discard_copy(std::function<void()> done) {
    engine::ObjectPtr c = copy();
    if (!c) return;
    app().rt.touch().removeListeners(c);
    engine::TweenTargets to;
    to.alpha = 0;
    const std::string key = options_.copy_key;
    ObjectClock(*this).tween(slot_of(key), c, to, {.time = kDiscardFadeMs},
                             [this, key, done = std::move(done)] {
                                 destroy_item(key);
                                 if (done) done();
                             });
}

// The tween is cancelled first because the end of a fade destroys whatever item is then under
// copy_key, which could be the next copy. before_copy_removed() runs while the old copy can still
// be reached through copy().
void ActivityMenu::remove_copy() {
    if (!copy()) return;
    cancel_transition(slot_of(options_.copy_key));
    before_copy_removed();
    destroy_item(options_.copy_key);
}

}  // namespace wendlow
