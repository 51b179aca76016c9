/*
 * Builds the services in one private struct, wires together those that need more than a
 * constructor argument, and drives them one frame at a time. Control enters through frame(), which
 * reads the clock once and passes through the services in a fixed order; advance() and
 * advanceFrames() only repeat it. Keys and system events wait in a queue until the next frame,
 * while dispatchKey() skips that queue. Services hold references to one another, so their
 * declaration order decides both construction and teardown.
 */
#include "engine/runtime.h"

#include "engine/audio/audio.h"
#include "engine/audio/sdl_mixer.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/clock.h"
#include "engine/core/event_bus.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scope.h"
#include "engine/core/signal.h"
#include "engine/crypto/uuid.h"
#include "engine/device/alerts.h"
#include "engine/device/analytics.h"
#include "engine/device/memory_figures.h"
#include "engine/device/native_utils.h"
#include "engine/device/notifications.h"
#include "engine/device/permissions.h"
#include "engine/device/system_info.h"
#include "engine/device/url_opener.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/net/http.h"
#include "engine/particles/particles.h"
#include "engine/physics/physics.h"
#include "engine/plugins/plugin_host.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "engine/widgets/widgets.h"

namespace engine {

namespace {
// With the real clock, wallStartSeconds is ignored.
std::unique_ptr<Clock> makeClock(const RuntimeConfig& config) {
    if (config.realClock) return std::make_unique<RealClock>();
    return std::make_unique<VirtualClock>(config.wallStartSeconds);
}
}  // namespace

// Declared in the order they are made; scopes come first so that every service can detach from them
// while it goes.
struct Runtime::Services {
    // C++ initializes members in the order they are declared, whatever the order of this list, and
    // scopes, log and memory are default-constructed without appearing here. A service passed by
    // reference to another must therefore stay declared above it: touch needs display, and widgets
    // needs both.
    explicit Services(const RuntimeConfig& config)
        : guard(log),
          clock(makeClock(config)),
          virtualClock(dynamic_cast<VirtualClock*>(clock.get())),
          random(config.seed),
          events(guard, scopes),
          enterFrame(guard, scopes, "enterFrame"),
          keys(guard, scopes, "key"),
          systemEvents(guard, scopes, "system"),
          files(config.roots),
          display(config.roots.resource),
          timers(*clock, guard, scopes),
          tweens(*clock, guard, scopes),
          touch(display.stage(), guard, *clock, scopes),
          scenes(display, *clock, guard, log, scopes),
          widgets(display, touch, guard, *clock),
          physics(scopes),
          particles(display, touch, guard, random, scopes),
          system(config.profile, memory),
          alerts(*clock, guard, scopes),
          permissions(guard, system),
          urls(guard, log),
          webAnalytics(*clock, log),
          appAnalytics(*clock, log),
          androidNotifications(*clock),
          iosNotifications(*clock),
          nativeUtils([] { return randomUuidV4().value_or(""); }),
          plugins(*clock, guard, log, events) {}

    Scopes scopes;
    Log log;
    Guard guard;
    std::unique_ptr<Clock> clock;
    // A non-owning view of clock, found by the dynamic_cast; it is null when the real clock was
    // made.
    VirtualClock* virtualClock = nullptr;
    Random random;
    EventBus events;
    FrameSignal enterFrame;
    KeySignal keys;
    SystemSignal systemEvents;
    Files files;
    Display display;
    Timers timers;
    Tweens tweens;
    TouchSystem touch;
    SceneManager scenes;
    Widgets widgets;
    Physics physics;
    Particles particles;
    // Must stay above system, whose constructor receives it.
    MemoryFigures memory;
    SystemInfo system;
    NativeAlerts alerts;
    PermissionRequests permissions;
    UrlOpener urls;
    WebAnalytics webAnalytics;
    AppAnalytics appAnalytics;
    AndroidNotificationPlugin androidNotifications;
    IosNotifications iosNotifications;
    // Its callback returns an empty string when randomUuidV4 yields no value.
    NativeUtilsPlugin nativeUtils;
    PluginHost plugins;
    // Not owned here: the mixer belongs to audio, so this pointer is good only while audio lives.
    SimulatedMixer* simulatedMixer = nullptr;
    // Audio and http are pointers because the Runtime constructor creates them after this struct
    // is complete. Being declared late, they are destroyed before the clock, guard, log, files and
    // scopes they were given.
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Http> http;

