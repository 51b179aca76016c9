#include "ui/lib_object.h"

#include <utility>

#include "app/app.h"
#include "app/part_data.h"
#include "app/sounds.h"
#include "app/sprite_data.h"
#include "app/utils.h"
#include "engine/audio/audio.h"
#include "engine/core/scope.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "ui/ui_effects.h"

namespace wendlow {

using engine::DisplayObject;
using engine::ObjectPtr;
using engine::Value;

namespace {

constexpr const char* kTag = "OBJECT";

// The wendlow:: prefix is needed: without it the name would resolve to this wrapper instead of the
// function that takes the tween engine.
void cancelTweenSlot(App& app, DisplayObject& obj, std::string_view name) {
    wendlow::cancelTweenSlot(app.rt.tweens(), obj, name);
}

void cancelTimerSlot(App& app, DisplayObject& obj, std::string_view name) {
    wendlow::cancelTimerSlot(app.rt.timers(), obj, name);
}

// Whether the channel a record names still plays the record's sound (a record set by hand names no play).
bool holdsChannel(engine::Audio& audio, const PartSound& sound) {
    // Channels are reused. If this part's sound on channel 3 has ended and another part now plays
    // there, the play on the channel differs from the recorded one and the result is false, so
    // nobody else's sound is stopped. It is also false without a channel, so a true result means
    // the channel can be read.
    return sound.channel && (!sound.play.valid() || audio.playing(*sound.channel) == sound.play);
}

void stopSoundChannel(App& app, DisplayObject& obj) {
    PartData* data = findPartData(obj);
    if (!data || !data->sound.channel) return;
    PartSound& sound = data->sound;
    // Asked before the record is cleared, because the answer depends on it. The record is then
    // emptied before the stop, so a completion no longer finds this play in it.
    const bool ours = holdsChannel(app.rt.audio(), sound);
    const int channel = *std::exchange(sound.channel, std::nullopt);
    sound.play = {};
    if (ours) app.rt.audio().stop(channel);
}

// Pauses or resumes a part's main slots "transition" and "timer".
void pauseSlots(App& app, DisplayObject& obj, bool flag) {
    PartData* data = findPartData(obj);
    if (!data) return;
    if (auto it = data->tweenSlots.find("transition"); it != data->tweenSlots.end())
        flag ? app.rt.tweens().pause(it->second) : app.rt.tweens().resume(it->second);
    if (auto it = data->timerSlots.find("timer"); it != data->timerSlots.end())
        flag ? app.rt.timers().pause(it->second) : app.rt.timers().resume(it->second);
}

// The sound's end or stop: the record is cleared only when it still names this play, and the caller's
// callback never runs once the object has been removed.
void soundFinished(App& app, const std::weak_ptr<DisplayObject>& weak, const engine::AudioCompletion& done,
                   const std::function<void()>& callback) {
    // The object may have died while the sound ran; then there is neither a record to update nor a
    // callback to run.
    ObjectPtr target = weak.lock();
    if (!target) return;
    app.debugLine(kTag, "playback finished on channel " + std::to_string(done.channel));
    PartSound& sound = partData(*target).sound;
    // Set by cancel_sound during a fade. Say sound A is fading, gets cancelled, and B starts: A's
    // completion uses up this flag and B's record survives.
    if (sound.keepOnComplete) {
        sound.keepOnComplete = false;
        sound.fading = false;
    } else if (sound.play == done.play) {
        sound.fading = false;
        sound.channel.reset();
        sound.play = {};
    }
    // Runs whichever branch was taken, so a sound that was replaced in the record still reports
    // its end to its own caller.
    if (callback && !target->isRemoved()) callback();
}

}  // namespace

// --- sound operations

void SoundFunctions::cancel_sound() const {
    ObjectPtr target = target_.lock();
    PartData* data = target ? findPartData(*target) : nullptr;
    // Acts only on a recorded channel above 0.
    if (!data || !data->sound.channel || *data->sound.channel <= 0) return;
    PartSound& sound = data->sound;
    int channel = *sound.channel;
    app_->debugLine(kTag, "stop sound on channel " + std::to_string(channel));
    // Only the stop depends on still holding the channel. The record is cleared in either case,
    // since a play that has lost its channel is over.
    if (holdsChannel(app_->rt.audio(), sound)) app_->rt.audio().stop(channel);
    sound.channel.reset();
    sound.play = {};
    // The stopped sound's completion comes later and must leave alone whatever is recorded then.
    if (sound.fading) sound.keepOnComplete = true;
}

void SoundFunctions::fade_sound(double ms) const {
    ObjectPtr target = target_.lock();
    PartData* data = target ? findPartData(*target) : nullptr;
    if (!data || !data->sound.channel) return;
    PartSound& sound = data->sound;
    int channel = *sound.channel;
    app_->debugLine(kTag, "fade sound on channel " + std::to_string(channel));
    // The channel stays in the record during the fade, and soundFinished clears it at the end.
    // Until then the fading flag tells cancel_sound that a late completion is to be expected.
    if (holdsChannel(app_->rt.audio(), sound)) app_->rt.audio().fadeOut(channel, ms);
    sound.fading = true;
}

std::optional<int> SoundFunctions::play_sound(const std::string& name, PlaySoundOptions options) const {
    ObjectPtr target = target_.lock();
    if (!target) return std::nullopt;
    App& app = *app_;
    auto recorded = [&]() -> std::optional<int> {
        const PartData* data = findPartData(*target);
        return data ? data->sound.channel : std::nullopt;
    };
    if (!engine::isTrue(app.session, "sound") || !app.sounds) return recorded();
    Sounds& sounds = *app.sounds;
    std::optional<engine::SoundHandle> handle = sounds.sound(name);
    if (!handle) {
        sounds.load_sound(name);
        handle = sounds.sound(name);
    }
    if (!handle) return recorded();

    double volume = 1;
    if (options.volume) {
        volume = *options.volume;
    } else if (auto def = sounds.sounds_def().find(name); def != sounds.sounds_def().end()) {
        volume = def->second.volume;
    }
    const std::string volumeText = engine::numberToText(volume);

    auto& audio = app.rt.audio();
    std::optional<int> channel = audio.findFreeChannel();
    if (channel) {
        // Before the start, so the sound never begins at the channel's old volume.
        audio.setVolume(*channel, volume);
        engine::PlayOptions play{.scope = scope_};
        play.channel = channel;
        play.loops = options.loops;
        play.onComplete = [appPtr = app_, weak = target_,
                           callback = std::move(options.callback)](const engine::AudioCompletion& done) {
            soundFinished(*appPtr, weak, done, callback);
        };
        channel = audio.play(*handle, std::move(play));
    }
    PartSound& sound = partData(*target).sound;
    if (!channel) {
        app.debugLine(kTag, "COULDNT play sound " + name + " on channel 0 at volume " + volumeText);
        sound.channel.reset();
        sound.play = {};
        return std::nullopt;
    }
    sound.channel = channel;
    sound.play = audio.playing(*channel);
    app.debugLine(
        kTag, "play sound " + name + " on channel " + std::to_string(*channel) + " at volume " + volumeText);
    return channel;
}

std::optional<SoundFunctions> add_sound_functions(App& app, const ObjectPtr& object,
                                                  engine::ScopeHandle scope) {
    if (!object) return std::nullopt;
    return SoundFunctions(app, object, scope);
}

// --- Object helpers that bind its scope

engine::TouchListenerHandle Object::listen(const engine::ObjectPtr& target, engine::TouchListener handler) {
    if (!target || !handler) return {};
    return app_.rt.touch().addListener(
        target,
        [this, handler = std::move(handler)](engine::TouchEvent& e) { return destroyed_ || handler(e); },
        scope());
}

void Object::unlisten(engine::TouchListenerHandle& listener) {
    app_.rt.touch().removeListener(std::exchange(listener, {}));
}

// --- Item

engine::Sprite* Item::sprite() const {
    // Null for a sub-Object, which handles its own animation, and for views of another kind. The
    // kind test is what makes the static cast valid.
    if (object || !view || view->kind() != DisplayObject::Kind::Sprite) return nullptr;
    return static_cast<engine::Sprite*>(view.get());
}

// --- Object

Object::Object(App& app, const ObjectOptions& options) : app_(app), scope_(app.rt.scopes()) {
    // A container needs the flag and both sizes; if one of them is missing, the view is silently a
    // plain group.
    if (options.is_container && options.width && options.height)
        view_ = std::make_shared<engine::Container>(*options.width, *options.height);
    else
        view_ = std::make_shared<engine::Group>();
}

// Does not call destroy(), so letting go of the last owner does not by itself run the on_destroy
// hook.
Object::~Object() = default;

SoundFunctions Object::sound() const {
    return SoundFunctions(app_, view_, scope_);
}

engine::TimerHandle& Object::timer() {
    return partData(*view_).timerSlots["timer"];
}
engine::TweenHandle& Object::transition() {
    return partData(*view_).tweenSlots["transition"];
}
std::optional<engine::Mask>& Object::mask() {
    return view_->mask;
}
std::optional<int>& Object::sound_channel() {
    return partData(*view_).sound.channel;
}

bool Object::sound_fading() const {
    const PartData* data = findPartData(*view_);
    return data && data->sound.fading;
}

// True from a cancel_sound during a fade until the next completion for this view uses up the flag.
bool Object::dont_nil_channel() const {
    const PartData* data = findPartData(*view_);
    return data && data->sound.keepOnComplete;
}

void Object::debug(const std::string& message) const {
    app_.debugLine(kTag, message);
}

engine::ObjectPtr Object::item(const std::string& name) const {
    auto it = items.find(name);
    return it == items.end() ? nullptr : it->second.view;
}

// An empty name means the view's own "transition" slot; other names are looked up in the
// transitions registry, and an unknown one is ignored.
void Object::cancel_transition(std::string_view name) {
    if (name.empty()) return cancelTweenSlot(app_, *view_, "transition");
    auto it = transitions.find(std::string(name));
    if (it == transitions.end()) return;
    engine::TweenHandle h = it->second;
    // The handle is copied and its entry erased before the cancel, so code that the cancel might
    // trigger finds the name free.
    transitions.erase(it);
    app_.rt.tweens().cancel(h);
}

// Follows cancel_transition: an empty name is the view's "timer" slot, and a named entry leaves
// the registry before its timer is cancelled.
void Object::cancel_timer(std::string_view name) {
    if (name.empty()) return cancelTimerSlot(app_, *view_, "timer");
    auto it = timers.find(std::string(name));
    if (it == timers.end()) return;
    engine::TimerHandle h = it->second;
    timers.erase(it);
    app_.rt.timers().cancel(h);
}

void Object::cancel_sound() {
    sound().cancel_sound();
}

void Object::fade_sound(double ms) {
    sound().fade_sound(ms);
}

std::optional<int> Object::play_sound(const std::string& name, PlaySoundOptions options) {
    return sound().play_sound(name, std::move(options));
}

// Stops what runs on a group or layer and drops its mask. Taking the part off the display is left
// to the caller.
void Object::tearDownPart(DisplayObject& part) const {
    cancelTweenSlot(app_, part, "transition");
    cancelTimerSlot(app_, part, "timer");
    stopSoundChannel(app_, part);
    part.mask.reset();
}

void Object::destroy_item(const std::string& name) {
    auto it = items.find(name);
    if (it == items.end()) return;
    const Item item = it->second;  // keeps a sub-Object alive through its own destroy
    if (item.view) {
        cancelTweenSlot(app_, *item.view, "transition");
        cancelTimerSlot(app_, *item.view, "timer");
        ui_effects::BounceOptions stop{.scope = scope_};
        stop.action = "stop";
        ui_effects::bounce(app_, item.view, stop);
    }
    if (item.object) {
        item.object->destroy();
    } else if (item.view) {
        stopSoundChannel(app_, *item.view);
        item.view->mask.reset();
        item.view->removeSelf();
    }
    items.erase(name);
}

// The order matters: the hook first, while the parts still exist, then the view's own sound,
// tweens and timers, then items, groups and layers, and finally the view and the scope.
void Object::destroy() {
    if (destroyed_) return;
    // Set before anything else runs, so a hook or part that calls destroy() again returns at once.
    destroyed_ = true;
    // A hook or a part may drop the last owner; the teardown finishes first.
    std::shared_ptr<Object> keep = weak_from_this().lock();
    auto& tweens = app_.rt.tweens();
    // The underscore keeps the timer engine apart from the member timers, the registry of handles
    // emptied below.
    auto& timers_ = app_.rt.timers();

    if (on_destroy) {
        // Called through a copy, so the hook may replace or clear on_destroy while it is running.
        auto hook = on_destroy;
        hook(*this);
    }
    stopSoundChannel(app_, *view_);
    cancelTweenSlot(app_, *view_, "transition");
    cancelTimerSlot(app_, *view_, "timer");
    // The registry is swapped for an empty one and the old contents are walked, so a cancel that
    // leads back into cancel_transition cannot disturb the loop.
    for (auto& [name, h] : std::exchange(transitions, {})) tweens.cancel(h);
    for (auto& [name, h] : std::exchange(timers, {})) timers_.cancel(h);
    view_->mask.reset();

    // Registries are walked over copies: hooks and sub-Objects may change them meanwhile.
    std::vector<std::string> itemNames;
    for (const auto& [name, item] : items) itemNames.push_back(name);
    for (const auto& name : itemNames) destroy_item(name);
    // Drops entries that hooks added after the names were collected.
    items.clear();
    for (auto& registry : {&groups, &layers}) {
        // Emptied before the parts are taken down, as with the handles above.
        auto parts = std::exchange(*registry, {});
        for (auto& [name, part] : parts) {
            if (!part) continue;
            tearDownPart(*part);
            part->removeSelf();
        }
    }
    sprites.clear();
    // The view goes after its parts, so they were still attached to it while being torn down.
    view_->removeSelf();
    data = Value();
    params = Value();
    // Hooks may hold owners of other Objects (or of this one); nothing calls them any more.
    on_destroy = nullptr;
    on_pause = nullptr;
    scope_.close();
}

// Carries a pause or resume down through the sound, tweens, timers, items, groups and layers.
// Asking for the state it already has returns early, so the hook runs only on a change.
void Object::pause(bool flag) {
    if (flag == (is_paused_ == true)) return;
    std::shared_ptr<Object> keep = weak_from_this().lock();
    auto& audio = app_.rt.audio();
    auto& tweens = app_.rt.tweens();
    auto& timers_ = app_.rt.timers();

    if (on_pause) {
        auto hook = on_pause;
        hook(*this, flag);
    }
    // holdsChannel comes first: it guarantees that a channel is recorded and keeps this from
    // pausing another part's sound. The checks below act only on a channel in the matching state.
    if (const PartData* data = findPartData(*view_); data && holdsChannel(audio, data->sound)) {
        const int channel = *data->sound.channel;
        if (flag && audio.isChannelPlaying(channel)) audio.pause(channel);
        if (!flag && audio.isChannelPaused(channel)) audio.resume(channel);
    }
    pauseSlots(app_, *view_, flag);
    // std::map(...) makes a copy, as do the loops below, so the registry may change while handles
    // are paused or resumed.
    for (const auto& [name, h] : std::map(transitions)) flag ? tweens.pause(h) : tweens.resume(h);
    for (const auto& [name, h] : std::map(timers)) flag ? timers_.pause(h) : timers_.resume(h);

    for (const auto& [name, item] : std::map(items)) {
        if (!item.view) continue;
        const PartData* data = findPartData(*item.view);
        // The flag means different things by item: a sub-Object is skipped entirely, while a plain
        // sprite only keeps its animation and still has its main slots paused.
        const bool ignorePause = data && data->ignorePause;
        if (item.object) {
            if (!ignorePause) item.object->pause(flag);
            continue;
        }
        if (engine::Sprite* sprite = item.sprite(); sprite && !ignorePause) {
            if (flag)
                sprite->pause();
            else
                sprite->play();
        }
        pauseSlots(app_, *item.view, flag);
    }
    for (auto* registry : {&groups, &layers})
        for (const auto& [name, part] : std::map(*registry))
            if (part) pauseSlots(app_, *part, flag);
    // Written last, so the hook and the items see the previous state while they run.
    is_paused_ = flag;
}

void Object::set_scale(double s) {
    view_->xScale = s;
    view_->yScale = s;
}

// Returns null for an empty name and also for one in use, unlike add_group, which hands back the
// existing group.
std::shared_ptr<engine::Group> Object::add_layer(std::string_view name) {
    if (name.empty()) {
        debug("ERROR - add_layer: missing parameters");
        return nullptr;
    }
    std::string key(name);
    if (layers.count(key)) {
        debug("ERROR - layer already exists: " + key);
        return nullptr;
    }
    auto layer = std::make_shared<engine::Group>();
    view_->insert(layer);
    layers[key] = layer;
    return layer;
}

// Finds or makes a group. An existing one is returned and, if the named layer exists, moved into
// it; a missing layer is created only for a new group.
std::shared_ptr<engine::Group> Object::add_group(std::string_view name, std::string_view layer) {
    if (name.empty()) {
        debug("ERROR - add_group: missing parameters");
        return nullptr;
    }
    std::string key(name), layerKey(layer);
    if (auto it = groups.find(key); it != groups.end()) {
        std::shared_ptr<engine::Group> group = it->second;
        debug("WARNING - group already exists: " + key);
        if (auto l = layers.find(layerKey); !layerKey.empty() && l != layers.end() && l->second) {
            l->second->insert(group);
            debug("WARNING - group reinserted to new parent: " + layerKey);
        }
        return group;
    }
    auto group = std::make_shared<engine::Group>();
    groups[key] = group;
    // Without a layer name the group sits directly in the view.
    if (layerKey.empty()) {
        view_->insert(group);
        return group;
    }
    std::shared_ptr<engine::Group> parent;
    if (auto l = layers.find(layerKey); l != layers.end()) {
        parent = l->second;
    } else {
        debug("WARNING - creating groups parent layer: " + layerKey);
        parent = add_layer(layerKey);
    }
    if (parent) parent->insert(group);
    return group;
}

AddedImage Object::add_image(const Value& definition, engine::Group* parent) const {
    return wendlow::add_image(app_, definition, parent);
}

std::shared_ptr<Object> new_object(App& app, const ObjectOptions& options) {
    return std::make_shared<Object>(app, options);
}

// Reads the definition and returns the new object, with its sheet and sprite when it is animated.
// The result is empty when a required field is missing or the sprite data is unknown, so callers
// must check it.
AddedImage add_image(App& app, const Value& definition, engine::Group* parent) {
    const std::string image = engine::getString(definition, "image");
    if (image.empty()) {
        app.debugLine(kTag, "ERROR - add_image: missing parameters");
        return {};
    }
    engine::Display& display = app.rt.display();
    AddedImage out;
    // The presence of this field makes the choice: with it the image file is cut into a sprite
    // sheet, without it the file is shown as one picture.
    const Value& spriteData = engine::getField(definition, "sprite_data");
    if (!spriteData.is_null()) {
        const std::string dataName = engine::toText(spriteData);
        const SpriteData* data = app.sprite_data ? app.sprite_data->find(dataName) : nullptr;
        if (!data) {
            app.debugLine(kTag, "ERROR - add_image: unknown sprite data: " + dataName);
            return {};
        }
        out.sheet =
            display.newImageSheet(image, data->frames, data->sheetContentWidth, data->sheetContentHeight);
        // newSprite places what it makes: a holder keeps the sprite off the stage until its parent takes it.
        auto holder = std::make_shared<engine::Group>();
        out.sprite = display.newSprite(out.sheet, data->sequenceData, holder.get());
        // out.sprite shares ownership, so the sprite outlives its temporary holder.
        holder.reset();
        if (const Value& seq = engine::getField(definition, "sequence"); seq.is_string())
            out.sprite->setSequence(seq.get<std::string>());
        // Plays unless told otherwise, and after the sequence is set so that it starts on the
        // right one.
        if (!engine::isTrue(definition, "no_autoplay")) out.sprite->play();
        out.image = out.sprite;
    } else {
        // A plain picture needs both sizes in its definition; a sprite does not read them.
        std::optional<double> w = engine::toNumber(engine::getField(definition, "width"));
        std::optional<double> h = engine::toNumber(engine::getField(definition, "height"));
        if (!w || !h) {
            app.debugLine(kTag, "ERROR - add_image: missing parameters");
            return {};
        }
        out.image = std::make_shared<engine::ImageRect>(image, display.resolveImage(image), *w, *h);
    }

    // From here on both sorts of image are treated alike, with missing fields falling back to a
    // centred anchor, position 0, 0, no rotation and full opacity.
    DisplayObject& img = *out.image;
    img.anchorX = engine::getNumber(definition, "anchor_x", 0.5);
    img.anchorY = engine::getNumber(definition, "anchor_y", 0.5);
    img.x = engine::getNumber(definition, "x", 0);
    img.y = engine::getNumber(definition, "y", 0);
    img.rotation = engine::getNumber(definition, "rotation", 0);
    img.alpha = engine::getNumber(definition, "alpha", 1);
    if (const Value& visible = engine::getField(definition, "visible"); !visible.is_null())
        img.isVisible = engine::truthy(visible);
    // "scale" is the default for each axis, so scale 2 with scale_x 3 gives 3 across and 2 down.
    const double scale = engine::getNumber(definition, "scale", 1);
    img.xScale = engine::getNumber(definition, "scale_x", scale);
    img.yScale = engine::getNumber(definition, "scale_y", scale);
    if (const Value& blend = engine::getField(definition, "blend"); blend.is_string())
        img.blendMode = engine::blendModeFromName(blend.get<std::string>());
    if (const Value& tint = engine::getField(definition, "tint"); !tint.is_null()) {
        auto c = Utils::rgb2float(tint);
        img.fill = engine::Color{c[0], c[1], c[2], c[3]};
    }
    if (const Value& params = engine::getField(definition, "params"); params.is_object()) {
        Value& props = partData(img).props;
        if (!props.is_object()) props = Value::object();
        // Merged key by key: a property already there keeps its value unless params names it too.
        for (const auto& [key, value] : params.items()) props[key] = value;
    }
    // Without a parent the image is not inserted here; the caller holds it through the result and
    // has to place it.
    if (parent) parent->insert(out.image);
    return out;
}

}  // namespace wendlow
