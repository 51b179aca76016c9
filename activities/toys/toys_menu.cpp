/*
 * Draws the bottom bar and keeps the count that ends the search. The bar picture is made first and
 * named in items; the icons and hidden checkmarks are then placed relative to it once the room has
 * chosen its toys. Each checkmark revealed raises toy_count_, and when that reaches sought_ a
 * short timer calls the callback handed in at construction.
 */
#include "activities/toys/toys_menu.h"

#include "activities/frame/object_clock.h"
#include "app/app.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "ui/ui_effects.h"

namespace wendlow {

ToysMenu::ToysMenu(App& app, ScreenArea area, std::function<void()> finish)
    : Object(app), area_(area), finish_(std::move(finish)) {
    on_destroy = [](Object& self) { self.app().debugLine(kTag, "Destroy menu"); };
}

std::shared_ptr<ToysMenu> new_toys_menu(App& app, ScreenArea area, std::function<void()> finish) {
    auto menu = std::make_shared<ToysMenu>(app, area, std::move(finish));
    menu->build();
    return menu;
}

void ToysMenu::build() {
    add_layer("back");
    add_layer("front");
    auto bar = app().rt.display().newImageRect("images/toys/ho_navigator.png", kBarWidth, kBarHeight,
                                               layers["back"].get());
    bar->x = area_.cx;
    bar->y = area_.bottom - kBarAboveBottom;
    bar->name = "bg_navigator";
    items["bg_navigator"] = bar;
}

void ToysMenu::init_search_toys(const std::vector<toys::Toy>& toys) {
    auto bar = item("bg_navigator");
    if (!bar) return;
    // With a bar 210 wide the offsets are -65, 0 and 65 from its centre.
    const double offsets[] = {-kBarWidth / 3 + 5, 0, kBarWidth / 3 - 5};
    sought_ = 0;
    // Fewer toys leave the places on the right empty and lower sought_, so two toys need only two
    // checkmarks.
    for (size_t i = 0; i < toys.size() && i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        auto icon =
            app().rt.display().newImageRect(toys[i].icon(), kIconWidth, kIconHeight, layers["front"].get());
        icon->x = bar->x + offsets[i];
        icon->y = bar->y - 2;
        icon->name = "search_toy" + n;
        items[icon->name] = icon;
        auto check = app().rt.display().newImageRect("images/toys/checkmark.png", kCheckWidth, kCheckHeight,
                                                     layers["front"].get());
        check->x = icon->x;
        check->y = icon->y;
        check->isVisible = false;
        check->name = "checkmark" + n;
        items[check->name] = check;
        ++sought_;
    }
}

void ToysMenu::show_checkmark(int index) {
    auto check = item("checkmark" + std::to_string(index));
    // A repeated index, or one without a checkmark, must not raise the count.
    if (!check || check->isVisible) return;
    check->isVisible = true;
    check->xScale *= 3;
    check->yScale *= 3;
    ui_effects::BounceOptions o{.scope = scope()};
    o.name = "check_bounce";
    o.times = {200, 200, 180, 150};
    o.scales = {4, 0.85, 1.1, 1};
    ui_effects::bounce(app(), check, o);
    ++toy_count_;
    if (toy_count_ < sought_) return;
    // The wait runs on the bar's own clock, and finish_ may be an empty function.
    ObjectClock(*this).after("end_timer", kEndDelayMs, [this] {
        if (finish_) finish_();
    });
}

}  // namespace wendlow
