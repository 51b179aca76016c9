#pragma once
// Floating labels: a text or an image that grows from nothing, rises and fades away, then removes itself.
// Each label keeps its pending timer in the slot "timer", its growth (later its fade) in "transition" and
// its rise in "transition1" (its part data). Everything the module schedules belongs to its scope.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/display/display_fwd.h"
#include "engine/display/text.h"

namespace wendlow {

struct App;

struct LabelOptions {
    std::string text = "x";
    double size = 16;
    engine::FontSpec font = engine::FontSpec::bold();
    std::vector<double> color{255, 255, 255};  // red, green, blue 0..255 and an optional opacity (255)
    std::string image;                         // when set, the label is this image and the text is unused
    double width = 100, height = 100;          // drawn size of the image
    double x = 0, y = 0;                       // centre once visible
    std::weak_ptr<engine::Group> group;        // none: the stage
    double delay = 0;                          // ms before the label shows
    double scalein_time = 250;
    double fadeout_delay = 100;
    double fadeout_time = 250;
    bool fixed = false;  // true: no rise
    double distance = 50;
    int cnt = 1;  // labels per show, started cnt_delay ms apart
    double cnt_delay = 0;
};

class Osd {
  public:
    explicit Osd(App& app);
    ~Osd();
    Osd(const Osd&) = delete;
    Osd& operator=(const Osd&) = delete;

    void init();
    void show(const LabelOptions& options = {});
    // Cancels the starts not yet due and removes every live label at once; show works again afterwards.
    void destroy();

    const std::vector<engine::ObjectPtr>& labels() const { return labels_; }
    size_t pendingStarts() const { return starts_.size(); }

  private:
    void makeLabel(const LabelOptions& options);
    void startLabel(const engine::ObjectPtr& label, const LabelOptions& options);
    void fadeLabel(const engine::ObjectPtr& label, const LabelOptions& options);
    // unlist false: the caller is clearing the whole list itself.
    void destroyLabel(const engine::ObjectPtr& label, bool unlist);

    App& app_;
    std::vector<engine::ObjectPtr> labels_;
    std::vector<engine::TimerHandle> starts_;
    engine::OwnerScope scope_;
};

}  // namespace wendlow
