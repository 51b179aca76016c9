/*
 * Builds a scene that shows off the display objects and tweens, and registers a factory for it.
 * create() puts the objects into the scene's view and hands the moving ones to the free functions,
 * which start tweens on the runtime. Endless motion is made in two ways: spin() and slide() repeat
 * a single tween, while bounce(), pulse() and look() start a fresh one from onComplete with new
 * targets. After create() the scene has no per-frame code; only tween callbacks and the touch
 * listener run.
 */
#include "desktop/demo_scene.h"

#include <cmath>
#include <memory>

namespace desktop {

namespace {

using engine::Color;
using engine::TweenOptions;
using engine::TweenTargets;

void spin(engine::Runtime& rt, const engine::ObjectPtr& o, double ms) {
    TweenTargets t;
    // The target is one full turn from the current angle, so the end of a pass looks like its
    // start and the repeat shows no jump.
    t.rotation = o->rotation + 360;
    TweenOptions opt;
    opt.time = ms;
    opt.iterations = -1;
    rt.tweens().to(o, t, opt);
}

void slide(engine::Runtime& rt, const engine::ObjectPtr& o, double from, double to, double ms) {
    // Set before the tween is started, because the options name only the end value and the tween
    // takes its start from the object.
    o->x = from;
    TweenTargets t;
    t.x = to;
    TweenOptions opt;
    opt.time = ms;
    opt.iterations = -1;
    rt.tweens().to(o, t, opt);
}

// Back and forth: each leg starts the next when it ends.
void bounce(engine::Runtime& rt, const engine::ObjectPtr& o, double a, double b) {
    TweenTargets t;
    t.x = b;
    // The turn follows the direction of travel. Going from 40 to 280 adds 360 degrees and the way
    // back takes them off again, so the rotation does not grow over time.
    t.rotation = o->rotation + (b > a ? 360 : -360);
    TweenOptions opt;
    opt.time = 1800;
    opt.easing = "inOutQuad";
    // Swapping a and b reverses the next leg. The object comes in as self, so the callback needs
    // no owning pointer to it.
    opt.onComplete = [&rt, a, b](const engine::ObjectPtr& self) { bounce(rt, self, b, a); };
    rt.tweens().to(o, t, opt);
}

void pulse(engine::Runtime& rt, const engine::ObjectPtr& o) {
    TweenTargets t;
    // The object's own scale tells which half of the beat is next: at 1 it grows to 1.12, and at
    // 1.12 it returns to 1. No separate flag is needed.
    t.xScale = t.yScale = o->xScale > 1 ? 1.0 : 1.12;
    TweenOptions opt;
    opt.time = 500;
    opt.easing = "inOutSine";
    opt.onComplete = [&rt](const engine::ObjectPtr& self) { pulse(rt, self); };
    rt.tweens().to(o, t, opt);
}

void look(engine::Runtime& rt, const engine::ObjectPtr& pupil, double reach) {
    double angle = rt.random().fraction() * 2 * 3.14159265358979;
    TweenTargets t;
    t.x = std::cos(angle) * reach;
    // The 0.6 flattens the circle of targets into an ellipse: with a reach of 10 the pupil goes up
    // to 10 sideways but only 6 up or down.
    t.y = std::sin(angle) * reach * 0.6;
    TweenOptions opt;
    // Each glance draws its own duration, from 500 up to 1200 ms, so two eyes do not move in step.
    opt.time = 500 + 700 * rt.random().fraction();
    opt.easing = "outQuad";
    opt.onComplete = [&rt, reach](const engine::ObjectPtr& self) { look(rt, self, reach); };
    rt.tweens().to(pupil, t, opt);
}

void ripple(engine::Runtime& rt, engine::Group& view, double x, double y) {
    auto ring = rt.display().newCircle(x, y, 10, &view);
    // Without a fill only the outline is drawn, which makes the circle a ring.
    ring->fill.reset();
    ring->strokeWidth = 3;
    ring->strokeColor = Color{1, 1, 1, 1};
    TweenTargets t;
    // Growing fourfold takes the radius from 10 to 40 while the ring fades out.
    t.xScale = t.yScale = 4;
    t.alpha = 0;
    TweenOptions opt;
    opt.time = 600;
    opt.easing = "outQuad";
    // Without this, every tap would leave one more invisible ring in the view.
    opt.onComplete = [](const engine::ObjectPtr& self) { self->removeSelf(); };
    rt.tweens().to(ring, t, opt);
}

class DemoScene : public engine::Scene {
  public:
    explicit DemoScene(engine::Runtime& rt) : rt_(rt) {}

