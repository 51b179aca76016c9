#pragma once
// The Object: a display group (or clipping container) that carries registries of its named parts, the
// timers and tweens it owns, an optional sound channel and two hooks, so that its builder can pause it and
// tear it down with one call. Every scene room, popup, overlay, the Navigation and the Character is one.
//
// Parts (the entries of items, groups and layers) keep their own slots in the game's data on the display
// object (app/part_data.h): tweenSlots["transition"], timerSlots["timer"], the sound, the mask and
// ignorePause. The Object's own main slots are the same fields of its view, so an effect run in the slot
// "transition" on an Object or on any of its parts is cancelled by destroy and paused by pause.
//
// Lifetimes: the Object owns a scope (engine/core/scope.h). Everything a builder schedules for it (timers,
// tweens, listeners, sounds, requests) takes scope(), and destroy() closes it at its end, as does the
// destructor: no callback of the Object runs afterwards, so callbacks may hold the Object by plain pointer.
// destroy() may be called from inside any callback of the Object (its hooks, a touch listener, a timer, a
// tween completion, a sound completion), even when that drops the last owner: the teardown finishes first;
// the callback must not touch the Object after it. A second destroy() does nothing.

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/core/value.h"
#include "engine/display/display_fwd.h"

namespace engine {
class Sprite;
struct TouchEvent;
struct ImageSheet;
}  // namespace engine

namespace wendlow {

struct App;
class Object;

// --- Sound operations of any display object: the sound record of its part data. A completion is matched
// to the play that started it, never to a channel number that a later sound may have reused.

struct PlaySoundOptions {
    int loops = 0;  // 0 once, n extra plays, -1 without end
    std::optional<double> volume;
    std::function<void()> callback;  // after the sound ended or was stopped; skipped once the object is gone
};

class SoundFunctions {
  public:
    // scope: the owner of the completions (an Object's).
    SoundFunctions(App& app, std::weak_ptr<engine::DisplayObject> target, engine::ScopeHandle scope)
        : app_(&app), target_(std::move(target)), scope_(scope) {}

    void cancel_sound() const;
    void fade_sound(double ms = 1000) const;
    // The object's sound channel after the call.
    std::optional<int> play_sound(const std::string& name, PlaySoundOptions options = {}) const;

  private:
    App* app_;
    std::weak_ptr<engine::DisplayObject> target_;
    engine::ScopeHandle scope_;
};

// Nothing when object is absent.
std::optional<SoundFunctions> add_sound_functions(App& app, const engine::ObjectPtr& object,
                                                  engine::ScopeHandle scope);

// --- The Object

// One entry of items: a display object, or a sub-Object (torn down and paused by its own operations).
struct Item {
    Item() = default;
    template <typename T>
    requires std::derived_from<T, engine::DisplayObject> Item(std::shared_ptr<T> display)
        : view(std::move(display)) {}
    template <typename T>
    requires std::derived_from<T, Object> Item(std::shared_ptr<T> sub)
        : view(sub ? sub->view() : nullptr), object(std::move(sub)) {}

    engine::ObjectPtr view;          // where the item sits in the display tree
    std::shared_ptr<Object> object;  // set for a sub-Object
    // A sprite has pause and play of its own.
    engine::Sprite* sprite() const;
};

struct ObjectOptions {
    bool is_container = false;
    std::optional<double> width, height;  // a container needs both
};

// What add_image made; empty after a failure.
struct AddedImage {
    engine::ObjectPtr image;
    std::shared_ptr<engine::Sprite> sprite;           // when made from sprite data
    std::shared_ptr<const engine::ImageSheet> sheet;  // when made from sprite data
    explicit operator bool() const { return image != nullptr; }
};

class Object : public std::enable_shared_from_this<Object> {
  public:
    // Builders use new_object, or make_shared a subclass.
    Object(App& app, const ObjectOptions& options = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The Object's group (a Container when made as one): position, scale, visibility and children.
    const std::shared_ptr<engine::Group>& view() const { return view_; }
    engine::Group& group() const { return *view_; }
    App& app() const { return app_; }

    // --- registries
    engine::ValueSlot data = engine::ValueSlot::object();
    std::map<std::string, Item> items;
    std::map<std::string, std::shared_ptr<engine::Group>> groups;
    std::map<std::string, std::shared_ptr<engine::Group>> layers;
    std::map<std::string, std::shared_ptr<const engine::ImageSheet>> sprites;
    std::map<std::string, engine::TimerHandle> timers;
    std::map<std::string, engine::TweenHandle> transitions;
    engine::ValueSlot params;

    // --- hooks
    std::function<void(Object&)> on_destroy;      // first step of destroy
    std::function<void(Object&, bool)> on_pause;  // first step of an effective pause

    // --- main slots (the part data of the view)
    engine::TimerHandle& timer();
    engine::TweenHandle& transition();
    std::optional<engine::Mask>& mask();
    std::optional<int>& sound_channel();
    bool sound_fading() const;
    bool dont_nil_channel() const;
    std::optional<bool> is_paused() const { return is_paused_; }

    // The owner to give everything scheduled for the Object: it closes at the end of destroy.
    engine::ScopeHandle scope() const { return scope_; }

    // A touch listener on target that belongs to the Object's scope; an empty handle without target.
    engine::TouchListenerHandle listen(const engine::ObjectPtr& target, engine::TouchListener handler);
    // Removes the listener and forgets its handle; nothing for a stale one.
    void unlisten(engine::TouchListenerHandle& listener);
    // True from the start of destroy on.
    bool isDestroyed() const { return destroyed_; }

    // --- operations, in the order of definition
    // Empty name: the main slot.
    void cancel_transition(std::string_view name = {});
    void cancel_timer(std::string_view name = {});
    void cancel_sound();
    void fade_sound(double ms = 1000);
    std::optional<int> play_sound(const std::string& name, PlaySoundOptions options = {});
    void destroy_item(const std::string& name);
    void destroy();
    void pause(bool flag);
    void set_scale(double s = 1);
    // Nothing for an empty or existing name.
    std::shared_ptr<engine::Group> add_layer(std::string_view name);
    // The existing group for an existing name; nothing for an empty one.
    std::shared_ptr<engine::Group> add_group(std::string_view name, std::string_view layer = {});
    // Uses nothing of the Object: an image or sprite from a definition, inserted into parent when given.
    AddedImage add_image(const engine::Value& definition, engine::Group* parent = nullptr) const;

    // The display object of an item, or nullptr.
    engine::ObjectPtr item(const std::string& name) const;

  private:
    SoundFunctions sound() const;
    void debug(const std::string& message) const;
    void tearDownPart(engine::DisplayObject& part) const;

    App& app_;
    std::shared_ptr<engine::Group> view_;
    std::optional<bool> is_paused_;
    bool destroyed_ = false;
    engine::OwnerScope scope_;  // last: it closes first when the Object goes
};

// Destroys an Object a module keeps and forgets it (forgotten first, so a hook that looks sees none).
// Nothing when none is kept.
template <typename T>
void destroy_kept(std::shared_ptr<T>& kept) {
    if (auto object = std::exchange(kept, nullptr)) object->destroy();
}

std::shared_ptr<Object> new_object(App& app, const ObjectOptions& options = {});

// An image of definition["image"] at "width" x "height", or a sprite when "sprite_data" names an entry of
// app.sprite_data; then anchor, place, rotation, alpha, visibility, scale, blend, tint and "params".
AddedImage add_image(App& app, const engine::Value& definition, engine::Group* parent = nullptr);

}  // namespace wendlow
