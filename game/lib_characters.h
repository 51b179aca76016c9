#pragma once
// The baby: an Object with its body, a head group pivoting at the neck (eyes, lids, eyebrows and four
// mouths), garment layers, need visuals, a request cloud, and per-baby particles. It is never still: it
// breathes and tilts its head from construction on, and the faces set by expression() run their own
// blinking, smiling, eyebrow and sobbing loops.
//
// Coordinates are the baby's own, with the origin at the centre of the body image. Display structure,
// bottom to top: layer "back" (body, head_group, later the need visuals, the outdoor coverall and jacket
// and the snot and smell emitters), layer "middle" (garment groups pants, coverall, socks, shoes; later the
// outdoor socks and shoes), layer "front" (the cloud), layer "overlay" (the feed scene's crumb emitter).
// The eyes' touch source "eyes_touch" lies on the stage over every scene and never consumes a touch.
//
// Lifetimes: every timer, tween, listener and emitter the baby starts belongs to its scope (also one whose
// name a newer one took), which destroy() closes: no callback of a destroyed baby runs. The particle types
// and emitters are named by the baby id, so at most one baby per id lives at a time; the types are owned by
// the scene being built (the scene's particle clean-up removes them), the emitters go with the baby, and a
// baby acts only on the emitters it made itself.

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/display/display_fwd.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "game/character_defs.h"
#include "game/character_faces.h"
#include "game/character_garments.h"
#include "game/character_needs.h"
#include "game/request_cloud.h"
#include "ui/lib_object.h"

namespace wendlow {

class Eye;

struct CharacterParams {
    std::optional<int> id;  // 1..5; 1 when absent (and, with a debug line, when outside)
    bool clothes = false;   // draw the garments kept in the baby's character_data record
    bool eats = false;      // make the crumbs emitter the eating animations throw from
};

// The baby is composed of parts that act on it: its faces, its needs, its garments and the request cloud;
// it keeps the fields, the display structure, the eyes and the scope they all run in.
//
// on_destroy holds the baby's own teardown (emitters, face effects, every timer and tween, the eyes): a
// caller that wants a hook of its own wraps it rather than replacing it.
class Character : public Object {
  public:
    explicit Character(App& app);  // made by new_character

    // --- fields
    int id = 1;
    bool clothes = false;
    const BabyDef& definition() const { return *def_; }
    std::string face_expression = "normal";  // "normal", "smile", "sad" or "eat"
    std::optional<int> position;             // the hub place 1..4; read by the cloud's tap
    bool play_tremble_sound = false;         // each blink first asks for "random_sad" 1..4
    // Need counters: absent until the need is first made, then 1 (rash 2), 0 once taken away.
    std::optional<int> snort_cnt, rash_cnt, poppy_cnt, tooth_dirt_cnt;
    // The pause between blinks (2500..5000 ms while unset); the first one drawn since blinking started.
    std::optional<int> min_blink_time, max_blink_time, first_blink_time;
    // Rest heights the loops return to.
    struct RestHeights {
        double head_group = 0, eyebrow_normal = 0, eyebrow_sad = 0, mouth_sad = 0;
    } original_y;

    // --- parts
    std::shared_ptr<engine::Group> layer(const std::string& name) const;
    std::shared_ptr<engine::Group> head_group() const;
    // "pants", "coverall", "socks" or "shoes"; nullptr otherwise.
    std::shared_ptr<engine::Group> garment_layer(const std::string& name) const;
    const std::shared_ptr<Eye>& eye_left() const { return eye_left_; }
    const std::shared_ptr<Eye>& eye_right() const { return eye_right_; }
    // Particle names of this baby.
    std::string snot_type_name() const { return "BABY_P_SNORT_" + std::to_string(id); }
    std::string snot_emitter_name() const { return "BABY_E_SNORT_" + std::to_string(id); }
    std::string smell_type_name() const { return "BABY_P_SMELL_" + std::to_string(id); }
    std::string smell_emitter_name() const { return "BABY_E_SMELL_" + std::to_string(id); }

    // --- construction and placement
    void set_pos(std::optional<double> x, std::optional<double> y);

    // --- faces and loops
    void expression(const std::string& name) { faces_.expression(name); }
    void remove_previous_expression(const std::string& face) { faces_.remove_previous_expression(face); }
    void step_done_expression() { faces_.step_done_expression(); }
    void character_breathe() { faces_.character_breathe(); }
    void open_eyes(bool open) { faces_.open_eyes(open); }
    void blink_eyes(std::optional<double> duration = std::nullopt, std::function<void()> callback = {}) {
        faces_.blink_eyes(duration, std::move(callback));
    }
    void start_blinking(bool on) { faces_.start_blinking(on); }
    void brow_animation() { faces_.brow_animation(); }
    void cancel_brow_animation() { faces_.cancel_brow_animation(); }
    void character_smile(bool on) { faces_.character_smile(on); }
    void tremble(bool on, double step = 25) { faces_.tremble(on, step); }
    void shake_brow(bool on, double step = 50) { faces_.shake_brow(on, step); }
    void mouth_cry_transition(bool on) { faces_.mouth_cry_transition(on); }
    void head_animation(bool on) { faces_.head_animation(on); }
    void pause_head_animation(bool pause) { faces_.pause_head_animation(pause); }
    void shake_head(int loops = 2) { faces_.shake_head(loops); }
    void nose_blow() { faces_.nose_blow(); }
    void end_happy() { faces_.end_happy(); }
    // The baby sheds no tears.
    void cry(bool on = false, bool clear = false, bool keep = false) { faces_.cry(on, clear, keep); }