    // Keys and system events share one queue so that their relative order is kept. For a system
    // event, name holds its type and phase is empty.
    struct QueuedEvent {
        bool isKey;
        std::string name;
        std::string phase;
    };
    std::vector<QueuedEvent> queued;
    std::vector<std::pair<Stage, FrameHook>> hooks;
    long long frames = 0;
};

Runtime::Runtime(RuntimeConfig config) : s_(std::make_unique<Services>(config)) {
    Services& s = *s_;
    // Unless both dimensions are positive, the screen keeps the size it already has.
    if (config.profile.pixelWidth > 0 && config.profile.pixelHeight > 0)
        s.display.screen().setPixelSize(config.profile.pixelWidth, config.profile.pixelHeight);
    // The order passed is top, left, bottom, right.
    const auto& inset = config.profile.safeArea;
    s.display.screen().setSafeArea({inset.top, inset.left, inset.bottom, inset.right});
    // A scene change ends the touches that are down: the incoming scene hears only its own.
    s.scenes.setChangeStartHook([&touch = s.touch] { touch.cancelAll(); });
    std::unique_ptr<MixerBackend> mixer;
    if (config.realAudio) mixer = SdlMixer::open(s.log);
    // Reached when real audio was not asked for, or when SdlMixer::open returned null; audio thus
    // gets a mixer either way.
    if (!mixer) {
        auto simulated = std::make_unique<SimulatedMixer>(*s.clock);
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        s.simulatedMixer = simulated.get();
        mixer = std::move(simulated);
    }
    s.audio = std::make_unique<Audio>(*s.clock, s.guard, s.log, s.scopes, std::move(mixer));
    s.http = std::make_unique<Http>(s.files, s.guard, s.log, s.scopes);
}

// The body runs before s_ is destroyed, so every service still exists while the work is cancelled.
Runtime::~Runtime() {
    // Callbacks may hold display objects; end them before the tree goes.
    s_->timers.cancelAll();
    s_->tweens.cancelAll();
    s_->http->cancelAll();
}

Log& Runtime::log() {
    return s_->log;
}
Guard& Runtime::guard() {
    return s_->guard;
}
Clock& Runtime::clock() {
    return *s_->clock;
}
VirtualClock* Runtime::virtualClock() {
    return s_->virtualClock;
}
Random& Runtime::random() {
    return s_->random;
}
Scopes& Runtime::scopes() {
    return s_->scopes;
}
EventBus& Runtime::events() {
    return s_->events;
}
FrameSignal& Runtime::enterFrame() {
    return s_->enterFrame;
}
KeySignal& Runtime::keys() {
    return s_->keys;
}
SystemSignal& Runtime::systemEvents() {
    return s_->systemEvents;
}
Files& Runtime::files() {
    return s_->files;
}
Display& Runtime::display() {
    return s_->display;
}
Timers& Runtime::timers() {
    return s_->timers;
}
Tweens& Runtime::tweens() {
    return s_->tweens;
}
TouchSystem& Runtime::touch() {
    return s_->touch;
}
SceneManager& Runtime::scenes() {
    return s_->scenes;
}
Widgets& Runtime::widgets() {
    return s_->widgets;
}
Physics& Runtime::physics() {
    return s_->physics;
}
Particles& Runtime::particles() {
    return s_->particles;
}
// The pointer is filled in the Runtime constructor and not reset afterwards, so it is dereferenced
// without a check.
Audio& Runtime::audio() {
    return *s_->audio;
}
SimulatedMixer* Runtime::simulatedMixer() {
    return s_->simulatedMixer;
}
Http& Runtime::http() {
    return *s_->http;
}
SystemInfo& Runtime::system() {
    return s_->system;
}
MemoryFigures& Runtime::memory() {
    return s_->memory;
}
NativeAlerts& Runtime::alerts() {
    return s_->alerts;
}
PermissionRequests& Runtime::permissions() {
    return s_->permissions;
}
UrlOpener& Runtime::urls() {
    return s_->urls;
}
WebAnalytics& Runtime::webAnalytics() {
    return s_->webAnalytics;
}
AppAnalytics& Runtime::appAnalytics() {
    return s_->appAnalytics;
}
AndroidNotificationPlugin& Runtime::androidNotifications() {
    return s_->androidNotifications;
}
IosNotifications& Runtime::iosNotifications() {
    return s_->iosNotifications;
}
NativeUtilsPlugin& Runtime::nativeUtils() {
    return s_->nativeUtils;
}
PluginHost& Runtime::plugins() {
    return s_->plugins;
}

double Runtime::nowMs() const {
    return s_->clock->nowMs();
}

long long Runtime::frameCount() const {
    return s_->frames;
}

// There is no way to remove a hook, so whatever it captures must stay valid for as long as frames
// are run.
void Runtime::addFrameHook(Stage stage, FrameHook hook) {
    s_->hooks.emplace_back(stage, std::move(hook));
}

void Runtime::queueKey(const std::string& keyName, const std::string& phase) {
    s_->queued.push_back({true, keyName, phase});
}

void Runtime::queueSystemEvent(const std::string& type) {
    s_->queued.push_back({false, type, ""});
}

// Runs the listeners inside this call, ahead of anything still queued; frame() uses it for queued
// keys too.
bool Runtime::dispatchKey(const std::string& keyName, const std::string& phase) {
    return s_->keys.dispatchNewestFirst(KeyEvent{keyName, phase});
}

void Runtime::frame() {
    Services& s = *s_;
    double dt = s.clock->beginFrame();
    ++s.frames;
    // Hooks of one stage run in the order they were added, each within its own guard call and with
    // the same dt as the services.
    auto runHooks = [&](Stage stage) {
        for (size_t i = 0; i < s.hooks.size(); ++i)
            if (s.hooks[i].first == stage) s.guard.call("frame", [&] { s.hooks[i].second(dt); });
    };

    if (!s.queued.empty()) {
        std::vector<Services::QueuedEvent> input;
        // The queue is emptied before delivery, so a listener that queues another event adds to
        // the next frame's batch and does not disturb the vector being looped over.
        input.swap(s.queued);
        for (const auto& e : input) {
            if (e.isKey)
                dispatchKey(e.name, e.phase);
            else
                s.systemEvents.dispatch(SystemEvent{e.name});
        }
    }
    // Touches follow all the queued keys and system events of the frame.
    s.touch.deliverQueued();
    s.http->update();
    s.audio->update();
    s.alerts.update();
    s.permissions.update();
    s.nativeUtils.update();
    s.plugins.update();
    // These hooks see the completions delivered above, and whatever they do comes before this
    // frame's timers and tweens.
    runHooks(Stage::Completions);
    s.timers.update();
    s.tweens.update();
    s.physics.update(dt);
    runHooks(Stage::Physics);
    s.particles.update(dt);
    runHooks(Stage::Particles);
    s.display.update(dt);
    s.widgets.update(dt);
    // The counter was raised at the top, so the first frame reports 1. Listeners run after
    // physics, particles and display have been updated for this frame.
    s.enterFrame.dispatch(FrameEvent{s.clock->nowMs(), s.frames});
    s.scenes.update();
    // Stays last because it frees what the steps above removed; earlier, later steps could still
    // meet those objects.
    s.display.endFrame();
}

// The test follows the frame, so one frame runs even for zero or negative ms. If a frame took 20
// ms, advance(50) would run three and stop at 60. The small tolerance absorbs rounding: a clock at
// 99.9999999 with an end of 100 counts as arrived and does not cost an extra frame.
void Runtime::advance(double ms) {
    double end = s_->clock->nowMs() + ms;
    do {
        frame();
    } while (s_->clock->nowMs() < end - 1e-6);
}

// Unlike advance(), a count of zero or less runs nothing.
void Runtime::advanceFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

}  // namespace engine
