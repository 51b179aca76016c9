#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"

namespace engine {

namespace {

enum class Effect {
    None,
    CrossFade,
    Fade,
    SlideLeft,
    SlideRight,
    SlideUp,
    SlideDown,
    FromLeft,
    FromRight,
    FromTop,
    FromBottom
};

Effect effectFromName(const std::string& name) {
    static constexpr std::pair<const char*, Effect> kNames[] = {
        {"crossFade", Effect::CrossFade}, {"fade", Effect::Fade},
        {"slideLeft", Effect::SlideLeft}, {"slideRight", Effect::SlideRight},
        {"slideUp", Effect::SlideUp},     {"slideDown", Effect::SlideDown},
        {"fromLeft", Effect::FromLeft},   {"fromRight", Effect::FromRight},
        {"fromTop", Effect::FromTop},     {"fromBottom", Effect::FromBottom},
    };
    for (const auto& [n, e] : kNames)
        if (name == n) return e;
    return Effect::None;
}

void resetView(Group& view) {
    view.x = 0;
    view.y = 0;
    view.alpha = 1;
}

}  // namespace

struct SceneManager::Impl {
    Impl(Display& d, const Clock& c, Guard& g, Log& l, Scopes& s)
        : display(d), clock(c), guard(g), log(l), scopes(s) {}

    Display& display;
    const Clock& clock;
    Guard& guard;
    Log& log;
    Scopes& scopes;

    struct Entry {
        Factory factory;
        std::shared_ptr<Scene> scene;  // null until created, and again after removal
        ScopeHandle scope = kNoOwner;
    };
    std::map<std::string, Entry> scenes;

    struct Change {
        Effect effect = Effect::None;
        double time = 0;
        double startMs = 0;
        Value params;
        // Weak, and checked against the registry: a scene removed during the change is left alone.
        std::weak_ptr<Scene> outgoing, incoming;
    };
    std::optional<Change> change;
    bool starting = false;  // a change's onStart is running
    std::function<void()> changeStartHook;

    // The scene, when it is still the live instance under its name.
    std::shared_ptr<Scene> live(const std::weak_ptr<Scene>& weak) const {
        auto scene = weak.lock();
        if (!scene) return nullptr;
        auto it = scenes.find(scene->name_);
        return it != scenes.end() && it->second.scene == scene ? scene : nullptr;
    }

    void emit(const std::shared_ptr<Scene>& scene, SceneEventType type, ScenePhase phase,
              const Value& params) {
        SceneEvent event{type, phase, scene->name_, ValueSlot::of(params)};
        scene->emit(event, guard);
    }

    std::shared_ptr<Scene> create(const std::string& name, Group& views, const Value& params) {
        auto it = scenes.find(name);
        if (it == scenes.end()) return nullptr;
        Factory factory = it->second.factory;  // the factory may re-register the name
        std::shared_ptr<Scene> scene;
        if (factory) scene = guard.call("scene", [&] { return factory(); });
        if (!scene) {
            log.print("Scenes: scene \"" + name + "\" could not be created");
            return nullptr;
        }
        it = scenes.find(name);
        if (it == scenes.end()) return nullptr;
        scene->name_ = name;
        scene->view_ = display.newGroup(&views);
        scene->view_->name = name;
        scene->view_->isVisible = false;
        it->second.scene = scene;
        emit(scene, SceneEventType::Create, ScenePhase::None, params);
        return live(scene);
    }

