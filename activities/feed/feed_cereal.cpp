/*
 * Runs the cereal recipe as a chain of callbacks: each pour ends by offering the next ingredient,
 * and the last one creates the draggable spoon. From then on every spoon move goes to exactly one
 * of stir(), scoop() or feed(), chosen by mixed_ and carry_index_. Images are found by name
 * through the room, so the names given in build() must match those used by the later steps. The
 * solve script plays the same path through drags.
 */
#include "activities/feed/feed_cereal.h"

#include <cmath>

#include "activities/feed/feed_tables.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "engine/display/display.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"
#include "ui/touch_module.h"

namespace wendlow {

namespace {

constexpr double kSpoonRestRotation = 10;
// Offset of the spoonful from the spoon's position while it is carried.
constexpr double kSpoonfulDx = -33, kSpoonfulDy = -5;
constexpr double kRippleDelayMs = 300, kRippleGapMs = 200, kRippleMs = 500, kRippleSize = 12;
const engine::Color kRippleColour{0.2, 0.6941176470588235, 1, 1};

std::string mix(int i) {
    return "fleks_mix" + std::to_string(i);
}

// Shared settings for both showers; the base name expands to three images, such as
// "flakes_particle1.png" to "flakes_particle3.png".
engine::ParticleTypeSettings cerealParticles(const std::string& base, double w, double h, double scale,
                                             double scaleVariation, double fadeDelay, double weight,
                                             double speed, double speedVariation) {
    engine::ParticleTypeSettings t;
    for (int i = 1; i <= 3; ++i) t.images.push_back(feed::feed_image(base + std::to_string(i) + ".png"));
    t.imageWidth = w;
    t.imageHeight = h;
    t.startScale = scale;
    t.scaleVariation = scaleVariation;
    t.startAlpha = 1;
    t.fadeOutDelayMs = fadeDelay;
    t.fadeOutSpeed = -50;
    t.rotationChange = 180;
    t.lifeMs = 3000;
    t.emissionShape = engine::kShapePoint;
    t.weight = weight;
    t.startSpeed = speed;
    t.speedVariation = speedVariation;
    t.directionVariation = 30;
    t.killOutsideScreen = false;
    return t;
}

}  // namespace

// The callbacks look things up when called, because the plate does not exist until build() has
// run.
CerealRecipe::CerealRecipe(FeedRoom& room)
    : room_(room),
      ingredients_(
          room, [this] { return drop_point(); }, [this](const std::string& name) { pour(name); }),
      hint_(room) {}

// Defined here because destroying the unique_ptr needs DraggedTool to be a complete type.
CerealRecipe::~CerealRecipe() = default;

engine::Point CerealRecipe::drop_point() const {
    auto plate = room_.item("flakes_plate");
    // With the plate at (110, 413.5) the drop point is (125, 398.5).
    return plate ? engine::Point{plate->x + 15, plate->y - 15} : engine::Point{};
}

bool CerealRecipe::used(int point) const {
    // Points count from 1 while the array counts from 0; a number outside 1..7 reads as unused.
    return point >= 1 && point <= kPortions && used_[static_cast<size_t>(point - 1)];
}

bool CerealRecipe::spoon_ready() const {
    // False until the berries have filled the bowl, and again once the spoon stops listening after
    // the last spoonful.
    return spoon_ && spoon_->listening();
}

void CerealRecipe::build() {
    engine::Group* front = room_.layer("front").get();
    auto img = [&](const std::string& name, const std::string& file, double w, double h,
                   engine::Group* parent, double x, double y, bool shown) {
        auto item = room_.add_item(name, feed::feed_image(file), w, h, parent, x, y);
        item->isVisible = shown;
        return item;
    };
    auto plate = img("flakes_plate", "flakes_plate.png", 154, 59, front, 110, 413.5, true);
    img("flakes_spoon_shadow", "flakes_spoon_shadow.png", 96, 12, front, 201.25, 449.25, true);
    auto spoon = img("flakes_spoon", "flakes_spoon1.png", 95, 22, front, 198, 448.5, true);
    spoon->rotation = kSpoonRestRotation;
    img("flake_on_spoon", "flakes_spoon_p.png", 29, 15, front, spoon->x + kSpoonfulDx, spoon->y + kSpoonfulDy,
        false);
    img("flakes_box_shadow", "flakes_box_shadow.png", 102, 25, front, 236, 415.25, false);
    img("flakes_box", "flakes_box.png", 82, 96, front, 223.75, 379, false);
    img("yogurt_cup_shadow", "yogurt_cup_shadow.png", 62, 12, front, 237.25, 418.25, false);
    img("yogurt_cup", "yogurt_cup.png", 64, 59, front, 224.75, 393, false);
    img("yogurt_jet", "yogurt_jet.png", 27, 72, front, plate->x + 5, plate->y - 32, false);
    img("berries_plate_shadow", "berries_plate_shadow.png", 70, 16, front, 242, 416.5, false);
    auto berriesPlate = std::make_shared<engine::Group>();
    berriesPlate->name = "berries_plate";
    berriesPlate->x = 230;
    berriesPlate->y = 401.25;
    berriesPlate->isVisible = false;
    front->insert(berriesPlate);
    // This group is made by hand rather than by add_item(), so it is registered here for
    // room_.item() to find it.
    room_.items["berries_plate"] = berriesPlate;
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "berries_plate" + std::to_string(i);
        auto part = room_.app().rt.display().newImageRect(feed::feed_image(name + ".png"), 84, 42,
                                                          berriesPlate.get());
        part->name = name;
    }
    // Anchored at its lower edge, so the yogurt rises from the bottom as pour_yogurt() scales it
    // up.
    img("yogurt", "yogurt.png", 119, 33, front, 105.25, 419.5, false)->anchorY = 1;
    img("flakes", "flakes.png", 106, 28, front, 105, 401.25, false);
    img("berries", "berries.png", 85, 28, front, 105.5, 397.25, false);
    // The seven mix images are visible but fully transparent: stir() raises their alpha, and
    // scoop() later hides them one by one through isVisible.
    for (int i = 1; i <= kPortions; ++i)
        img(mix(i), mix(i) + ".png", 123, 30, front, 105, 404, true)->alpha = 0;
    initFlakesParticles();
    initBerriesParticles();
    for (int i = 1; i <= kPortions; ++i) {
        const engine::Point p = feed::flake_portion_points[static_cast<size_t>(i - 1)];
        auto marker = room_.app().rt.display().newRect(p.x, p.y, 1, 1, front);
        marker->isVisible = false;
        marker->name = "touch_rect" + std::to_string(i);
        room_.items[marker->name] = marker;
    }
    // Only the yogurt is offered at the start. Each pour offers its successor, which is what fixes
    // the order of the ingredients.
    ingredients_.new_food_item("yogurt_cup", "");
    room_.init_character_stain(kStainColour);
}

