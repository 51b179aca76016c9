/*
 * Builds a baby from its data record and offers its parts the shared helpers for images, timers,
 * tweens, sounds and eyes. new_character makes the object, hooks up teardown and then calls build,
 * which sets the record first, then adds layers, body, head, garments and particles, and last
 * starts the idle loops. Parts find each other by name through the items, groups and layers maps,
 * so a renamed image breaks the lookups elsewhere. Timers and tweens started here belong to the
 * baby's scope and end with it.
 */
#include "game/lib_characters.h"

#include <algorithm>
#include <utility>

#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/particles/particles.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "game/eyes.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {

constexpr const char* kTag = "CHARACTER";

// The eyes' touch source covers the design area around the screen centre.
constexpr double kDesignWidth = 360, kDesignHeight = 570;
// The eye masks' drawn size (the "-hd" files have twice the pixels and are drawn at half scale).
constexpr double kMaskWidth = 40, kMaskHeight = 36;
constexpr double kWhiteSize = 28, kFollowDistance = 4;

// One list serves twice: build makes a group for every name in it and garment_layer accepts no
// others.
constexpr const char* kGarmentLayers[] = {"pants", "coverall", "socks", "shoes"};

std::string characterFile(const std::string& relative) {
    return std::string(kCharacterImages) + relative;
}

}  // namespace

// def_ points at record 1 until build replaces it with the wanted baby's.
Character::Character(App& app)
    : Object(app, ObjectOptions{}),
      def_(get_character_data(1)),
      faces_(*this),
      needs_(*this),
      garments_(*this),
      cloud_(*this) {}

// Needs a shared_ptr that already owns the baby, so it cannot be used in the constructor; build
// runs late enough.
std::shared_ptr<Character> Character::self() {
    return std::static_pointer_cast<Character>(shared_from_this());
}

std::shared_ptr<engine::Group> Character::layer(const std::string& name) const {
    auto it = layers.find(name);
    return it == layers.end() ? nullptr : it->second;
}

std::shared_ptr<engine::Group> Character::head_group() const {
    auto it = groups.find("head_group");
    return it == groups.end() ? nullptr : it->second;
}

// Groups of other kinds are refused even though they are in the same map:
// garment_layer("head_group") gives null.
std::shared_ptr<engine::Group> Character::garment_layer(const std::string& name) const {
    for (const char* known : kGarmentLayers)
        if (name == known) {
            auto it = groups.find(name);
            return it == groups.end() ? nullptr : it->second;
        }
    return nullptr;
}

// An unset coordinate keeps its present value, so one axis can be moved alone.
void Character::set_pos(std::optional<double> x, std::optional<double> y) {
    if (x) view()->x = *x;
    if (y) view()->y = *y;
}

// --- timers and tweens

engine::TimerHandle Character::startTimer(const std::string& name, double ms, int iterations,
                                          engine::Timers::Callback fn) {
    // A destroyed baby starts no new timers; the caller gets an empty handle.
    if (isDestroyed()) return {};
    engine::TimerHandle h = app().rt.timers().performWithDelay(ms, std::move(fn), iterations, scope());
    // The map remembers the latest handle for a name and does not stop an earlier timer. A caller
    // that wants to replace one cancels it first, as the eating animations do.
    if (!name.empty()) timers[name] = h;
    return h;
}

engine::TweenHandle Character::startTween(const std::string& name, const engine::ObjectPtr& target,
                                          const engine::TweenTargets& to, engine::TweenOptions options) {
    if (isDestroyed() || !target) return {};
    // Whatever scope the caller put in the options is replaced, so no tween started here can
    // outlast the baby's scope.
    options.scope = scope();
    engine::TweenHandle h = app().rt.tweens().to(target, to, std::move(options));
    if (!name.empty()) transitions[name] = h;
    return h;
}

engine::TweenHandle Character::tween(const std::string& name, const engine::ObjectPtr& target,
                                     const engine::TweenTargets& to, double ms, double delay) {
    engine::TweenOptions options{.scope = scope()};
    options.time = ms;
    options.delay = delay;
    return startTween(name, target, to, std::move(options));
}

// --- small helpers

std::shared_ptr<engine::ImageRect> Character::image(const std::string& name, const std::string& file,
                                                    double w, double h, engine::Group* parent, double x,
                                                    double y) {
    auto img = app().rt.display().newImageRect(file, w, h, parent);
    img->x = x;
    img->y = y;
    img->name = name;
    // A second image of the same name takes over the entry, and item() then finds the new one. An
    // empty name is not registered.
    if (!name.empty()) items[name] = img;
    return img;
}

// A part this baby does not have is passed over, so callers need not check for it.
void Character::setShown(const char* name, bool shown) {
    if (engine::ObjectPtr part = item(name)) part->isVisible = shown;
}

int Character::random(int lo, int hi) {
    return app().rt.random().range(lo, hi);
}