    // --- needs and eating
    void create_snot() { needs_.create_snot(); }
    void snorting(bool on, bool clear = false) { needs_.snorting(on, clear); }
    void create_rash() { needs_.create_rash(); }
    void create_poopy_diper() { needs_.create_poopy_diper(); }
    void destroy_poopy_diper() { needs_.destroy_poopy_diper(); }
    void smell(bool on, std::optional<bool> clear = std::nullopt) { needs_.smell(on, clear); }
    void create_tooth_dirt() { needs_.create_tooth_dirt(); }
    void destroy_tooth_dirt() { needs_.destroy_tooth_dirt(); }
    void eat_milk_animation(const engine::ObjectPtr& stain = nullptr) { needs_.eat_milk_animation(stain); }
    void eat_food_animation(const engine::ObjectPtr& open_stain, const engine::ObjectPtr& closed_stain) {
        needs_.eat_food_animation(open_stain, closed_stain);
    }
    void set_particle_color(int index) { needs_.set_particle_color(index); }

    // --- garments of single activities
    void add_swimsuit() { garments_.add_swimsuit(); }
    void add_bib() { garments_.add_bib(); }
    void outside_dress() { garments_.outside_dress(); }

    // --- eyes
    // mode "target": the pupils follow the object every frame; "touch": touches on it (eyes_touch when
    // no object is given).
    void swap_eyes_target(std::string_view mode, engine::ObjectPtr object = nullptr);
    void release_eye_focus();

    // --- the request cloud
    // The cloud of an activity (its name is also the scene's) and the tap that opens it.
    void create_dialog(const std::string& activity) { cloud_.create_dialog(activity); }
    void show_dialog(bool show = false, std::optional<double> delay = std::nullopt) {
        cloud_.show_dialog(show, delay);
    }

  private:
    friend std::shared_ptr<Character> new_character(App& app, const CharacterParams& params);
    friend class CharacterFaces;
    friend class CharacterNeeds;
    friend class CharacterGarments;
    friend class RequestCloud;

    std::shared_ptr<Character> self();
    // Timers and tweens of the baby's scope, kept in its registries under name (unless empty); the
    // callbacks never run once it is destroyed. A step is called with the baby; one that captures no more
    // than a number or a pointer is stored without an allocation, so the always-running loops cost nothing.
    template <typename Step>
    requires std::invocable<Step&, Character&> engine::TimerHandle after(const std::string& name, double ms,
                                                                         Step step);
    template <typename Tick>
    requires std::invocable<Tick&, Character&, int> engine::TimerHandle repeat(const std::string& name,
                                                                               double ms, int iterations,
                                                                               Tick tick);
    engine::TweenHandle tween(const std::string& name, const engine::ObjectPtr& target,
                              const engine::TweenTargets& to, double ms, double delay = 0);
    template <typename Step>
    requires std::invocable<Step&, Character&> engine::TweenHandle tween(const std::string& name,
                                                                         const engine::ObjectPtr& target,
                                                                         const engine::TweenTargets& to,
                                                                         double ms, Step done);
    engine::TimerHandle startTimer(const std::string& name, double ms, int iterations,
                                   engine::Timers::Callback fn);
    engine::TweenHandle startTween(const std::string& name, const engine::ObjectPtr& target,
                                   const engine::TweenTargets& to, engine::TweenOptions options);
    void teardown();

    void build(const CharacterParams& params);
    void buildEyes(engine::Group& head);
    void buildMouths(engine::Group& head);
    std::shared_ptr<engine::ImageRect> image(const std::string& name, const std::string& file, double w,
                                             double h, engine::Group* parent, double x, double y);
    void setShown(const char* name, bool shown);
    int random(int lo, int hi);
    void ask_sound(const std::string& name);

    const BabyDef* def_;
    std::shared_ptr<Eye> eye_left_, eye_right_;
    CharacterFaces faces_;
    CharacterNeeds needs_;
    CharacterGarments garments_;
    RequestCloud cloud_;
};

template <typename Step>
requires std::invocable<Step&, Character&> engine::TimerHandle Character::after(const std::string& name,
                                                                                double ms, Step step) {
    return startTimer(name, ms, 1, [this, step](const engine::TimerEvent&) mutable {
        auto keep = self();  // a step may destroy the baby and drop its last owner
        step(*this);
    });
}

template <typename Tick>
requires std::invocable<Tick&, Character&, int> engine::TimerHandle Character::repeat(const std::string& name,
                                                                                      double ms,
                                                                                      int iterations,
                                                                                      Tick tick) {
    return startTimer(name, ms, iterations, [this, tick](const engine::TimerEvent& event) mutable {
        auto keep = self();
        tick(*this, event.count);
    });
}

template <typename Step>
requires std::invocable<Step&, Character&> engine::TweenHandle Character::tween(
    const std::string& name, const engine::ObjectPtr& target, const engine::TweenTargets& to, double ms,
    Step done) {
    engine::TweenOptions options{.scope = scope()};
    options.time = ms;
    options.onComplete = [this, done](const engine::ObjectPtr&) mutable {
        auto keep = self();
        done(*this);
    };
    return startTween(name, target, to, std::move(options));
}

// Builds the baby of params.id, already breathing; the first head tilt comes 1000..15000 ms later.
// Blinking, smiling and eyebrow lifts start with the first expression().
std::shared_ptr<Character> new_character(App& app, const CharacterParams& params = {});

}  // namespace wendlow
