#include "engine/runtime.h"

#include "engine/audio/sdl_mixer.h"
#include "engine/crypto/uuid.h"

namespace engine {

namespace {
std::unique_ptr<Clock> makeClock(const RuntimeConfig& config) {
    if (config.realClock) return std::make_unique<RealClock>();
    return std::make_unique<VirtualClock>(config.wallStartSeconds);
}
}  // namespace

Runtime::Runtime(RuntimeConfig config)
    : guard_(log_),
      clock_(makeClock(config)),
      virtualClock_(dynamic_cast<VirtualClock*>(clock_.get())),
      random_(config.seed),
      events_(guard_),
      files_(config.roots),
      display_(config.roots.resource),
      timers_(*clock_, guard_),
      tweens_(*clock_, guard_),
      touch_(display_.stage(), guard_, *clock_),
      scenes_(display_, *clock_, guard_, log_),
      widgets_(display_, touch_, guard_, *clock_),
      particles_(display_, guard_, random_),
      system_(config.profile, memory_),
      alerts_(*clock_, guard_),
      permissions_(guard_, system_),
      urls_(guard_, log_),
      webAnalytics_(*clock_, log_),
      appAnalytics_(*clock_, log_),
      androidNotifications_(*clock_),
      iosNotifications_(*clock_),
      nativeUtils_([] { return randomUuidV4().value_or(""); }),
      plugins_(*clock_, guard_, log_, events_) {
    if (config.profile.pixelWidth > 0 && config.profile.pixelHeight > 0)
        display_.screen().setPixelSize(config.profile.pixelWidth, config.profile.pixelHeight);
    const auto& inset = config.profile.safeArea;
    display_.screen().setSafeArea({inset.top, inset.left, inset.bottom, inset.right});
    std::unique_ptr<MixerBackend> mixer;
    if (config.realAudio) mixer = SdlMixer::open(log_);
    if (!mixer) {
        auto simulated = std::make_unique<SimulatedMixer>(*clock_);
        simulatedMixer_ = simulated.get();
        mixer = std::move(simulated);
    }
    audio_ = std::make_unique<Audio>(*clock_, guard_, log_, std::move(mixer));
    http_ = std::make_unique<Http>(files_, guard_, log_);
}

Runtime::~Runtime() {
    // Callbacks may hold display objects; end them before the tree goes.
    timers_.cancelAll();
    tweens_.cancelAll();
    http_->cancelAll();
}

void Runtime::addFrameHook(Stage stage, FrameHook hook) {
    hooks_.emplace_back(stage, std::move(hook));
}

void Runtime::queueKey(const std::string& keyName, const std::string& phase) {
    queued_.push_back({true, keyName, phase});
}

void Runtime::queueSystemEvent(const std::string& type) {
    queued_.push_back({false, type, ""});
}

bool Runtime::dispatchKey(const std::string& keyName, const std::string& phase) {
    return events_.dispatchNewestFirst("key", {{"keyName", keyName}, {"phase", phase}});
}

void Runtime::frame() {
    double dt = clock_->beginFrame();
    ++frames_;
    auto runHooks = [&](Stage stage) {
        for (size_t i = 0; i < hooks_.size(); ++i)
            if (hooks_[i].first == stage) guard_.call("frame", [&] { hooks_[i].second(dt); });
    };

    std::vector<QueuedEvent> input;
    input.swap(queued_);
    for (const auto& e : input) {
        if (e.isKey)
            dispatchKey(e.name, e.phase);
        else
            events_.dispatch("system", {{"type", e.name}});
    }
    touch_.deliverQueued();
    http_->update();
    audio_->update();
    alerts_.update();
    permissions_.update();
    nativeUtils_.update();
    plugins_.update();
    runHooks(Stage::Completions);
    timers_.update();
    tweens_.update();
    physics_.update(dt);
    runHooks(Stage::Physics);
    particles_.update(dt);
    runHooks(Stage::Particles);
    display_.update(dt);
    widgets_.update(dt);
    events_.dispatch("enterFrame", {{"time", clock_->nowMs()}, {"frame", frames_}});
    scenes_.update();
    display_.endFrame();
}

void Runtime::advance(double ms) {
    double end = clock_->nowMs() + ms;
    do {
        frame();
    } while (clock_->nowMs() < end - 1e-6);
}

void Runtime::advanceFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

}  // namespace engine
