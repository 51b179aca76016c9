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

constexpr const char* kGarmentLayers[] = {"pants", "coverall", "socks", "shoes"};

std::string characterFile(const std::string& relative) {
    return std::string(kCharacterImages) + relative;
}

}  // namespace

Character::Character(App& app) : Object(app, ObjectOptions{}), def_(get_character_data(1)) {}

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

std::shared_ptr<engine::Group> Character::garment_layer(const std::string& name) const {
    for (const char* known : kGarmentLayers)
        if (name == known) {
            auto it = groups.find(name);
            return it == groups.end() ? nullptr : it->second;
        }
    return nullptr;
}

void Character::set_pos(std::optional<double> x, std::optional<double> y) {
    if (x) view()->x = *x;
    if (y) view()->y = *y;
}

// --- timers and tweens

engine::TimerHandle Character::startTimer(const std::string& name, double ms, int iterations,
                                          engine::Timers::Callback fn) {
    if (isDestroyed()) return {};
    engine::TimerHandle h = app().rt.timers().performWithDelay(ms, std::move(fn), iterations, scope());
    if (!name.empty()) timers[name] = h;
    return h;
}

engine::TweenHandle Character::startTween(const std::string& name, const engine::ObjectPtr& target,
                                          const engine::TweenTargets& to, engine::TweenOptions options) {
    if (isDestroyed() || !target) return {};
    options.scope = scope();
    engine::TweenHandle h = app().rt.tweens().to(target, to, std::move(options));
    if (!name.empty()) transitions[name] = h;
    return h;
}

engine::TweenHandle Character::tween(const std::string& name, const engine::ObjectPtr& target,
                                     const engine::TweenTargets& to, double ms, double delay) {
    engine::TweenOptions options;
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
    if (!name.empty()) items[name] = img;
    return img;
}

void Character::setShown(const char* name, bool shown) {
    if (engine::ObjectPtr part = item(name)) part->isVisible = shown;
}

int Character::random(int lo, int hi) {
    return app().rt.random().range(lo, hi);
}

void Character::ask_sound(const std::string& name) {
    if (app().sounds) app().sounds->play_sound(name);
}

engine::Value* Character::characterRecord(bool create) {
    engine::Value& all = app().character_data;
    const auto index = static_cast<size_t>(id - 1);
    if (!all.is_array() || all.size() <= index || !all[index].is_object()) {
        if (!create) return nullptr;
        if (!all.is_array()) all = engine::Value::array();
        while (all.size() <= index)
            all.push_back({{"dress", engine::Value::object()}, {"outside_dress", engine::Value::object()}});
        if (!all[index].is_object())
            all[index] = {{"dress", engine::Value::object()}, {"outside_dress", engine::Value::object()}};
    }
    return &all[index];
}

std::shared_ptr<engine::ParticleEmitter> Character::ownEmitter(const std::string& name) const {
    for (const auto& [known, weak] : emitters_) {
        if (known != name) continue;
        auto mine = weak.lock();
        // A newer baby of the same id may have made an emitter of this name since.
        if (mine && app().rt.particles().emitter(name) == mine) return mine;
        return nullptr;
    }
    return nullptr;
}

// --- construction

void Character::build(const CharacterParams& params) {
    // Fields.
    int wanted = params.id.value_or(1);
    if (!get_character_data(wanted)) {
        app().debugLine(kTag, "new_character: no baby " + std::to_string(wanted) + ", using baby 1");
        wanted = 1;
    }
    id = wanted;
    clothes = params.clothes;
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
    original_y.head_group = head->y;

    // Eyes, lids, eyebrows, mouths.
    buildEyes(*head);
    buildMouths(*head);

    // Garment layers and the kept garments.
    for (const char* name : kGarmentLayers) add_group(name, "middle")->name = name;
    if (clothes) buildClothes();

    // Particles.
    buildParticles();

    // The always-running loops.
    after("breathe_delay", 1, [](Character& c) { c.character_breathe(); });
    after("head_anim", random(1000, 15000), [](Character& c) { c.head_animation(true); });
}

