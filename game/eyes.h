#pragma once
// The following eye: a pupil over a hidden white that looks toward the finger on a touch source, or toward
// a dragged object every frame, by at most follow_distance, and returns to its centre in 100 ms when the
// finger lifts. Also the ready pair of eyes with a blink.
//
// The eye holds its sources and target weakly: a removed source or target is simply no longer followed.
// Its listeners go with destroy(), and a listener that outlives its eye (removed without destroy) takes
// itself off at its next call.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine_events.h"
#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/display/display_object.h"

namespace engine {
class Runtime;
}

namespace wendlow {

struct App;

struct EyeParams {
    double center_x = 0, center_y = 0;  // the pupil's rest point in the eye's own coordinates
    std::string white_image;            // empty: a white circle when white_size is given, else no white
    double white_width = 50, white_height = 50;
    std::optional<double> white_size;  // radius of the white circle
    double stroke = 2;                 // its black outline
    std::string black_image;           // empty: a black circle of radius black_size
    double black_width = 25, black_height = 25;
    double black_size = 25;
    double follow_distance = 20;     // the farthest the pupil goes from the eye's origin
    engine::ObjectPtr target;        // followed every frame
    engine::ObjectPtr touch_target;  // whose touches are followed; without either, touches anywhere
    bool force_target_mode = false;  // listen every frame even without a target
};

class Eye : public engine::Group {
  public:
    // Made by new_eye.
    Eye(engine::Runtime& rt, const EyeParams& params);

    std::shared_ptr<engine::DisplayObject> white;  // hidden; null without a white
    std::shared_ptr<engine::DisplayObject> black;  // the pupil
    // The last followed point in content coordinates; unset until something was followed.
    std::optional<double> touch_x, touch_y;
    engine::TweenHandle transition;  // the running return to the centre
    double center_x, center_y;
    double follow_distance;
    bool force_target_mode;

    engine::ObjectPtr target() const { return target_.lock(); }
    engine::ObjectPtr touch_target() const { return touch_target_.lock(); }

    // Puts the pupil toward the followed point (nothing once the eye is off the display).
    void updateEye();
    // The touch handler: follows while the touch is down, returns to the centre when it ends. Never
    // consumes the touch.
    bool touch(const engine::TouchEvent& event);
    // The per-frame handler: follows the target's place on the screen.
    void enterFrame();
    // The pupil to the centre in 100 ms.
    void center_eye();
    // "target": follow the object every frame; "touch": follow touches on it; anything else, or no object:
    // follow nothing. The pupil stays where it is.
    void swap_target(std::string_view mode, const engine::ObjectPtr& object);
    // Stops every listener, cancels the return and removes the eye. Safe to call again.
    void destroy();

    // The eye stays placed by the white's centre (or the pupil's rest place) whatever the pupil does.
    engine::Point childOffset() const override;
    void setReferencePoint(engine::ReferencePoint point) override;

  private:
    friend std::shared_ptr<Eye> new_eye(App& app, const EyeParams& params, engine::Group* parent);
    void listenFrames();
    void listenTouches(const engine::ObjectPtr& source);
    void stopListening();
    void fixReference();

    engine::Runtime& rt_;
    engine::OwnerScope scope_;  // the eye's listeners end with it
    std::weak_ptr<engine::DisplayObject> target_;
    std::weak_ptr<engine::DisplayObject> touch_target_;
    engine::Handle<engine::FrameSignal> frameListener_;
    std::weak_ptr<engine::DisplayObject> touchSource_;  // touch_target, or the stage in global mode
    engine::TouchListenerHandle touchListener_;
    engine::Point offset_{0, 0};
    bool destroyed_ = false;
};

// A new eye, already listening, inserted into parent (the stage when none is given).
std::shared_ptr<Eye> new_eye(App& app, const EyeParams& params = {}, engine::Group* parent = nullptr);

// Keys of one side of the pair; unset keys come from the shared ones, then from the defaults.
struct EyeSideParams {
    std::optional<double> white_size, follow_distance;
    std::string white_image, black_image;
    std::optional<double> white_width, white_height, black_width, black_height;
    std::optional<double> black_size, stroke;  // read from the side's own keys only
};

struct EyesParams {
    EyeSideParams shared, left, right;
    engine::ObjectPtr target, touch_target;
};

// Two eyes touching at the pair's origin, the pair placed by its centre.
class Eyes : public engine::Group {
  public:
    explicit Eyes(engine::Runtime& rt) : rt_(rt) {}

    std::shared_ptr<Eye> left_eye, right_eye;
    engine::TweenHandle blink_transition;

    // Shuts the eyes in 75 ms and opens them in 100 ms; the callback runs once, the moment they are shut.
    // A blink restarts a running one from fully open.
    void blink(std::function<void()> callback = {});
    void destroy();

  private:
    engine::Runtime& rt_;
};

std::shared_ptr<Eyes> new_eyes(App& app, const EyesParams& params = {}, engine::Group* parent = nullptr);

}  // namespace wendlow