void CerealRecipe::initFlakesParticles() {
    const ScreenArea& a = room_.area();
    // pour_flakes() starts and stops the emitter by this exact name, so the spelling must agree in
    // both places.
    make_pour_particles(room_, "FlakesParticles",
                        cerealParticles("flakes_particle", 13, 14, 0.7, 0.3, 440, 0.35, 80, 50),
                        "FlakesEmmiter", {a.cx - 30, a.cy + 80}, -155, "front", 15);
}

void CerealRecipe::initBerriesParticles() {
    const ScreenArea& a = room_.area();
    make_pour_particles(room_, "BerriesParticles",
                        cerealParticles("berries_particle", 12, 12, 0.9, 0.1, 450, 0.3, 70, 40),
                        "BerriesEmmiter", {a.cx - 25, a.cy + 90}, -155, "front", 20);
}

void CerealRecipe::pour(const std::string& name) {
    if (name == "yogurt_cup")
        pour_yogurt();
    else if (name == "flakes_box")
        pour_flakes();
    else if (name == "berries_plate")
        add_berries();
}

void CerealRecipe::grow(const std::string& level, double ms, std::function<void()> done) {
    auto item = room_.item(level);
    // Without the image, done is not called either, so the step that would follow does not happen.
    if (!item) return;
    item->yScale = 0.7;
    item->alpha = 0;
    item->toFront();
    item->isVisible = true;
    engine::TweenTargets to;
    to.yScale = 1;
    to.alpha = 1;
    // Flakes and berries can share this tween slot because the berries are offered only when the
    // flakes' tween has ended.
    room_.clock().tween("flakes_fill", item, to, {.time = ms}, std::move(done));
}

