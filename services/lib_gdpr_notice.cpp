#include "services/lib_gdpr_notice.h"

#include "app/app.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/scene/scene_manager.h"

namespace wendlow {

GdprNotice::GdprNotice(App& app) : app_(app), scope_(app.rt.scopes()) {
    initialized_ = true;
    auto& scenes = app_.rt.scenes();
    sceneName_ = scenes.currentName();
    if (engine::Scene* scene = scenes.currentScene()) {
        scene->addListener(
            engine::SceneEventType::Hide,
            [this](const engine::SceneEvent& e) {
                if (e.phase == engine::ScenePhase::Will) destroy();
            },
            scope_);
    }
    debug("init");
}

GdprNotice::~GdprNotice() = default;

void GdprNotice::debug(const std::string& message) const {
    if (app_.debug()) app_.rt.log().print("LIB_GDPR_NOTICE: " + message);
}

void GdprNotice::destroy() {
    if (!initialized_) return;
    debug("destroy()");
    initialized_ = false;
    scope_.close();
}

void load_gdpr_notice(App& app) {
    if (app.gdpr_notice) return;
    app.gdpr_notice = std::make_shared<GdprNotice>(app);
}

}  // namespace wendlow
