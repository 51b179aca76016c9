#pragma once
// The ready-made widgets: buttons and scroll views. The runtime owns one Widgets and calls update() once
// per frame, which moves scroll views that are flung, springing back or scrolling to a position.
// Every call into game code goes through the guard ("widget").

#include <memory>
#include <string_view>
#include <vector>

#include "engine/widgets/button.h"
#include "engine/widgets/button_theme.h"
#include "engine/widgets/scroll_view.h"

namespace engine {

class Clock;
class Display;
class Guard;
class TouchSystem;
struct WidgetServices;

class Widgets {
  public:
    Widgets(Display& display, TouchSystem& touch, Guard& guard, const Clock& clock);
    ~Widgets();
    Widgets(const Widgets&) = delete;
    Widgets& operator=(const Widgets&) = delete;

    // The look of buttons made from now on without image files; "widget_theme_android" at first.
    // An unknown name changes nothing and gives false.
    bool setTheme(std::string_view name);
    const ButtonTheme& theme() const { return theme_; }

    // New widgets go into parent, or onto the stage.
    std::shared_ptr<Button> newButton(ButtonOptions options, Group* parent = nullptr);
    std::shared_ptr<ScrollView> newScrollView(const ScrollViewOptions& options, Group* parent = nullptr);

    void update(double dtMs);
    // Scroll views not yet removed or freed.
    size_t liveScrollViews() const;

  private:
    std::shared_ptr<WidgetServices> services_;
    ButtonTheme theme_;
    std::vector<std::weak_ptr<ScrollView>> scrollViews_;
};

}  // namespace engine