void CerealRecipe::pour_yogurt() {
    const ScreenArea& a = room_.area();
    auto jet = room_.item("yogurt_jet");
    auto yogurt = room_.item("yogurt");
    if (!jet || !yogurt) return;
    jet->toFront();
    ingredients_.tip("yogurt_cup", {a.cx - 4, a.cy + 103}, -60, [this, jet] {
        room_.looping_sound("yogurt", 1, 4);
        jet->isVisible = true;
    });
    // The yogurt grows from nothing while rising 2 units back to its built position: y goes from
    // 419.5 to 421.5 and tweens to 419.5. It is moved to the front after the jet, so it covers the
    // jet's lower end.
    yogurt->xScale = yogurt->yScale = 0;
    yogurt->isVisible = true;
    yogurt->y += 2;
    yogurt->toFront();
    engine::TweenTargets grown;
    grown.y = yogurt->y - 2;
    grown.xScale = grown.yScale = 1;
    grown.alpha = 1;
    // The end of the fill, not of the tipping, hides the jet and brings on the flakes box.
    room_.clock().tween("yogurt_fill", yogurt, grown, {.time = kFillMs}, [this, jet] {
        jet->isVisible = false;
        ingredients_.new_food_item("flakes_box", "yogurt_cup");
    });
}

void CerealRecipe::pour_flakes() {
    auto plate = room_.item("flakes_plate");
    if (!plate) return;
    ingredients_.tip("flakes_box", {plate->x + 72, plate->y - 90}, -60, [this] {
        room_.sound("flakes");
        room_.app().rt.particles().start("FlakesEmmiter");
    });
    // The level's tween also times the shower: particles stop when the flakes have reached full
    // height.
    grow("flakes", kFillMs, [this] {
        room_.app().rt.particles().stop("FlakesEmmiter");
        ingredients_.new_food_item("berries_plate", "flakes_box");
    });
}

void CerealRecipe::add_berries() {
    auto dish = room_.item("berries_plate");
    auto plate = room_.item("flakes_plate");
    if (!dish || !plate) return;
    ingredients_.tip("berries_plate", {plate->x + 40, plate->y - 90}, -60, [this] {
        room_.looping_sound("berries", 1, 2);
        room_.app().rt.particles().start("BerriesEmmiter");
    });
    // The cast is valid only for a group, and child(1), the part named "berries_plate2", needs at
    // least two children. It fades and flattens as the berries leave the dish.
    if (dish->isGroupKind()) {
        auto& group = static_cast<engine::Group&>(*dish);
        if (group.numChildren() >= 2) {
            engine::TweenTargets empty;
            empty.alpha = 0;
            empty.yScale = 0.75;
            room_.clock().tween(slot_of("berries_plate2"), group.child(1), empty, {.time = 3050});
        }
    }
    grow("berries", kBerriesFillMs, [this] {
        room_.app().rt.particles().stop("BerriesEmmiter");
        ingredients_.new_food_item("", "berries_plate");
        // The spoon becomes draggable only now. The spoon methods use spoon_ without a null test,
        // which holds because they run from the listeners set up here.
        spoon_ = std::make_unique<DraggedTool>(room_, room_.item("flakes_spoon"), room_.baby());
        spoon_->listen({.began = [this](const engine::TouchEvent&) { grab_spoon(); },
                        .moved = [this](const engine::TouchEvent& e) { move_spoon(e); },
                        .ended = [this](const engine::TouchEvent&) { release_spoon(); },
                        .to_front = false});
        room_.init_progress_bar();
        // The spoon and its shadow bounce together until grab_spoon() stops the hint.
        hint_.arm(kHintPeriodMs, [this] {
            bounce_object(room_.app(), room_.item("flakes_spoon"), 1, 0.1, 0.05);
            bounce_object(room_.app(), room_.item("flakes_spoon_shadow"), 1, 0.1, 0.05);
        });
    });
}

