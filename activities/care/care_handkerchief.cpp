/*
 * A single touch carries a handkerchief from the box to the nose: the box handler makes or revives
 * the cloth and passes that same touch on to it. Moves then test the cloth against the snot, and a
 * hit starts a chain of tweens that ends by clearing the need, reporting it and dropping the
 * cloth. While the chain runs, wiping_ is set and the box has no listener, so no second wipe can
 * start; the listener comes back at the end.
 */
#include "activities/care/care_handkerchief.h"

#include "activities/care/care_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "engine/input/touch.h"
#include "game/lib_characters.h"

namespace wendlow::care {

namespace {
constexpr double kSnotSize = 25;
constexpr double kFallMs = 300;
constexpr double kWaitMs = 15000;
}  // namespace

Handkerchief::Handkerchief(CareRoom& room) : room_(room) {}

Handkerchief::~Handkerchief() = default;

void Handkerchief::build() {
    const ScreenArea& area = room_.area();
    auto box = room_.add_item("handkerchief_box", "n_box.png", 52, 50, room_.layer("front").get(),
                              area.right - 1, area.cy - 50);
    // x is now the box's right edge, 1 unit inside the area; solve() relies on this to find the
    // middle.
    box->anchorX = 1;
    listen_to_box();
}

void Handkerchief::listen_to_box() {
    box_listener_ = room_.listen(room_.item("handkerchief_box"),
                                 [this](const engine::TouchEvent& e) { return on_box_touch(e); });
}

engine::Point Handkerchief::snot_place() const {
    auto b = room_.baby();
    auto snot = b ? b->item("snot") : nullptr;
    return snot ? content_position(*snot) : engine::Point{};
}

bool Handkerchief::on_box_touch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began || (cloth_ && cloth_->held())) return true;
    room_.sound("toy_move");
    auto cloth = room_.item("handkerchief");
    if (!cloth) {
        cloth = room_.add_item("handkerchief", "handkerchief2.png", 60.2, 54.6, nullptr, e.x, e.y);
        cloth_ = std::make_unique<DraggedTool>(room_, cloth, room_.baby());
    } else {
        // A fall begun by fade() may still be running in the tool's slot and would pull alpha and
        // y away from the values set here.
        cloth_->cancel_motion();
        cloth->alpha = 1;
        cloth->isVisible = true;
        cloth->x = e.x;
        cloth->y = e.y;
    }
    cloth_->listen({.moved = [this](const engine::TouchEvent& ev) { on_moved(ev); },
                    .ended = [this](const engine::TouchEvent&) { fade(); }});
    room_.app().rt.touch().dispatchTo(cloth, e);
    return true;
}

void Handkerchief::on_moved(const engine::TouchEvent& e) {
    auto b = room_.baby();
    auto snot = b ? b->item("snot") : nullptr;
    if (!snot || !snot->isVisible || wiping_) return;
    const engine::Point at = snot_place();
    const engine::ObjectPtr& cloth = cloth_->tool();
    if (!inside({cloth->x, cloth->y}, at, kSnotSize, kSnotSize)) return;
    wiping_ = true;
    room_.unlisten(room_.item("handkerchief_box"), box_listener_);
    room_.sound("blow_nose");
    b->nose_blow();
    // The handlers come off before the release, so the end of this touch cannot call fade() in the
    // middle of the wipe.
    cloth_->stop_listening();
    cloth_->release(e);
    wipe_nose(0, at);
}

void Handkerchief::wipe_nose(int step, engine::Point snot) {
    auto cloth = room_.item("handkerchief");
    if (!cloth) return;
    if (step > 4) {
        wiping_ = false;
        if (auto b = room_.baby()) {
            if (auto s = b->item("snot")) s->isVisible = false;
            room_.app().debugLine(kTag, "SNORT REMOVED");
            b->snorting(false);
            // The counter has to be 0 before the goal is reported and the hint chosen, since both
            // read it.
            b->snort_cnt = 0;
        }
        room_.report_goal();
        room_.hint().show();
        room_.increase_progress(0.2);
        fade();
        listen_to_box();
        return;
    }
    engine::TweenTargets to;
    double ms = 350;
    if (step == 0) {
        to.x = snot.x;
        to.y = snot.y + 5;
        ms = 100;
    } else {
        to.rotation = step == 4 ? 0 : (step % 2 == 1 ? -5 : 5);
        to.xScale = to.yScale = step % 2 == 1 ? 0.95 : 1;
    }
    room_.clock().tween("snort", cloth, to, {.time = ms}, [this, step, snot] { wipe_nose(step + 1, snot); });
}

void Handkerchief::fade() {
    auto cloth = room_.item("handkerchief");
    if (!cloth) return;
    room_.sound("trash");
    cloth_->stop_listening();
    engine::TweenTargets to;
    to.alpha = 0;
    to.y = room_.area().height + 50;
    room_.clock().tween(cloth_->slot(), cloth, to, {.time = kFallMs});
}

void Handkerchief::solve(ScenePlayer& player) {
    auto b = room_.baby();
    if (!b) return;
    // An unset counter counts as 1, so the nose is then tried as well, as to_do() would have it.
    for (int attempt = 0; attempt < 3 && b->snort_cnt.value_or(1) != 0; ++attempt) {
        auto box = room_.item("handkerchief_box");
        const engine::Point from{box->x - box->width() / 2, box->y};
        player.drag(line(from, snot_place(), 12));
        player.waitUntil([this] { return !wiping_; }, kWaitMs);
        player.advance(400);
    }
}

}  // namespace wendlow::care