void Character::ask_sound(const std::string& name) {
    if (app().sounds) app().sounds->play_sound(name);
}

// --- eyes

void Character::swap_eyes_target(std::string_view mode, engine::ObjectPtr object) {
    // Without an object the eyes go back to their own touch area: swap_eyes_target("touch",
    // nullptr) makes them follow the finger again.
    if (!object) object = item("eyes_touch");
    for (const auto& eye : {eye_left_, eye_right_})
        if (eye) eye->swap_target(mode, object);
    // swap_target leaves the pupils where they were, so they are sent back to the centre here. In
    // target mode the next frame takes over from that return.
    release_eye_focus();
}

// teardown sets both eye pointers to null, hence the check; a late call does nothing.
void Character::release_eye_focus() {
    for (const auto& eye : {eye_left_, eye_right_})
        if (eye) eye->center_eye();
}

// --- construction

void Character::build(const CharacterParams& params) {
    // Fields.
    int wanted = params.id.value_or(1);
    // An id with no record falls back to baby 1 and the build goes on, so id may differ from what
    // was asked for.
    if (!get_character_data(wanted)) {
        app().debugLine(kTag, "new_character: no baby " + std::to_string(wanted) + ", using baby 1");
        wanted = 1;
    }
    id = wanted;
    clothes = params.clothes;
    // Writes the member, not the argument of the same name, and uses the id after the fallback.
    this->params = {{"id", id}, {"clothes", clothes}};
    face_expression = "normal";
    def_ = get_character_data(id);
    const BabyDef& d = *def_;

    // Layers.
    for (const char* name : {"back", "middle", "front", "overlay"}) add_layer(name)->name = name;
    app().debugLine(kTag, "Creating character " + std::to_string(id));
    engine::Group& back = *layer("back");

    // Body.
    image("body", characterFile(d.body.image), d.body.width, d.body.height, &back, 0, 0);

    // Head group, pivoting at the neck: its origin is the head image's bottom centre, whatever else goes
    // into the group later (a cap reaches well outside the head).
    auto head = add_group("head_group", "back");
    head->name = "head_group";
    auto headImage =
        image("head", characterFile(d.head.image), d.head.width, d.head.height, head.get(), 0, 0);
    headImage->setReferencePoint(engine::ReferencePoint::BottomCenter);
    head->x = d.head.offset_x;
    head->y = d.head.offset_y;
    // The rest height is noted before any animation can move the head.
    original_y.head_group = head->y;

    // Eyes, lids, eyebrows, mouths.
    buildEyes(*head);
    buildMouths(*head);

    // Garment layers and the kept garments.
    for (const char* name : kGarmentLayers) add_group(name, "middle")->name = name;
    // The garment groups exist even for a baby built without clothes, so garment_layer finds them
    // later.
    if (clothes) garments_.buildClothes();

    // Particles.
    needs_.buildParticles(params.eats);

    // The always-running loops.
    after("breathe_delay", 1, [](Character& c) { c.character_breathe(); });
    // The first head movement waits between 1 and 15 seconds, drawn for each baby, so babies built
    // together rarely start in step.
    after("head_anim", random(1000, 15000), [](Character& c) { c.head_animation(true); });
}

