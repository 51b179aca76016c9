/*
 * Holds a scene's listeners and delivers its events. An event goes first to the scene's own
 * handler for its type, then to the matching listeners in the order they were added, each in a
 * separate guarded call.
 */
#include <algorithm>

#include "engine/core/guard.h"
#include "engine/scene/scene_manager.h"

namespace engine {

Scene::~Scene() = default;

int Scene::addListener(SceneEventType type, Listener listener, ScopeHandle scope) {
    // Ids only count up, so the id of a removed listener is not given to a later one.
    int id = nextListenerId_++;
    listeners_.push_back({id, type, std::make_shared<Listener>(std::move(listener)), scope});
    return id;
}

void Scene::removeListeners(ScopeHandle scope) {
    // Destroyed on return, after the list is whole again, because freeing a function may run game
    // code that comes back to this scene.
    std::vector<std::shared_ptr<Listener>> dropped;
    for (Entry& e : listeners_)
        if (e.scope == scope) dropped.push_back(std::move(e.fn));
    // The moves above left the dropped entries with a null function, which marks them here.
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
}

bool Scene::removeListener(int id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

void Scene::emit(const SceneEvent& event, Guard& guard) {
    // Runs before the snapshot, so a listener added by create() still hears that same Create
    // event.
    guard.call("scene", [&] {
        switch (event.type) {
            case SceneEventType::Create:
                create(event);
                break;
            case SceneEventType::Show:
                show(event);
                break;
            case SceneEventType::Hide:
                hide(event);
                break;
            case SceneEventType::Destroy:
                destroy(event);
                break;
        }
    });
    // Listeners added during the emission wait for the next event; removed ones are skipped. The copy of
    // each function's shared_ptr keeps it alive while it removes itself.
    auto snapshot = listeners_;
    for (const auto& entry : snapshot) {
        if (entry.type != event.type) continue;
        bool present = std::any_of(listeners_.begin(), listeners_.end(),
                                   [&](const Entry& e) { return e.id == entry.id; });
        if (!present) continue;
        guard.call("scene", [&] { (*entry.fn)(event); });
    }
}

}  // namespace engine
