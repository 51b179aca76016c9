#pragma once
// The runtime owns every engine service; nothing in the engine is global. One thread.
//
// frame() advances the clock by one frame and then, in this order: delivers queued input (touch, key,
// system events), delivers finished network and audio completions, fires due timers, advances tweens,
// steps physics, updates particles and sprites, dispatches "enterFrame", advances scene changes, and
// frees what was removed during the frame. The front end renders after it.
//
// The services are declared, not included: include the header of each service you use. Every accessor
// returns a reference to a service that lives as long as the runtime.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_events.h"
#include "engine/device/device_profile.h"
#include "engine/files/files.h"

namespace engine {

class Log;
class Guard;
class Clock;
class VirtualClock;
class Random;
class Scopes;
class EventBus;
class Display;
class Timers;
class Tweens;
class TouchSystem;
class SceneManager;
class Widgets;
class Physics;
class Particles;
class Audio;
class SimulatedMixer;
class Http;
class SystemInfo;
class MemoryFigures;
class NativeAlerts;
class PermissionRequests;
class UrlOpener;
class WebAnalytics;
class AppAnalytics;
class AndroidNotificationPlugin;
class IosNotifications;
class NativeUtilsPlugin;
class PluginHost;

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

    Log& log();
    Guard& guard();
    Clock& clock();
    // Only with the virtual clock (nullptr otherwise).
    VirtualClock* virtualClock();
    Random& random();
    // Owner scopes (engine/core/scope.h): every service below that takes a scope cancels its work with it.
    Scopes& scopes();
    // Named events with dynamic records (the game's own runtime events).
    EventBus& events();
    // The engine's typed events: "enterFrame", keys and system events.
    FrameSignal& enterFrame();
    KeySignal& keys();
    SystemSignal& systemEvents();
    Files& files();
    Display& display();
    Timers& timers();
    Tweens& tweens();
    TouchSystem& touch();
    SceneManager& scenes();
    Widgets& widgets();
    Physics& physics();
    Particles& particles();
    Audio& audio();
    // The simulated mixer when audio is simulated (headless runs and tests), else nullptr.
    SimulatedMixer* simulatedMixer();
    Http& http();

    // Device services and the stand-ins of native plugins.
    SystemInfo& system();
    MemoryFigures& memory();
    NativeAlerts& alerts();
    PermissionRequests& permissions();
    UrlOpener& urls();
    WebAnalytics& webAnalytics();
    AppAnalytics& appAnalytics();
    AndroidNotificationPlugin& androidNotifications();
    IosNotifications& iosNotifications();
    NativeUtilsPlugin& nativeUtils();
    PluginHost& plugins();

    double nowMs() const;
    long long frameCount() const;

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
    struct Services;
    std::unique_ptr<Services> s_;
};

}  // namespace engine