// The order of creation is the drawing order in the head group: eye base, eyeballs, stroke, lids,
// then eyebrows. Moving an image up or down in this method changes what covers what.
void Character::buildEyes(engine::Group& head) {
    const BabyDef& d = *def_;
    engine::Display& display = app().rt.display();
    const double baseX = d.eyes_base.offset_x, baseY = d.eyes_base.offset_y;

    // On the stage, over the scene's content: every touch moves the pupils and goes on below.
    const engine::ScreenMetrics& screen = display.screen();
    auto touchSource =
        display.newRect(screen.contentWidth() / 2, screen.contentHeight() / 2, kDesignWidth, kDesignHeight);
    touchSource->isVisible = false;
    // An invisible object normally gets no touches; this flag lets the hidden rectangle receive
    // them.
    touchSource->isHitTestable = true;
    touchSource->name = "eyes_touch";
    items["eyes_touch"] = touchSource;

    image("eyes_base", characterFile(d.eyes_base.image), d.eyes_base.width, d.eyes_base.height, &head, baseX,
          baseY);

    const bool hd = app().suffix == "-hd";
    // The mask size is given in the file's pixels and scaled back when drawn. With "-hd" the 40 by
    // 36 mask is declared as 80 by 72 at scale 0.5 and covers the same area.
    const double maskScale = hd ? 0.5 : 1;
    const std::string n = std::to_string(d.imageNumber());
    auto makeEye = [&](const char* name, const char* side, double x, double maskX) {
        EyeParams p;
        p.black_image = characterFile(d.eye_ball.image);
        p.black_width = d.eye_ball.width;
        p.black_height = d.eye_ball.height;
        p.white_size = kWhiteSize;
        p.follow_distance = kFollowDistance;
        p.touch_target = touchSource;
        auto eye = new_eye(app(), p, &head);
        eye->x = x;
        eye->y = baseY - d.eye_ball.offset_y;
        eye->name = name;
        engine::Mask mask;
        mask.file = d.derivedImage("mask-c" + n + "-eyes-" + side + (hd ? "-hd.png" : ".png"));
        mask.width = kMaskWidth / maskScale;
        mask.height = kMaskHeight / maskScale;
        mask.xScale = mask.yScale = maskScale;
        mask.x = maskX;
        mask.y = d.eye_ball.mask_offset_y;
        eye->mask = mask;
        items[name] = eye;
        return eye;
    };
    // The two sides mirror each other: the left subtracts its offset from the base and negates the
    // mask shift, the right adds both.
    eye_left_ = makeEye("eye_left", "left", baseX - d.eye_ball.offset_x_left, -d.eye_ball.mask_offset_x);
    eye_right_ = makeEye("eye_right", "right", baseX + d.eye_ball.offset_x_right, d.eye_ball.mask_offset_x);

    const double lidW = d.eyes_stroke.width, lidH = d.eyes_stroke.height;
    image("eyelash_stroke", characterFile(d.eyes_stroke.image), lidW, lidH, &head, baseX, baseY);
    image("eyes_normal", d.derivedImage("c" + n + "-eyes-normal.png"), lidW, lidH, &head, baseX, baseY - 1);
    // Scales from its bottom edge, so the trembling shut lids stay on the eye line.
    auto blink = image("eyes_blink", d.derivedImage("c" + n + "-eyes-blink.png"), lidW, lidH, &head, baseX,
                       baseY + lidH / 2);
    // With the anchor at the bottom, y means the lower edge, which is why half the height was
    // added above. For lidH 20 and baseY -50 the edge is at -40, and the image covers -60 to -40
    // just as a centred one would.
    blink->anchorY = 1;
    blink->isVisible = false;
    image("eyes_sad", d.derivedImage("c" + n + "-eyes-sad.png"), lidW, lidH, &head, baseX, baseY - 1)
        ->isVisible = false;

    // The record stores the eyebrow's height above the head group's origin as a positive number,
    // while y grows downward, so 70 becomes -70. Both eyebrows share this rest height.
    const double browY = -d.eyebrow.offset_y;
    image("eyebrow_normal", d.derivedImage("c" + n + "-eyebrow-normal.png"), d.eyebrow.width,
          d.eyebrow.height, &head, 0, browY);
    image("eyebrow_sad", d.derivedImage("c" + n + "-eyebrow-sad.png"), d.eyebrow.width, d.eyebrow.height,
          &head, 0, browY)
        ->isVisible = false;
    original_y.eyebrow_normal = original_y.eyebrow_sad = browY;
}

// The four mouths lie over each other and only the plain one starts visible. Whoever shows another
// has to hide the present one, as the eating animations do with mouth and mouth_smile.
void Character::buildMouths(engine::Group& head) {
    const BabyDef& d = *def_;
    const double x = d.mouth.offset_x, y = d.mouth.offset_y;
    image("mouth", characterFile(d.mouth.image), d.mouth.width, d.mouth.height, &head, x, y);
    image("mouth_smile", characterFile(d.mouth_smile.image), d.mouth_smile.width, d.mouth_smile.height, &head,
          x, y + 4)
        ->isVisible = false;
    image("mouth_eat", characterFile(d.mouth_eat.image), d.mouth_eat.width, d.mouth_eat.height, &head, x,
          y + 4)
        ->isVisible = false;
    image("mouth_sad", characterFile(d.mouth_sad.image), d.mouth_sad.width, d.mouth_sad.height, &head, x, y)
        ->isVisible = false;
    original_y.mouth_sad = y;
}

// --- destruction

void Character::teardown() {
    app().debugLine(kTag, "destroying character");
    // Smell and drip are cleared as well as stopped, so no particles stay behind. This has to
    // happen while the emitters still exist, because they are looked up again by name.
    smell(false, true);
    snorting(false, true);
    tremble(false);
    shake_brow(false);
    head_animation(false);
    // Every timer and tween of the baby ends when the Object's teardown closes its scope.
    // The eyes take their listeners with them; the Object's teardown then finds them removed.
    for (auto* eye : {&eye_left_, &eye_right_})
        if (*eye) std::exchange(*eye, nullptr)->destroy();
    cloud_.teardown();
}

// The teardown hook is set before build, so it is in place as soon as there is something to take
// down. The lambda gets the object as its argument and captures nothing, so the baby does not hold
// a reference to itself.
std::shared_ptr<Character> new_character(App& app, const CharacterParams& params) {
    auto character = std::make_shared<Character>(app);
    character->on_destroy = [](Object& object) { static_cast<Character&>(object).teardown(); };
    character->build(params);
    return character;
}

}  // namespace wendlow