// The five ripples that show the stirring motion, at points taken from the bowl's place now.
void CerealRecipe::show_stirring_hint() {
    auto plate = room_.item("flakes_plate");
    if (!plate) return;
    const engine::Point p = plate->parent()->localToContent({plate->x, plate->y});
    const engine::Point points[] = {
        {p.x + 40, p.y - 10}, {p.x, p.y}, {p.x - 45, p.y - 10}, {p.x, p.y - 25}, {p.x + 40, p.y - 10}};
    // The array is copied into the callback, since the local one is gone when the timer fires.
    // With the 300 ms delay and 200 ms gaps the ripples start at 300, 500, 700, 900 and 1100 ms.
    room_.clock().after("mix_hint_timer", kRippleDelayMs, [this, points] {
        for (int k = 1; k <= 5; ++k) {
            const engine::Point at = points[k - 1];
            room_.clock().after("mix_hint_timer_" + std::to_string(k), (k - 1) * kRippleGapMs, [this, at] {
                touch_module::start(room_.app(), at.x, at.y, kRippleMs, kRippleSize, kRippleColour);
            });
        }
    });
}

engine::Point CerealRecipe::spoon_tip() const {
    const engine::ObjectPtr& spoon = spoon_->tool();
    // The tip lies a third of the width, about 31.7, left of the spoon's position, in the
    // coordinates of the spoon's parent. At rest at (198, 448.5) it is near (166.3, 448.5).
    return {spoon->x - kSpoonWidth / 3, spoon->y};
}

void CerealRecipe::grab_spoon() {
    // An empty count means the spoon has not been grabbed yet; zero means grabbed but nothing
    // eaten.
    if (!eat_count_) eat_count_ = 0;
    if (hint_.running()) {
        // The spoon and its shadow come back from a bounce cut short, as the teat does.
        hint_.stop({spoon_->tool(), room_.item("flakes_spoon_shadow")});
        show_stirring_hint();
    }
}

void CerealRecipe::move_spoon(const engine::TouchEvent& e) {
    auto shadow = room_.item("flakes_spoon_shadow");
    // The shadow doubles as the mark of a spoon at rest: the first move hides it, and
    // release_spoon() shows it again only when the glide back ends.
    if (shadow && shadow->isVisible) first_move_of_drag();
    // One step per move: the move that completes the mix does not scoop, and the move that scoops
    // does not feed.
    if (!mixed_)
        stir();
    else if (!carry_index_)
        scoop();
    else
        feed(e);
}

void CerealRecipe::first_move_of_drag() {
    const engine::ObjectPtr& spoon = spoon_->tool();
    engine::TweenTargets turn;
    // The spoon tilts to -50 for stirring and lies level for carrying.
    turn.rotation = mixed_ ? 0 : -50;
    room_.clock().tween(spoon_->slot(), spoon, turn, {.time = mixed_ ? 75.0 : 100.0});
    spoon->toFront();
    if (auto shadow = room_.item("flakes_spoon_shadow")) shadow->isVisible = false;
    // A spoonful still loaded from an earlier drag was tilted to the rest angle on release, so it
    // is levelled again and raised above the spoon.
    if (carry_index_) {
        if (auto spoonful = room_.item("flake_on_spoon")) {
            spoonful->rotation = 0;
            spoonful->toFront();
        }
    }
    if (mixed_) room_.face_smile();
}