    void apply(double p) {
        const double w = display.screen().contentWidth();
        const double h = display.screen().contentHeight();
        auto out = live(change->outgoing);
        auto in = live(change->incoming);
        Group* o = out ? out->viewPtr().get() : nullptr;
        Group* i = in ? in->viewPtr().get() : nullptr;
        auto setOut = [&](auto fn) {
            if (o) fn(*o);
        };
        auto setIn = [&](auto fn) {
            if (i) fn(*i);
        };
        switch (change->effect) {
            case Effect::None:
                break;
            case Effect::CrossFade:
                setOut([&](Group& v) { v.alpha = 1 - p; });
                setIn([&](Group& v) { v.alpha = p; });
                break;
            case Effect::Fade:
                setOut([&](Group& v) { v.alpha = p < 0.5 ? 1 - 2 * p : 0; });
                setIn([&](Group& v) { v.alpha = p < 0.5 ? 0 : 2 * p - 1; });
                break;
            case Effect::SlideLeft:
                setOut([&](Group& v) { v.x = -w * p; });
                setIn([&](Group& v) { v.x = w * (1 - p); });
                break;
            case Effect::SlideRight:
                setOut([&](Group& v) { v.x = w * p; });
                setIn([&](Group& v) { v.x = -w * (1 - p); });
                break;
            case Effect::SlideUp:
                setOut([&](Group& v) { v.y = -h * p; });
                setIn([&](Group& v) { v.y = h * (1 - p); });
                break;
            case Effect::SlideDown:
                setOut([&](Group& v) { v.y = h * p; });
                setIn([&](Group& v) { v.y = -h * (1 - p); });
                break;
            case Effect::FromLeft:
                setIn([&](Group& v) { v.x = -w * (1 - p); });
                break;
            case Effect::FromRight:
                setIn([&](Group& v) { v.x = w * (1 - p); });
                break;
            case Effect::FromTop:
                setIn([&](Group& v) { v.y = -h * (1 - p); });
                break;
            case Effect::FromBottom:
                setIn([&](Group& v) { v.y = h * (1 - p); });
                break;
        }
    }
};

SceneManager::SceneManager(Display& display, const Clock& clock, Guard& guard, Log& log, Scopes& scopes)
    : impl_(std::make_unique<Impl>(display, clock, guard, log, scopes)), views_(display.newGroup()) {
    views_->name = "scenes";
    scopes.attach(*this);
}

// Scenes are dropped without their destroy events: at shutdown the game's state may already be gone.
SceneManager::~SceneManager() {
    impl_->scopes.detach(*this);
}

bool SceneManager::registerScene(const std::string& name, Factory factory, ScopeHandle scope) {
    if (!impl_->scopes.isOpen(scope)) return false;
    if (isRegistered(name)) {
        impl_->log.print("Scenes: registerScene(\"" + name + "\") refused: the name is registered already");
        return false;
    }
    Impl::Entry& entry = impl_->scenes[name];
    entry.factory = std::move(factory);
    entry.scope = scope;
    return true;
}

void SceneManager::closeScope(ScopeHandle scope) {
    Impl& m = *impl_;
    // Gathered first: dropping a listener runs game code, which may change the registry.
    std::vector<std::string> owned;
    std::vector<std::shared_ptr<Scene>> live;
    for (auto& [name, entry] : m.scenes) {
        if (entry.scope == scope) owned.push_back(name);
        if (entry.scene) live.push_back(entry.scene);
    }
    for (const auto& scene : live) scene->removeListeners(scope);
    // Each scene hears its destroy while its owner still stands, then its registration goes.
    for (const std::string& name : owned) {
        removeScene(name);
        auto it = m.scenes.find(name);
        if (it == m.scenes.end() || !(it->second.scope == scope)) continue;
        Factory factory = std::move(it->second.factory);  // dies after the erase
        m.scenes.erase(it);
    }
}

bool SceneManager::isRegistered(const std::string& name) const {
    return impl_->scenes.count(name) > 0;
}

void SceneManager::setChangeStartHook(std::function<void()> hook) {
    impl_->changeStartHook = std::move(hook);
}

bool SceneManager::gotoScene(const std::string& name, GotoOptions options) {
    Impl& m = *impl_;
    if (m.change || m.starting) {
        m.log.print("Scenes: gotoScene(\"" + name + "\") ignored: a scene change is running");
        return false;
    }
    if (!isRegistered(name)) {
        m.log.print("Scenes: gotoScene(\"" + name + "\") ignored: no such scene");
        return false;
    }
    if (name == current_ && getScene(name)) {
        m.log.print("Scenes: gotoScene(\"" + name + "\") ignored: it is the current scene");
        return false;
    }

    if (options.onStart) {
        m.starting = true;
        m.guard.call("scene", options.onStart);
        m.starting = false;
    }

    if (m.changeStartHook) {
        m.starting = true;
        m.guard.call("scene", m.changeStartHook);
        m.starting = false;
    }

    // 1. The outgoing scene hides first; "current" already names the incoming one.
    // Built and moved in: clang decides whether Change can be made while Impl is still incomplete.
    auto& change = m.change.emplace(Impl::Change{});
    change.effect = effectFromName(options.effect);
    change.time = std::max(0.0, options.time);
    change.startMs = m.clock.nowMs();
    change.params = std::move(options.params);
    const Value params = change.params;  // the change record may not be touched across game calls
    std::shared_ptr<Scene> out;
    if (auto it = m.scenes.find(current_); it != m.scenes.end()) out = it->second.scene;
    change.outgoing = out;
    previous_ = current_;
    current_ = name;
    if (out) m.emit(out, SceneEventType::Hide, ScenePhase::Will, params);

    // 2. Created only when it does not exist yet.
    std::shared_ptr<Scene> in;
    if (auto it = m.scenes.find(name); it != m.scenes.end()) in = it->second.scene;
    if (!in) in = m.create(name, *views_, params);
    if (!m.change) return true;  // game code drove the frame loop meanwhile
    m.change->incoming = in;

    // 3. The incoming view starts on top, in the effect's first state.
    if (in) {
        Group& view = in->view();
        resetView(view);
        view.isVisible = true;
        view.toFront();
        m.apply(0);
        m.emit(in, SceneEventType::Show, ScenePhase::Will, params);
    }
    return true;
}

void SceneManager::update() {
    Impl& m = *impl_;
    if (!m.change) return;
    const double elapsed = m.clock.nowMs() - m.change->startMs;
    if (m.change->effect == Effect::None || m.change->time <= 0) {
        if (elapsed <= 0) return;  // never in the frame the change began
    } else {
        // The frame clock sums thirds of milliseconds; a change of 200 ms must end on frame 12, not 13.
        constexpr double kSlackMs = 1e-6;
        bool done = elapsed >= m.change->time - kSlackMs;
        m.apply(done ? 1.0 : std::clamp(elapsed / m.change->time, 0.0, 1.0));
        if (!done) return;
    }

    const Value params = m.change->params;
    auto in = m.live(m.change->incoming);
    if (in) resetView(in->view());

    // 5. The outgoing scene's hide "did"; its view is hidden and put back at rest for a later visit.
    if (auto out = m.live(m.change->outgoing)) {
        m.emit(out, SceneEventType::Hide, ScenePhase::Did, params);
        if (m.live(out)) {
            out->view().isVisible = false;
            resetView(out->view());
        }
    }

    // 6. The change is over before show "did", so that handler may start the next one.
    m.change.reset();
    if (in && m.live(in)) m.emit(in, SceneEventType::Show, ScenePhase::Did, params);
}

void SceneManager::removeScene(const std::string& name) {
    Impl& m = *impl_;
    auto it = m.scenes.find(name);
    if (it == m.scenes.end() || !it->second.scene) return;
    // Forgotten first, so a nested removeScene from the destroy handler finds nothing to do.
    std::shared_ptr<Scene> scene = std::move(it->second.scene);
    it->second.scene = nullptr;
    m.emit(scene, SceneEventType::Destroy, ScenePhase::None, m.change ? m.change->params : Value());
    if (scene->view_) scene->view_->removeSelf();
}

std::string SceneManager::getSceneName(const std::string& which) const {
    if (which == "current") return current_;
    if (which == "previous") return previous_;
    return {};
}

Scene* SceneManager::getScene(const std::string& name) const {
    auto it = impl_->scenes.find(name);
    return it == impl_->scenes.end() ? nullptr : it->second.scene.get();
}

bool SceneManager::isChanging() const {
    return impl_->change.has_value() || impl_->starting;
}

}  // namespace engine
