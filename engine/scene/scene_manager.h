#pragma once
// Scenes by name. One change runs in a fixed order:
//   1. outgoing hide "will"   (the scene may destroy its objects and remove itself; its destroy runs then)
//   2. incoming create        (only when the scene does not exist yet)
//   3. incoming show "will"
//   4. the effect over `time` ms, advanced by the frame loop
//   5. outgoing hide "did"    (unless it was removed)
//   6. incoming show "did"
// Steps 1-3 run inside gotoScene; 5-6 when the effect ends (at the earliest on the next frame).
// From step 1 on, "current" names the incoming scene. A gotoScene during a change is ignored with a log
// line; an unknown name logs and changes nothing.
// Every call into a scene (factory, handlers, listeners) goes through Guard::call("scene", ...); the manager
// holds a shared_ptr while it calls in and skips a scene that was removed meanwhile.
// A registration and a scene listener may belong to an owner scope. Closing the scope removes the scene
// (it hears its destroy event) and forgets its registration, and removes the listener.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scope.h"
#include "engine/core/value.h"
#include "engine/display/display_fwd.h"

namespace engine {

class Display;
class Clock;
class Guard;
class Log;

enum class SceneEventType { Create, Show, Hide, Destroy };
enum class ScenePhase { None, Will, Did };

struct SceneEvent {
    SceneEventType type;
    ScenePhase phase = ScenePhase::None;
    std::string sceneName;
    ValueSlot params;  // the params given to gotoScene
};

class Scene {
  public:
    virtual ~Scene();

    const std::string& name() const { return name_; }
    Group& view() { return *view_; }
    const std::shared_ptr<Group>& viewPtr() const { return view_; }

    virtual void create(const SceneEvent&) {}
    virtual void show(const SceneEvent&) {}
    virtual void hide(const SceneEvent&) {}
    virtual void destroy(const SceneEvent&) {}

    // The scene's back-key hook, when it has one.
    virtual bool hasBackButtonHook() const { return false; }
    virtual void onBackButtonPressed() {}

    // Listeners attached from outside the scene; they run after the scene's own handler.
    using Listener = std::function<void(const SceneEvent&)>;
    int addListener(SceneEventType type, Listener listener, ScopeHandle scope);
    bool removeListener(int id);
    void removeListeners(ScopeHandle scope);

  private:
    friend class SceneManager;
    void emit(const SceneEvent& event, Guard& guard);

    std::string name_;
    std::shared_ptr<Group> view_;
    int nextListenerId_ = 1;
    struct Entry {
        int id;
        SceneEventType type;
        std::shared_ptr<Listener> fn;
        ScopeHandle scope = kNoOwner;
    };
    std::vector<Entry> listeners_;
};

struct GotoOptions {
    std::string effect;  // "crossFade", "fade", "slideLeft", "slideRight", "slideUp", "slideDown",
                         // "fromLeft", "fromRight", "fromTop", "fromBottom"; empty or unknown: none
    double time = 500;   // ms
    ValueSlot params;
    // Runs once the change is certain to start, before its first step (the outgoing scene still current):
    // the caller's own part of the change (a sound, a record of the visit) happens then, or not at all.
    // A gotoScene from inside it is ignored.
    std::function<void()> onStart;
};

class SceneManager final : public Scopes::Client {
  public:
    using Factory = std::function<std::shared_ptr<Scene>()>;

    SceneManager(Display& display, const Clock& clock, Guard& guard, Log& log, Scopes& scopes);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // False, with a log line, for a name that is registered already (the first registration stays), and
    // for a closed scope.
    bool registerScene(const std::string& name, Factory factory, ScopeHandle scope);
    bool isRegistered(const std::string& name) const;

    // Starts a change; false when ignored (unknown name, or a change is running). Going to the scene that
    // is showing is ignored as well: a scene that wants a fresh start goes through another scene. When the
    // current scene was removed, going to its name creates it again. options.onStart runs only when the
    // change starts.
    bool gotoScene(const std::string& name, GotoOptions options = {});
    // Runs when a change starts, after options.onStart and before the outgoing scene hides (the runtime
    // ends the touches that are down there, so the incoming scene hears only its own).
    void setChangeStartHook(std::function<void()> hook);
    // Sends the scene its destroy event, removes its view and forgets it; the next visit creates it again
    // from its factory. Safe from inside the scene's own handlers. Unknown or absent names do nothing.
    void removeScene(const std::string& name);

    // "current" or "previous"; empty when there is none.
    std::string getSceneName(const std::string& which) const;
    const std::string& currentName() const { return current_; }
    const std::string& previousName() const { return previous_; }
    Scene* getScene(const std::string& name) const;
    Scene* currentScene() const { return getScene(current_); }
    bool isChanging() const;

    // The group all scene views live in; created first on the stage, so objects the app puts on the
    // stage later stand above every scene.
    Group& viewGroup() { return *views_; }

    // Advances a running change; called once per frame by the runtime.
    void update();

    void closeScope(ScopeHandle scope) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Group> views_;
    std::string current_, previous_;
};

}  // namespace engine