void CerealRecipe::stir() {
    const engine::ObjectPtr& spoon = spoon_->tool();
    auto plate = room_.item("flakes_plate");
    // The stirring point sits 15 left of and 30 below the spoon's position. With the spoon at
    // (125, 383.5) it falls on the plate's position (110, 413.5); moves at a distance of 30 or
    // more do not count.
    if (!plate || distance({spoon->x - 15, spoon->y + 30}, {plate->x, plate->y}) >= kStirRadius) return;
    // Whole moves are counted, so that the 200th completes the mix exactly.
    ++stir_moves_;
    // After 100 counted moves the value is 0.5, so the mix and the separate ingredients are each
    // half opaque.
    double value = stir_moves_ * kStirStep;
    if (value >= 1) {
        value = 1;
        mixed_ = true;
        if (auto baby = room_.baby()) {
            baby->character_smile(false);
            baby->pause_head_animation(true);
        }
        room_.sound("food_succsess");
        engine::TweenTargets turn;
        turn.rotation = 0;
        room_.clock().tween(spoon_->slot(), spoon, turn, {.time = 100});
        room_.app().debugLine(FeedRoom::kTag, "Flakes mixing done");
        // A running bar tween would make the test below skip this move's update, and as no further
        // stir follows, the bar would never be sent to 1.
        room_.progress().cancel_tween();
    }
    for (int i = 1; i <= kPortions; ++i)
        if (auto portion = room_.item(mix(i))) portion->alpha = value;
    for (const char* name : {"yogurt", "flakes", "berries"})
        if (auto part = room_.item(name)) part->alpha = 1 - value;
    if (!room_.progress().tweening()) room_.progress().tween_to(value, 100);
    // The timer does nothing when it fires; while pending it keeps the stirring sound from
    // restarting on every move.
    if (!room_.clock().timer_pending("play_mix_timer")) {
        room_.sound("flakes_mix");
        room_.clock().after("play_mix_timer", kMixSoundMs, [] {});
    }
}

void CerealRecipe::scoop() {
    const engine::Point tip = spoon_tip();
    const int eaten = eat_count_.value_or(0);
    for (int i = 1; i <= kPortions; ++i) {
        if (used(i) ||
            distance(tip, feed::flake_portion_points[static_cast<size_t>(i - 1)]) >= kScoopDistance)
            continue;
        // Points 4 to 7 are passed over until three spoonfuls have been eaten, not merely scooped.
        if (i > kOpenPortions && eaten < kOpenPortions) continue;
        room_.sound("pick_flakes");
        carry_index_ = i;
        // The bar belongs to the stirring, so the first scoop removes it.
        if (eaten == 0) room_.remove_progress_bar();
        // Marked on scooping rather than on eating: if the spoon is let go, the load stays on it
        // and the point stays empty.
        used_[static_cast<size_t>(i - 1)] = true;
        if (auto portion = room_.item(mix(i))) portion->isVisible = false;
        if (auto spoonful = room_.item("flake_on_spoon")) {
            const engine::ObjectPtr& spoon = spoon_->tool();
            spoonful->x = spoon->x + kSpoonfulDx;
            spoonful->y = spoon->y + kSpoonfulDy;
            spoonful->toFront();
            spoonful->isVisible = true;
        }
        room_.face_smile();
        return;
    }
}

void CerealRecipe::feed(const engine::TouchEvent&) {
    const engine::ObjectPtr& spoon = spoon_->tool();
    auto spoonful = room_.item("flake_on_spoon");
    if (spoonful) {
        spoonful->x = spoon->x + kSpoonfulDx;
        spoonful->y = spoon->y + kSpoonfulDy;
    }
    auto baby = room_.baby();
    // The tip is converted from the spoon's parent to content coordinates before the mouth test.
    if (!baby ||
        !reaches_mouth(*baby, spoon_->tool()->parent()->localToContent(spoon_tip()), kSpoonMouthDistance))
        return;
    eat_count_ = eat_count_.value_or(0) + 1;
    // An empty spoon sends the next move back to scoop(), so several spoonfuls can be eaten within
    // one drag.
    carry_index_.reset();
    if (spoonful) spoonful->isVisible = false;
    baby->eat_food_animation(room_.item("stain_opened"), room_.item("stain_closed"));
    // The cast avoids integer division, which would give 0 until the seventh spoonful. The third
    // gives 3/7, about 0.43.
    room_.increase_stain(static_cast<double>(*eat_count_) / kPortions, 100);
    if (*eat_count_ == kPortions) room_.init_wipe_step();
}