void Character::buildEyes(engine::Group& head) {
    const BabyDef& d = *def_;
    engine::Display& display = app().rt.display();
    const double baseX = d.eyes_base.offset_x, baseY = d.eyes_base.offset_y;

    // On the stage, over the scene's content: every touch moves the pupils and goes on below.
    const engine::ScreenMetrics& screen = display.screen();
    auto touchSource =
        display.newRect(screen.contentWidth() / 2, screen.contentHeight() / 2, kDesignWidth, kDesignHeight);
    touchSource->isVisible = false;
    touchSource->isHitTestable = true;
    touchSource->name = "eyes_touch";
    items["eyes_touch"] = touchSource;

    image("eyes_base", characterFile(d.eyes_base.image), d.eyes_base.width, d.eyes_base.height, &head, baseX,
          baseY);

    const bool hd = app().suffix == "-hd";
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
    eye_left_ = makeEye("eye_left", "left", baseX - d.eye_ball.offset_x_left, -d.eye_ball.mask_offset_x);
    eye_right_ = makeEye("eye_right", "right", baseX + d.eye_ball.offset_x_right, d.eye_ball.mask_offset_x);

    const double lidW = d.eyes_stroke.width, lidH = d.eyes_stroke.height;
    image("eyelash_stroke", characterFile(d.eyes_stroke.image), lidW, lidH, &head, baseX, baseY);
    image("eyes_normal", d.derivedImage("c" + n + "-eyes-normal.png"), lidW, lidH, &head, baseX, baseY - 1);
    // Scales from its bottom edge, so the trembling shut lids stay on the eye line.
    auto blink = image("eyes_blink", d.derivedImage("c" + n + "-eyes-blink.png"), lidW, lidH, &head, baseX,
                       baseY + lidH / 2);
    blink->anchorY = 1;
    blink->isVisible = false;
    image("eyes_sad", d.derivedImage("c" + n + "-eyes-sad.png"), lidW, lidH, &head, baseX, baseY - 1)
        ->isVisible = false;

    const double browY = -d.eyebrow.offset_y;
    image("eyebrow_normal", d.derivedImage("c" + n + "-eyebrow-normal.png"), d.eyebrow.width,
          d.eyebrow.height, &head, 0, browY);
    image("eyebrow_sad", d.derivedImage("c" + n + "-eyebrow-sad.png"), d.eyebrow.width, d.eyebrow.height,
          &head, 0, browY)
        ->isVisible = false;
    original_y.eyebrow_normal = original_y.eyebrow_sad = browY;
}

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

void Character::buildClothes() {
    const engine::Value* record = characterRecord(false);
    if (!record) {
        app().debugLine(kTag, "new_character: no character_data for baby " + std::to_string(id));
        return;
    }
    const engine::Value& dress = engine::getField(*record, "dress");
    if (!dress.is_object()) return;
    for (const auto& [key, garment] : dress.items()) {
        const std::string group = engine::getString(garment, "group");
        auto target = garment_layer(group);
        if (!target) {
            app().debugLine(kTag, "new_character: unknown garment layer '" + group + "' of " + key);
            continue;
        }
        image(key, engine::getString(garment, "out_image"), engine::getNumber(garment, "out_width"),
              engine::getNumber(garment, "out_height"), target.get(),
              engine::getNumber(garment, "snap_x_offset"), engine::getNumber(garment, "snap_y_offset"));
    }
}

