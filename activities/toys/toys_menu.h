#pragma once
// The toy search's bottom bar: the icons of the three toys to find, a checkmark on each once it is found,
// and the finish sparkles in its front layer. When the third checkmark shows, finish() runs 300 ms later.

#include <functional>
#include <vector>

#include "activities/frame/screen_area.h"
#include "activities/toys/toys_tables.h"
#include "ui/lib_object.h"

namespace wendlow {

class ToysMenu : public Object {
  public:
    static constexpr const char* kTag = "TOYS";
    static constexpr double kBarWidth = 210, kBarHeight = 65, kBarAboveBottom = 32;
    static constexpr double kIconWidth = 66, kIconHeight = 55;
    static constexpr double kCheckWidth = 50, kCheckHeight = 41;
    static constexpr double kEndDelayMs = 300;

    ToysMenu(App& app, ScreenArea area, std::function<void()> finish);
    void build();

    void init_search_toys(const std::vector<toys::Toy>& toys);
    void show_checkmark(int index);
    int toy_count() const { return toy_count_; }
    int sought() const { return sought_; }

  private:
    ScreenArea area_;
    std::function<void()> finish_;
    int toy_count_ = 0;
    int sought_ = 0;
};

std::shared_ptr<ToysMenu> new_toys_menu(App& app, ScreenArea area, std::function<void()> finish);

}  // namespace wendlow
