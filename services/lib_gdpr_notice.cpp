#include "services/lib_gdpr_notice.h"

#include "app/app.h"

namespace wendlow {

GdprNotice::GdprNotice(App& app) : app_(app) {
    initialized_ = true;
    auto& scenes = app_.rt.scenes();
    sceneName_ = scenes.currentName();
    if (engine::Scene* scene = scenes.currentScene()) {
        // The scene holds the listener; it only reaches the module through the app, which outlives scenes.
        App* a = &app_;
        hideListener_ = scene->addListener(engine::SceneEventType::Hide, [a](const engine::SceneEvent& e) {
            if (e.phase == engine::ScenePhase::Will && a->gdpr_notice) a->gdpr_notice->destroy();
        });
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
    if (engine::Scene* scene = app_.rt.scenes().getScene(sceneName_); scene && hideListener_)
        scene->removeListener(hideListener_);
    hideListener_ = 0;
}

void load_gdpr_notice(App& app) {
    if (app.gdpr_notice) return;
    app.gdpr_notice = std::make_shared<GdprNotice>(app);
}

}  // namespace wendlow
