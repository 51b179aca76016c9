/*
 * Turns touches or a followed object's place into pupil movement, and pairs two such eyes with a
 * blink. A touch or frame listener stores the point in content coordinates, and updateEye converts
 * it, limits the distance and moves the pupil; a finished touch goes to center_eye instead. An eye
 * listens to one source at a time, which swap_target changes. The eye's own placement comes from
 * offset_, which fixReference works out from parts that do not move with the pupil. new_eye
 * therefore creates the parts first, then fixes the reference, places the eye and starts
 * listening.
 */
#include "game/eyes.h"

#include <cmath>

#include "app/app.h"
#include "engine/core/event_bus.h"
#include "engine/core/scope.h"
#include "engine/core/signal.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/runtime.h"
#include "engine/time/tweens.h"

namespace wendlow {

namespace {

constexpr double kReturnMs = 100;
constexpr double kShutMs = 75;
constexpr double kOpenMs = 100;
constexpr double kShutScale = 0.1;

}  // namespace

// white and black are still null here and no listener runs yet; new_eye adds both. The methods
// check the parts before using them.
Eye::Eye(engine::Runtime& rt, const EyeParams& params)
    : center_x(params.center_x),
      center_y(params.center_y),
      follow_distance(params.follow_distance),
      force_target_mode(params.force_target_mode),
      rt_(rt),
      scope_(rt.scopes()),
      target_(params.target),
      touch_target_(params.touch_target) {
    setAnchorChildren(true);
}

engine::Point Eye::childOffset() const {
    return offset_;
}

// The offset depends on the anchor, so it has to be worked out again after the base class has
// changed it.
void Eye::setReferencePoint(engine::ReferencePoint point) {
    Group::setReferencePoint(point);
    fixReference();
}

// The reference box is the white's, or the pupil's at rest: the pupil's moves never shift the eye.
void Eye::fixReference() {
    engine::Bounds box;
    // The pupil's box is moved to its rest point by hand instead of through its current transform,
    // which would include wherever it is looking.
    if (white)
        box = white->localTransform().applyToBox(white->localBounds());
    else if (black)
        box = engine::Affine::translate(center_x, center_y).applyToBox(black->localBounds());
    if (box.empty()) {
        offset_ = {0, 0};
        return;
    }
    // Shifts the children so that the anchor point of the box lands on the eye's origin. A box
    // from -28 to 28 both ways with anchor (1, 0.5) gives (-28, 0), which brings the middle of its
    // right edge to (0, 0).
    offset_ = {-(box.xMin + anchorX * box.width()), -(box.yMin + anchorY * box.height())};
}

void Eye::updateEye() {
    if (!black || !isOnDisplay()) return;
    // Into the eye's own (children's) coordinates, where its origin is (0, 0).
    engine::Point p = contentToLocal({touch_x.value_or(0), touch_y.value_or(0)});
    p.x -= offset_.x;
    p.y -= offset_.y;
    const double distance = std::hypot(p.x, p.y);
    // A point too far away is pulled back along the same line. With follow_distance 4, the point
    // (30, 40) is 50 away, k is 0.08 and the pupil goes to (2.4, 3.2). Nearer points are used as
    // they are. The test against 0 prevents a division by zero should follow_distance be negative.
    if (distance > follow_distance && distance > 0) {
        const double k = follow_distance / distance;
        p.x *= k;
        p.y *= k;
    }
    black->x = p.x;
    black->y = p.y;
}

bool Eye::touch(const engine::TouchEvent& event) {
    touch_x = event.x;
    touch_y = event.y;
    // A return still running would go on moving the pupil against the finger, so it is cancelled
    // before either branch.
    rt_.tweens().cancel(transition);
    if (event.phase == engine::TouchPhase::Began || event.phase == engine::TouchPhase::Moved)
        updateEye();
    else
        center_eye();
    return false;
}

void Eye::enterFrame() {
    auto followed = target_.lock();
    if (!followed || followed->isRemoved()) return;
    // This happens every frame, so a center_eye call made while a target is followed lasts no
    // longer than until the next frame.
    rt_.tweens().cancel(transition);
    // Through the target's parents, so a moved or scaled layer still gives its place on the screen.
    engine::Point p = followed->localToContent({0, 0});
    touch_x = p.x;
    touch_y = p.y;
    updateEye();
}

void Eye::center_eye() {
    rt_.tweens().cancel(transition);
    transition = {};
    if (!black) return;
    engine::TweenTargets to;
    to.x = center_x;
    to.y = center_y;
    engine::TweenOptions options{.scope = scope_};
    options.time = kReturnMs;
    transition = rt_.tweens().to(black, to, std::move(options));
}

// The old listeners go first, so an eye never follows two sources. An unknown mode or a removed
// object then simply leaves it without any. After destroy nothing can be attached again.
void Eye::swap_target(std::string_view mode, const engine::ObjectPtr& object) {
    if (destroyed_) return;
    stopListening();
    if (!object || object->isRemoved()) return;
    if (mode == "target") {
        target_ = object;
        listenFrames();
    } else if (mode == "touch") {
        touch_target_ = object;
        listenTouches(object);
    }
}

void Eye::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    stopListening();
    target_.reset();
    touch_target_.reset();
    rt_.tweens().cancel(transition);
    transition = {};
    if (black) black->removeSelf();
    if (white) white->removeSelf();
    removeSelf();
}

// The listeners belong to the eye's scope, which closes when it is freed; an eye removed from display
// takes them off at their next call.
void Eye::listenFrames() {
    frameListener_ = rt_.enterFrame().add(
        [this](const engine::FrameEvent&) {
            if (isRemoved())
                stopListening();
            else
                enterFrame();
            return false;
        },
        scope_);
}