void Character::buildParticles() {
    engine::Particles& particles = app().rt.particles();
    const std::string owner = app().rt.scenes().currentName();
    engine::Group* back = layer("back").get();
    auto keep = [&](const std::shared_ptr<engine::ParticleEmitter>& emitter) {
        if (emitter) emitters_.emplace_back(emitter->emitterName(), emitter);
    };

    engine::ParticleTypeSettings smellType;
    smellType.images = {characterFile("poopy_smell1.png"), characterFile("poopy_smell2.png")};
    smellType.imageWidth = 14.25;
    smellType.imageHeight = 49.5;
    smellType.startSpeed = 10;
    smellType.speedVariation = 5;
    smellType.directionVariation = 15;
    smellType.startAlpha = 0;
    smellType.alphaVariation = 0.5;
    smellType.fadeInSpeed = 1.5;
    smellType.fadeOutSpeed = -1;
    smellType.fadeOutDelayMs = 500;
    smellType.startScale = 0.7;
    smellType.scaleVariation = 0.25;
    smellType.scaleInSpeed = 0.05;
    smellType.weight = -0.005;
    smellType.emissionShape = engine::kShapeDisc;
    smellType.emissionRadius = 20;
    smellType.killOutsideScreen = true;
    smellType.lifeMs = 2000;
    smellType.autoOrient = true;
    particles.newType(smell_type_name(), smellType, owner);
    keep(particles.newEmitter(smell_emitter_name(), 0, 0, 0, false, true, owner, back, scope()));
    particles.attach(smell_type_name(), smell_emitter_name(), 5, 1000, 0);

    engine::ParticleTypeSettings snotType;
    snotType.images = {characterFile("snot_particle1.png"), characterFile("snot_particle2.png")};
    snotType.imageWidth = 5;
    snotType.imageHeight = 7;
    snotType.startSpeed = 10;
    snotType.speedVariation = 10;
    snotType.directionVariation = 10;
    snotType.startAlpha = 1;
    snotType.alphaVariation = 0;
    snotType.fadeInSpeed = 0.1;
    snotType.fadeOutSpeed = -0.5;
    snotType.fadeOutDelayMs = 1500;
    snotType.startScale = 0.5;
    snotType.scaleVariation = 0.2;
    snotType.scaleInSpeed = 0;
    snotType.weight = 0.03;
    snotType.emissionShape = engine::kShapePoint;
    snotType.emissionRadius = 5;
    snotType.killOutsideScreen = true;
    snotType.lifeMs = 1900;
    snotType.autoOrient = true;
    particles.newType(snot_type_name(), snotType, owner);
    keep(particles.newEmitter(snot_emitter_name(), 0, 0, 180, false, true, owner, back, scope()));
    // A slow drip: one or two drops every four seconds.
    particles.attach(snot_type_name(), snot_emitter_name(), random(1, 2) * 0.25, 4000, 0);

    if (owner != "feed") return;
    engine::ParticleTypeSettings eatType;
    eatType.images = {characterFile("food_particle.png")};
    eatType.imageWidth = 4;
    eatType.imageHeight = 4;
    eatType.startSpeed = 80;
    eatType.speedVariation = 50;
    eatType.directionVariation = 130;
    eatType.startAlpha = 1;
    eatType.fadeOutSpeed = -10;
    eatType.fadeOutDelayMs = 350;
    eatType.startScale = 0.7;
    eatType.scaleVariation = 0.3;
    eatType.maxScale = 1;
    eatType.weight = 0.5;
    eatType.rotationChange = 180;
    eatType.emissionShape = engine::kShapeDisc;
    eatType.emissionRadius = 5;
    eatType.killOutsideScreen = false;
    eatType.lifeMs = 3000;
    eatType.autoOrient = false;
    particles.newType("EatParticles", eatType, owner);
    // Near the mouth, 75 units above the body's centre.
    keep(particles.newEmitter("EatEmmiter", 0, -75, 0, false, false, owner, layer("overlay").get(), scope()));
    particles.attach("EatParticles", "EatEmmiter", 30, 200, 0);
    made_eat_particles_ = true;
}

// --- destruction

void Character::teardown() {
    app().debugLine(kTag, "destroying character");
    smell(false, true);
    snorting(false, true);
    tremble(false);
    shake_brow(false);
    head_animation(false);
    // Every timer and tween of the baby ends when the Object's teardown closes its scope.
    // The eyes take their listeners with them; the Object's teardown then finds them removed.
    for (auto* eye : {&eye_left_, &eye_right_})
        if (*eye) std::exchange(*eye, nullptr)->destroy();
    if (tap_listener_) view()->removeTouchListener(std::exchange(tap_listener_, 0));
}

std::shared_ptr<Character> new_character(App& app, const CharacterParams& params) {
    auto character = std::make_shared<Character>(app);
    character->on_destroy = [](Object& object) { static_cast<Character&>(object).teardown(); };
    character->build(params);
    return character;
}

}  // namespace wendlow