void CerealRecipe::release_spoon() {
    DraggedTool& tool = *spoon_;
    tool.cancel_motion();
    engine::TweenTargets rest;
    rest.rotation = kSpoonRestRotation;
    tool.glide_back(kGlideBackMs, rest, [this] {
        if (auto shadow = room_.item("flakes_spoon_shadow")) shadow->isVisible = true;
        room_.sound("spoon_drop");
    });
    if (mixed_) room_.face_normal();
    // An empty count compares unequal, so the spoon goes on listening until all seven spoonfuls
    // are eaten.
    if (eat_count_ == kPortions) tool.stop_listening();
    // An uneaten spoonful travels beside the spoon for the same time and to the same tilt, and
    // carry_index_ stays set so the next drag can go on feeding.
    if (carry_index_ && tool.rest()) {
        if (auto spoonful = room_.item("flake_on_spoon")) {
            engine::TweenTargets to;
            to.x = tool.rest()->x - kSpoonWidth / 3;
            to.y = tool.rest()->y - 10;
            to.rotation = kSpoonRestRotation;
            room_.clock().tween(slot_of("flake_on_spoon"), spoonful, to, {.time = kGlideBackMs});
        }
    }
}

// --- the solve script

void CerealRecipe::solve(ScenePlayer& player) {
    ingredients_.solve_drop(player, "yogurt_cup");
    ingredients_.solve_drop(player, "flakes_box");
    ingredients_.solve_drop(player, "berries_plate");
    // The spoon exists only after the berries' fill, so the script waits for it and gives up if it
    // does not come.
    if (!player.waitUntil([this] { return spoon_ready(); }, 10000)) return;
    const engine::ObjectPtr spoon = spoon_->tool();
    // Drags are given in content coordinates, while the spoon, plate and portion points are in the
    // front layer's.
    auto toContent = [&](engine::Point p) { return spoon->parent()->localToContent(p); };
    const engine::Point rest = toContent({spoon->x, spoon->y});
    auto plate = room_.item("flakes_plate");

    // Stir: the stirring point circles the middle of the bowl.
    const engine::Point stirAt = toContent({plate->x + 15, plate->y - 30});
    Path path = line(rest, stirAt, 10);
    // The circle's radius of 10 stays inside the stirring radius of 30, and 20 moves beyond the
    // required 200 leave some to spare.
    for (int i = 0; i < kStirMoves + 20; ++i)
        path.push_back({stirAt.x + 10 * std::cos(i * 0.5), stirAt.y + 10 * std::sin(i * 0.5)});
    player.drag(path);
    player.advance(300);
    if (!mixed_) return;

    // Seven spoonfuls: over the bowl from above, down onto the next point, up again and to the mouth.
    const double lift = toContent({0, 370}).y;
    // The path moves the spoon's position, so each target is shifted right by this much to put the
    // tip on it.
    const double tipOffset = kSpoonWidth / 3;
    for (int portion = 0; portion < kPortions; ++portion) {
        // Picks the lowest unused point under the same opening rule as scoop(): 1 to 3 first, then
        // 4 to 7 once three are eaten.
        int next = 0;
        for (int i = 1; i <= kPortions && !next; ++i)
            if (!used(i) && (i <= kOpenPortions || eat_count_.value_or(0) >= kOpenPortions)) next = i;
        auto baby = room_.baby();
        if (!next || !baby) return;
        const engine::Point point = toContent(feed::flake_portion_points[static_cast<size_t>(next - 1)]);
        const engine::Point mouth = mouth_position(*baby);
        std::vector<engine::Point> stops{rest,
                                         {rest.x, lift},
                                         {point.x + tipOffset, lift},
                                         {point.x + tipOffset, point.y},
                                         {point.x + tipOffset, lift},
                                         {mouth.x + tipOffset, mouth.y}};
        // Each round starts from the rest place, because letting go sends the spoon back there.
        Path route{rest};
        for (size_t s = 1; s < stops.size(); ++s) extend(route, stops[s], 8);
        hold(route, 6);
        player.drag(route);
        player.advance(300);
    }
}

}  // namespace wendlow
