/*
 * Deals three silhouettes and three birds, lets the birds flap on timers of their own, and matches
 * a dropped bird to the nearest free silhouette of its kind. A drag moves its bird to the layer
 * "front"; drop() then either calls land() or sends it home, and both ways end in "middle".
 * Silhouette::type and Bird::done hold the whole state of the game: land() changes them together,
 * and the hints, the grabs and later drops read them. Birds and silhouettes are numbered from 1,
 * their vectors from 0.
 */
#include "activities/outside/outside_birds.h"

#include <algorithm>
#include <cmath>

#include "activities/frame/dragged_tool.h"
#include "activities/outside/outside_room.h"
#include "activities/outside/outside_slide.h"
#include "activities/outside/outside_tables.h"
#include "engine/display/sprite.h"
#include "engine/input/touch.h"

namespace wendlow {

namespace {
std::string bird_name(int i) {
    return "bird_" + std::to_string(i);
}
}  // namespace

BirdBranch::BirdBranch(OutsideRoom& room) : room_(room) {}

// Defined here, where DraggedTool is complete, because the unique_ptr in Bird has to delete one.
BirdBranch::~BirdBranch() = default;

void BirdBranch::build() {
    std::vector<outside::BirdPlace> places = outside::bird_places();
    const ScreenArea& area = room_.area();
    silhouettes_.assign(3, {});
    // resize and not assign, since a Bird owns its drag through a unique_ptr and cannot be copied.
    birds_.resize(3);
    for (int i = 1; i <= 3; ++i) {
        // One draw serves both silhouette i and bird i, so each kind has as many silhouettes as
        // birds and no bird is left without a spot.
        const int kind = room_.random(1, 3);
        const engine::Point s = outside::silhouette_places().at(static_cast<size_t>(i - 1));
        auto silhouette = room_.add_item("bird_silhouette_" + std::to_string(i),
                                         "silhouettes_birds" + std::to_string(kind) + ".png", 46, 57, "back",
                                         area.cx + s.x, area.cy + s.y);
        silhouette->alpha = 0.5;
        silhouette->blendMode = engine::BlendMode::Multiply;
        silhouettes_[static_cast<size_t>(i - 1)] = {kind, silhouette};

        // A drawn place is erased from the local list, so no two birds share one. The list needs
        // at least three places.
        const auto pick = static_cast<size_t>(room_.random(1, static_cast<int>(places.size())) - 1);
        const outside::BirdPlace place = places[pick];
        places.erase(places.begin() + static_cast<std::ptrdiff_t>(pick));
        auto bird = new_bird_sprite(room_, kind, room_.layer("middle").get());
        const std::string name = bird_name(i);
        bird->name = name;
        bird->x = area.cx + place.x;
        bird->y = area.cy + place.y;
        bird->xScale = place.xScale;
        bird->yScale = place.yScale;
        room_.items[name] = bird;
        Bird& b = birds_[static_cast<size_t>(i - 1)];
        b.type = kind;
        b.sprite = bird;
        animate(i);
    }
}

// A loop that restarts itself: wait 2 to 6 seconds, flap for 360, 720 or 1080 ms, return to frame
// 1, wait again. Both timers use one key, as they never overlap. done is not looked at, so a
// landed bird goes on flapping.
void BirdBranch::animate(int i) {
    const std::string key = "bird_animate_delay_" + std::to_string(i);
    room_.clock().after(key, room_.random(2000, 6000), [this, i, key] {
        auto sprite = birds_[static_cast<size_t>(i - 1)].sprite;
        sprite->play();
        room_.sound("bird_" + std::to_string(room_.random(1, 10)));
        room_.clock().after(key, 360.0 * room_.random(1, 3), [this, i, sprite] {
            sprite->pause();
            sprite->setFrame(1);
            animate(i);
        });
    });
}

bool BirdBranch::any_silhouette_free() const {
    return std::any_of(silhouettes_.begin(), silhouettes_.end(),
                       [](const Silhouette& s) { return s.type != 0; });
}

void BirdBranch::hint() {
    for (const Silhouette& s : silhouettes_) {
        if (s.type == 0) continue;
        room_.scale_steps(OutsideRoom::hint_slot(s.image->name), s.image, {100, 100, 100, 100},
                          {1.075, 1, 1.075, 1});
    }
}

void BirdBranch::listen() {
    for (int i = 1; i <= static_cast<int>(birds_.size()); ++i) listen_bird(i);
}

void BirdBranch::listen_bird(int i) {
    Bird& bird = birds_[static_cast<size_t>(i - 1)];
    const std::string name = bird_name(i);
    bird.drag = std::make_unique<DraggedTool>(room_, bird.sprite, room_.baby());
    DraggedTool::Phases phases;
    phases.to_front = false;
    phases.grip = engine::Point{-15, -15};  // the bird hangs left of and above the finger
    // Asked before each grab. The busy check comes first, so a bird still gliding is not caught
    // and a hop is not started on top of another.
    phases.may_grab = [this, i, name](const engine::TouchEvent&) {
        const Bird& b = birds_[static_cast<size_t>(i - 1)];
        if (room_.busy(name)) return false;
        // A bird on its branch only hops.
        if (b.done) room_.scale_steps(slot_of(name), b.sprite, {50, 100, 100, 100, 100}, {1, 1.1, 1, 1.1, 1});
        return !b.done;
    };
    phases.began = [this, i](const engine::TouchEvent&) {
        room_.layer("front")->insert(birds_[static_cast<size_t>(i - 1)].sprite);
    };
    phases.ended = [this, i](const engine::TouchEvent&) { drop(i); };
    bird.drag->listen(std::move(phases));
}

void BirdBranch::drop(int i) {
    Bird& bird = birds_[static_cast<size_t>(i - 1)];
    engine::ObjectPtr sprite = bird.sprite;
    int chosen = 0;
    // Starting at the limit with a strict comparison, a bird exactly 30 away does not land. With
    // two free silhouettes of its kind at 24 and 18, the one at 18 wins; on a tie the lower number
    // does.
    double best = kLandDistance;
    for (int s = 1; s <= static_cast<int>(silhouettes_.size()); ++s) {
        const Silhouette& silhouette = silhouettes_[static_cast<size_t>(s - 1)];
        // This also skips taken silhouettes: their type is 0, and a bird's is 1 to 3.
        if (silhouette.type != bird.type) continue;
        // The bird is in "front" and the silhouette in "back", so their coordinates compare only
        // while the layers share one origin.
        const double d = distance({sprite->x, sprite->y}, {silhouette.image->x, silhouette.image->y});
        if (d < best) {
            best = d;
            chosen = s;
        }
    }
    if (chosen != 0) {
        land(i, chosen);
        return;
    }
    // The bird stays in "front" on its way home and joins "middle" on arrival.
    bird.drag->glide_back(
        300, {}, [this, sprite] { room_.layer("middle")->insert(sprite); }, "outSine");
}

void BirdBranch::land(int i, int s) {
    Bird& bird = birds_[static_cast<size_t>(i - 1)];
    const std::string name = bird_name(i);
    engine::ObjectPtr sprite = bird.sprite;
    room_.increase_progress();
    room_.layer("middle")->insert(sprite);
    Silhouette& spot = silhouettes_[static_cast<size_t>(s - 1)];
    // The spot is taken and the bird done before the glide starts, so neither can be used again in
    // the 200 ms until it arrives.
    spot.type = 0;
    bird.done = true;
    // Drops the mirroring first; from -0.8 the glide to 1 would squeeze the bird through zero
    // width.
    sprite->xScale = std::fabs(sprite->xScale);
    engine::ObjectPtr silhouette = spot.image;
    engine::TweenTargets to;
    to.x = silhouette->x;
    to.y = silhouette->y;
    to.xScale = to.yScale = 1;
    room_.glide(name, sprite, to, {.time = 200, .easing = "outSine"}, [this, name, sprite, silhouette] {
        silhouette->isVisible = false;
        room_.scale_steps(slot_of(name), sprite, {50, 100, 100, 100, 100}, {1, 1.1, 1, 1.1, 1});
        // The hint moves on to the character when the last silhouette is filled, provided the
        // birds' hint is the current one and the slide is not completed.
        if (room_.current_hint() == "birds" && !any_silhouette_free() && !room_.slide().completed())
            room_.scene_hint(true, "character");
    });
}

}  // namespace wendlow
