/*
 * Builds buttons and scroll views and drives the scroll views frame by frame. Both factory methods
 * construct the widget, build its display parts, attach a touch listener and only then place it in
 * the parent. Scroll views are also remembered by weak pointer, so that update() can move them
 * without keeping them alive.
 */
#include "engine/widgets/widgets.h"

#include <algorithm>
#include <utility>

#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/widgets/widget_services.h"

namespace engine {

Widgets::Widgets(Display& display, TouchSystem& touch, Guard& guard, const Clock& clock)
    : services_(std::make_shared<WidgetServices>(WidgetServices{display, touch, guard, clock})),
      theme_(*buttonThemeNamed("widget_theme_android")) {}

Widgets::~Widgets() = default;

bool Widgets::setTheme(std::string_view name) {
    auto theme = buttonThemeNamed(name);
    if (!theme) return false;
    theme_ = std::move(*theme);
    return true;
}

std::shared_ptr<Button> Widgets::newButton(ButtonOptions options, Group* parent) {
    std::shared_ptr<Button> button(new Button(services_));
    button->build(services_->display, theme_, std::move(options));
    std::weak_ptr<Button> weak = button;
    // A widget's own listener: it goes with the widget.
    services_->touch.addListener(
        button,
        [weak](TouchEvent& event) {
            auto self = weak.lock();
            return self && self->handleTouch(event);
        },
        kNoOwner);
    services_->display.place(button, parent);
    return button;
}

std::shared_ptr<ScrollView> Widgets::newScrollView(const ScrollViewOptions& options, Group* parent) {
    // Uses plain new because the constructor is private: Widgets is a friend, std::make_shared is
    // not.
    std::shared_ptr<ScrollView> view(new ScrollView(services_, options));
    view->build(services_->display);
    // Capturing the shared pointer instead would make the listener keep its own view alive.
    std::weak_ptr<ScrollView> weak = view;
    services_->touch.addListener(
        view,
        [weak](TouchEvent& event) {
            auto self = weak.lock();
            return self && self->handleTouch(event);
        },
        kNoOwner);
    services_->display.place(view, parent);
    scrollViews_.push_back(view);
    return view;
}

void Widgets::update(double dtMs) {
    // A removed view leaves the list for good here, even while game code still holds it.
    std::erase_if(scrollViews_, [](const std::weak_ptr<ScrollView>& w) {
        auto view = w.lock();
        return !view || view->isRemoved();
    });
    // Updates call no game code, but hold the views anyway while they move.
    std::vector<std::shared_ptr<ScrollView>> live;
    live.reserve(scrollViews_.size());
    for (const auto& w : scrollViews_)
        if (auto view = w.lock()) live.push_back(std::move(view));
    for (const auto& view : live) view->update(dtMs);
}

// Tests each entry because the list is pruned only in update(): with three entries, one removed
// since then, this gives 2.
size_t Widgets::liveScrollViews() const {
    return static_cast<size_t>(std::count_if(scrollViews_.begin(), scrollViews_.end(), [](const auto& w) {
        auto view = w.lock();
        return view && !view->isRemoved();
    }));
}

}  // namespace engine
