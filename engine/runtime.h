#pragma once
// The runtime owns every engine service; nothing in the engine is global. One thread.
//
// frame() advances the clock by one frame and then, in this order: delivers queued input (touch, key,
// system events), delivers finished network and audio completions, fires due timers, advances tweens,
// steps physics, updates particles and sprites, dispatches "enterFrame", advances scene changes, and
// frees what was removed during the frame. The front end renders after it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/clock.h"
#include "engine/core/event_bus.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/device/alerts.h"
#include "engine/device/analytics.h"
#include "engine/device/device_profile.h"
#include "engine/device/memory_figures.h"
#include "engine/device/native_utils.h"
#include "engine/device/notifications.h"
#include "engine/device/permissions.h"
#include "engine/device/system_info.h"
#include "engine/device/url_opener.h"
#include "engine/display/display.h"
#include "engine/files/files.h"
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

struct RuntimeConfig {
    bool realClock = false;  // the window's clock; tests and headless runs use the virtual one
    bool realAudio = false;  // SDL_mixer when a device opens; else the simulated mixer
    double wallStartSeconds = 1767225600.0;  // virtual clock: wall time at start
    uint64_t seed = 1;
    Files::Roots roots;  // documents, resource, caches, temporary
    DeviceProfile profile = *findDeviceProfile(kDefaultDeviceProfile);
};

class Runtime {
  public:
    explicit Runtime(RuntimeConfig config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Log& log() { return log_; }
    Guard& guard() { return guard_; }
    Clock& clock() { return *clock_; }
    // Only with the virtual clock (nullptr otherwise).
    VirtualClock* virtualClock() { return virtualClock_; }
    Random& random() { return random_; }
    EventBus& events() { return events_; }
    Files& files() { return files_; }
    Display& display() { return display_; }
    Timers& timers() { return timers_; }
    Tweens& tweens() { return tweens_; }
    TouchSystem& touch() { return touch_; }
    SceneManager& scenes() { return scenes_; }
    Widgets& widgets() { return widgets_; }
    Physics& physics() { return physics_; }
    Particles& particles() { return particles_; }
    Audio& audio() { return *audio_; }
    // The simulated mixer when audio is simulated (headless runs and tests), else nullptr.
    SimulatedMixer* simulatedMixer() { return simulatedMixer_; }
    Http& http() { return *http_; }

    // Device services and the stand-ins of native plugins.
    SystemInfo& system() { return system_; }
    MemoryFigures& memory() { return memory_; }
    NativeAlerts& alerts() { return alerts_; }
    PermissionRequests& permissions() { return permissions_; }
    UrlOpener& urls() { return urls_; }
    WebAnalytics& webAnalytics() { return webAnalytics_; }
    AppAnalytics& appAnalytics() { return appAnalytics_; }
    AndroidNotificationPlugin& androidNotifications() { return androidNotifications_; }
    IosNotifications& iosNotifications() { return iosNotifications_; }
    NativeUtilsPlugin& nativeUtils() { return nativeUtils_; }
    PluginHost& plugins() { return plugins_; }

    double nowMs() const { return clock_->nowMs(); }
    long long frameCount() const { return frames_; }

    // Runs one frame.
    void frame();
    // Runs whole frames until at least ms of virtual time have passed (at least one frame when ms > 0).
    void advance(double ms);
    void advanceFrames(int n);

    // Input from the front end or tests, delivered at the start of the next frame.
    void queueKey(const std::string& keyName, const std::string& phase = "down");
    // "applicationStart", "applicationSuspend", "applicationResume", "applicationExit".
    void queueSystemEvent(const std::string& type);
    // Dispatches a key at once: newest listener first, stopping at the first that handles it.
    bool dispatchKey(const std::string& keyName, const std::string& phase = "down");

    // Work the services need done each frame at their place in the order above.
    enum class Stage { Completions, Physics, Particles };
    using FrameHook = std::function<void(double dtMs)>;
    void addFrameHook(Stage stage, FrameHook hook);

  private:
    Log log_;
    Guard guard_;
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtualClock_ = nullptr;
    Random random_;
    EventBus events_;
    Files files_;
    Display display_;
    Timers timers_;
    Tweens tweens_;
    TouchSystem touch_;
    SceneManager scenes_;
    Widgets widgets_;
    Physics physics_;
    Particles particles_;
    MemoryFigures memory_;
    SystemInfo system_;
    NativeAlerts alerts_;
    PermissionRequests permissions_;
    UrlOpener urls_;
    WebAnalytics webAnalytics_;
    AppAnalytics appAnalytics_;
    AndroidNotificationPlugin androidNotifications_;
    IosNotifications iosNotifications_;
    NativeUtilsPlugin nativeUtils_;
    PluginHost plugins_;
    SimulatedMixer* simulatedMixer_ = nullptr;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Http> http_;

    struct QueuedEvent {
        bool isKey;
        std::string name;
        std::string phase;
    };
    std::vector<QueuedEvent> queued_;
    std::vector<std::pair<Stage, FrameHook>> hooks_;
    long long frames_ = 0;
};

}  // namespace engine
