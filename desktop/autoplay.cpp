#include "desktop/autoplay.h"

#include <functional>

#include "app/app.h"
#include "engine/input/touch.h"
#include "engine/scene/scene_manager.h"
#include "engine/widgets/button.h"
#include "game/rotation.h"
#include "game/scene_menu.h"
#include "game/scene_playroom.h"
#include "ui/ui.h"

namespace desktop {

namespace {

engine::Point centreOf(const engine::DisplayObject& object) {
    const engine::Bounds box = object.contentBounds();
    return {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
}

// The shown ready-made button with that id under root (the Navigation names its buttons by kind).
const engine::Button* findButton(const engine::DisplayObject& root, const std::string& id) {
    if (!root.isVisible) return nullptr;
    if (auto* button = dynamic_cast<const engine::Button*>(&root); button && button->id() == id)
        return button;
    if (!root.isGroupKind()) return nullptr;
    for (const auto& child : static_cast<const engine::Group&>(root).children())
        if (const engine::Button* found = findButton(*child, id)) return found;
    return nullptr;
}

}  // namespace

Autoplay::Autoplay(wendlow::App& app, std::ostream& out) : app_(app), rt_(app.rt), out_(out) {}

void Autoplay::beforeFrame() {
    if (!tap_) return;
    if (tapFrames_ == 0) rt_.touch().queue(engine::TouchPhase::Began, tap_->x, tap_->y);
    if (tapFrames_ == 2) {
        rt_.touch().queue(engine::TouchPhase::Ended, tap_->x, tap_->y);
        tap_.reset();
    }
    ++tapFrames_;
}

bool Autoplay::settled() const {
    const std::string& scene = rt_.scenes().currentName();
    bool expected = false;
    switch (step_) {
        case Step::Title:
        case Step::BackToTitle:
            expected = scene == "menu";
            break;
        case Step::Playroom:
        case Step::Return:
            expected = scene == "playroom";
            break;
        case Step::Activity:
            expected = wendlow::minigame_id(scene).has_value();
            break;
        case Step::Done:
            break;
    }
    return expected && !rt_.scenes().isChanging() && rt_.frameCount() - sceneSince_ >= kSettleFrames;
}

std::optional<engine::Point> Autoplay::target() const {
    auto& scenes = rt_.scenes();
    engine::Scene* scene = scenes.currentScene();
    if (!scene) return std::nullopt;
    switch (step_) {
        case Step::Title:
            if (auto* menu = dynamic_cast<wendlow::MenuScene*>(scene); menu && menu->playButton())
                return centreOf(*menu->playButton());
            return std::nullopt;
        case Step::Playroom: {
            const auto& places = app_.hub.states_array;
            for (size_t i = 0; i < places.size() && i < wendlow::playroom_places.size(); ++i)
                if (places[i].game_id)
                    return engine::Point{wendlow::playroom_places[i].pos_x,
                                         wendlow::playroom_places[i].pos_y};
            return std::nullopt;
        }
        case Step::Activity:
            if (const engine::Button* next = findButton(scene->view(), "next_button")) return centreOf(*next);
            return std::nullopt;
        case Step::Return:
            if (const engine::Button* home = findButton(scene->view(), "home_button")) return centreOf(*home);
            return std::nullopt;
        case Step::BackToTitle:
        case Step::Done:
            return std::nullopt;
    }
    return std::nullopt;
}

void Autoplay::afterFrame() {
    screenshotDue_ = false;
    const long long frame = rt_.frameCount();
    const std::string& scene = rt_.scenes().currentName();
    if (!scene.empty() && scene != lastScene_) {
        lastScene_ = scene;
        out_ << "autoplay: scene " << scene << " (frame " << frame << ")" << std::endl;
    }
    if (rt_.scenes().isChanging()) sceneSince_ = frame;
    if (finished() || tap_) return;
    act();
}

void Autoplay::act() {
    const long long frame = rt_.frameCount();
    if (frame - stepSince_ > kStepTimeoutFrames) {
        failed_ = true;
        out_ << "autoplay: gave up in scene " << rt_.scenes().currentName() << " (frame " << frame << ")"
             << std::endl;
        return;
    }
    if (!settled()) return;
    screenshotDue_ = true;
    if (step_ == Step::BackToTitle) {
        step_ = Step::Done;
        out_ << "autoplay: done (frame " << frame << ")" << std::endl;
        return;
    }
    std::optional<engine::Point> spot = target();
    if (!spot) {
        screenshotDue_ = false;
        return;  // waits for its target, until the step times out
    }
    tap_ = spot;
    tapFrames_ = 0;
    step_ = static_cast<Step>(static_cast<int>(step_) + 1);
    stepSince_ = frame;
}

}  // namespace desktop