    void create(const engine::SceneEvent&) override {
        engine::Display& d = rt_.display();
        engine::Group* g = &view();

        // Drawn at the design size, so wider or longer screens show more of it.
        auto background = d.newImageRect("images/demo/background.png", 360, 570, g);
        background->x = 160, background->y = 240;

        auto logo = d.newImageRect("images/demo/logo.png", 160, 48, g);
        logo->x = 160, logo->y = 42;

        auto caption =
            d.newText("Engine demo: shapes, sprites, masks, tweens and text. Tap anywhere.", 160, 92,
                      engine::FontSpec{"FredokaOne-Regular"}, 13, g, 280, engine::TextAlign::Center);
        caption->fill = Color::rgb255(40, 60, 110);

        auto disc = d.newCircle(60, 160, 28, g);
        disc->fill = Color::rgb255(255, 160, 60);
        disc->strokeWidth = 4;
        disc->strokeColor = Color{1, 1, 1, 1};

        auto card = d.newRect(160, 160, 64, 44, g);
        card->fill = Color::rgb255(80, 180, 170);
        card->strokeWidth = 3;
        card->strokeColor = Color::rgb255(30, 90, 90);
        spin(rt_, card, 4000);

        auto glow = d.newCircle(260, 160, 30, g);
        glow->fill = Color::rgb255(120, 50, 10);
        // Additive blending adds the fill to what lies beneath, so even this dark brown brightens
        // the background.
        glow->blendMode = engine::BlendMode::Add;
        glow->alpha = 0.8;

        auto zigzag = d.newLine(
            {{20, 215}, {60, 200}, {100, 215}, {140, 200}, {180, 215}, {220, 200}, {260, 215}, {300, 200}},
            g);
        zigzag->strokeWidth = 3;
        zigzag->fill = Color::rgb255(230, 80, 120);

        makeEye(d, g, 110, 270);
        makeEye(d, g, 210, 270);

        auto sheet = d.newImageSheet("images/demo/stars.png",
                                     {{0, 0, 32, 32}, {32, 0, 32, 32}, {64, 0, 32, 32}, {96, 0, 32, 32}});
        engine::SpriteSequence twinkle;
        twinkle.name = "twinkle";
        // Frames are numbered from 1, so a start of 1 and a count of 4 cover the whole sheet; 600
        // ms for the cycle gives each frame 150 ms.
        twinkle.start = 1;
        twinkle.count = 4;
        twinkle.time = 600;
        auto stars = d.newSprite(sheet, {twinkle}, g);
        stars->x = 285, stars->y = 270;
        stars->play();

        // Text running through a clipping window.
        auto window = d.newContainer(200, 26, g);
        window->x = 160, window->y = 340;
        // Positions inside the container are relative to its centre, so a band of the same size at
        // 0, 0 fills it exactly.
        auto band = d.newRect(0, 0, 200, 26, window.get());
        band->fill = Color{1, 1, 1, 0.6};
        auto ticker = d.newText("Wendlow runs on its own small engine", 0, 0, engine::FontSpec::bold(), 14,
                                window.get());
        ticker->fill = Color::rgb255(60, 60, 90);
        ticker->x = 220;
        // The window reaches 100 to either side of its centre, so the middle of the text starts
        // 120 beyond the right edge and ends 120 beyond the left one.
        slide(rt_, ticker, 220, -220, 6000);

        auto floor = d.newRect(160, 385, 320, 30, g);
        floor->imageFill = engine::ImageFill{"images/demo/floor_tile.png", 32, 32};

        auto ball = d.newImageRect("images/demo/ball.png", 40, 40, g);
        // The x matches the first argument of bounce() below, which, unlike slide(), does not
        // place the object itself.
        ball->x = 40, ball->y = 350;
        bounce(rt_, ball, 40, 280);

        auto play = d.newImageRect("images/demo/play_button.png", 72, 72, g);
        play->x = 160, play->y = 440;
        pulse(rt_, play);

        // Taps leave a ripple that grows and fades.
        auto touchArea = d.newRect(160, 240, 360, 570, g);
        touchArea->fill = Color{0, 0, 0, 0};
        // The fill is fully transparent, so the area has to be marked as hit-testable to go on
        // receiving touches.
        touchArea->isHitTestable = true;
        // The listener holds the runtime (which outlives every scene) and the view weakly.
        std::weak_ptr<engine::Group> weakView = viewPtr();
        // A local reference lets the lambda capture the runtime without capturing this, so the
        // listener does not depend on the scene object.
        engine::Runtime& rt = rt_;
        touchArea->addTouchListener([&rt, weakView](engine::TouchEvent& e) {
            // Only the start of a touch makes a ripple, so a drag leaves one ring and not a trail.
            // Once the view is gone the lock yields null and the touch draws nothing.
            if (auto v = weakView.lock(); v && e.phase == engine::TouchPhase::Began) ripple(rt, *v, e.x, e.y);
            return true;
        });
    }

  private:
    void makeEye(engine::Display& d, engine::Group* parent, double x, double y) {
        auto head = d.newImageRect("images/demo/baby_head.png", 90, 82, parent);
        head->x = x, head->y = y;
        auto white = d.newCircle(x, y - 6, 16, parent);
        white->fill = Color{1, 1, 1, 1};
        // The pupil looks around inside its round mask, as the babies' eyes do.
        auto eye = d.newGroup(parent);
        // The group sits on the centre of the white, so the pupil can move around 0, 0 as look()
        // expects while the mask stays in place.
        eye->x = x, eye->y = y - 6;
        auto pupil = d.newCircle(0, 0, 9, eye.get());
        pupil->fill = Color::rgb255(40, 30, 50);
        eye->mask = engine::Mask{"images/demo/pupil_mask.png", 32, 32};
        // 32 x 0.95 = 30.4, a little less than the white's diameter of 32. A pupil of radius 9
        // moved by 10 would reach 19 from the centre, beyond the white's 16, and the mask cuts off
        // that part.
        eye->mask->xScale = eye->mask->yScale = 0.95;
        look(rt_, pupil, 10);
    }

    engine::Runtime& rt_;
};

}  // namespace

// Only the factory is stored here; a scene is built when the factory is called. It captures the
// runtime by reference, so the runtime has to outlive the registration.
void registerDemoScene(engine::Runtime& runtime) {
    runtime.scenes().registerScene(kDemoSceneName,
                                   [&runtime] { return std::make_shared<DemoScene>(runtime); });
}

}  // namespace desktop