void Eye::listenTouches(const engine::ObjectPtr& source) {
    touchListener_ = rt_.touch().addListener(
        source,
        [this](engine::TouchEvent& event) {
            if (!isRemoved()) return touch(event);
            stopListening();
            return false;
        },
        scope_);
    touchSource_ = source;
}

// Also called from inside both listeners. The handles are emptied here, so a second call finds
// nothing left to remove.
void Eye::stopListening() {
    if (frameListener_) rt_.enterFrame().remove(frameListener_);
    frameListener_ = {};
    rt_.touch().removeListener(std::exchange(touchListener_, {}));
    touchSource_.reset();
}

std::shared_ptr<Eye> new_eye(App& app, const EyeParams& params, engine::Group* parent) {
    engine::Display& display = app.rt.display();
    auto eye = std::make_shared<Eye>(app.rt, params);

    if (!params.white_image.empty()) {
        eye->white =
            display.newImageRect(params.white_image, params.white_width, params.white_height, eye.get());
        eye->white->x = params.center_x;
        eye->white->y = params.center_y;
    } else if (params.white_size) {
        auto circle = display.newCircle(0, 0, *params.white_size, eye.get());
        circle->fill = engine::Color{1, 1, 1, 1};
        circle->strokeWidth = params.stroke;
        circle->strokeColor = engine::Color{0, 0, 0, 1};
        eye->white = circle;
    }
    // The hidden white still counts: fixReference measures it to place the eye.
    if (eye->white) eye->white->isVisible = false;

    if (!params.black_image.empty()) {
        eye->black =
            display.newImageRect(params.black_image, params.black_width, params.black_height, eye.get());
    } else {
        auto circle = display.newCircle(0, 0, params.black_size, eye.get());
        circle->fill = engine::Color{0, 0, 0, 1};
        eye->black = circle;
    }
    eye->black->x = params.center_x;
    eye->black->y = params.center_y;

    eye->fixReference();
    display.place(eye, parent);

    // A target wins over a touch target when both are given. With force_target_mode and no target
    // the frame listener runs, but enterFrame returns at once.
    if (params.target || params.force_target_mode)
        eye->listenFrames();
    else if (params.touch_target)
        eye->listenTouches(params.touch_target);
    else
        eye->listenTouches(display.stagePtr());  // touches that nothing above took
    return eye;
}

// --- the pair

void Eyes::blink(std::function<void()> callback) {
    engine::Tweens& tweens = rt_.tweens();
    tweens.cancel(blink_transition);
    yScale = 1;
    engine::TweenTargets shut;
    shut.yScale = kShutScale;
    // No scope owns the pair's tweens, so Eyes::destroy has to cancel them through
    // blink_transition.
    engine::TweenOptions options{.scope = engine::kNoOwner};
    options.time = kShutMs;
    // The pair is the tween's target: the completion gets it, alive and on display.
    options.onComplete = [done = std::move(callback)](const engine::ObjectPtr& target) {
        auto& pair = static_cast<Eyes&>(*target);
        engine::TweenTargets open;
        open.yScale = 1;
        engine::TweenOptions reopen{.scope = engine::kNoOwner};
        reopen.time = kOpenMs;
        // The handle is stored before done() runs, so a callback that blinks again or destroys the
        // pair cancels this opening tween too.
        pair.blink_transition = pair.rt_.tweens().to(target, open, std::move(reopen));
        if (done) done();  // while the eyes are shut
    };
    blink_transition = tweens.to(shared_from_this(), shut, std::move(options));
}

void Eyes::destroy() {
    rt_.tweens().cancel(blink_transition);
    blink_transition = {};
    if (left_eye) left_eye->destroy();
    if (right_eye) right_eye->destroy();
    removeSelf();
}

std::shared_ptr<Eyes> new_eyes(App& app, const EyesParams& params, engine::Group* parent) {
    auto pair = std::make_shared<Eyes>(app.rt);
    const EyeSideParams& shared = params.shared;
    // Takes the side's own key, then the shared one, then the default. If only the shared
    // white_size is 28, both sides get 28; with none set they get 50, so a side without a white
    // image still has a circle to measure.
    auto side = [&](const EyeSideParams& own) {
        EyeParams p;
        p.white_size = own.white_size.value_or(shared.white_size.value_or(50));
        p.follow_distance = own.follow_distance.value_or(shared.follow_distance.value_or(p.follow_distance));
        p.white_image = !own.white_image.empty() ? own.white_image : shared.white_image;
        p.black_image = !own.black_image.empty() ? own.black_image : shared.black_image;
        p.white_width = own.white_width.value_or(shared.white_width.value_or(p.white_width));
        p.white_height = own.white_height.value_or(shared.white_height.value_or(p.white_height));
        p.black_width = own.black_width.value_or(shared.black_width.value_or(p.black_width));
        p.black_height = own.black_height.value_or(shared.black_height.value_or(p.black_height));
        p.black_size = own.black_size.value_or(p.black_size);
        p.stroke = own.stroke.value_or(p.stroke);
        p.target = params.target;
        p.touch_target = params.touch_target;
        return p;
    };
    pair->left_eye = new_eye(app, side(params.left), pair.get());
    // The reference points are set after the eyes have their parts, because they are measured from
    // them. With whites of radius 50 and their outline left aside, the left eye spans -100 to 0
    // and the right 0 to 100.
    pair->left_eye->setReferencePoint(engine::ReferencePoint::CenterRight);
    pair->right_eye = new_eye(app, side(params.right), pair.get());
    pair->right_eye->setReferencePoint(engine::ReferencePoint::CenterLeft);
    pair->setReferencePoint(engine::ReferencePoint::Center);
    app.rt.display().place(pair, parent);
    return pair;
}

}  // namespace wendlow
