/*
 * Leaves foam where the dragged soap crosses the body. build fixes the body's band and its three
 * holes from the baby's position. The moved handler and solve both ask in_soap_area, so the script
 * aims at the same points that count for a player. The bubbles and their count are kept by the
 * room's foam object.
 */
#include "activities/bath/bath_soap.h"

#include <vector>

#include "activities/bath/bath_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"

namespace wendlow {

using bath::Step;

namespace {
constexpr double kGlideMs = 200;
}  // namespace

BathSoap::BathSoap(BathRoom& room) : room_(room) {}

BathSoap::~BathSoap() = default;

void BathSoap::build(engine::Point baby) {
    const double cx = room_.area().cx, cy = room_.area().cy;
    auto soap = room_.add_item("soap", "soap.png", 51, 34, "toys", cx + 132, cy + 100);
    const double b = baby.y - 85;
    body_top_ = b - 60;
    body_bottom_ = b + 60;
    holes_ = {{{baby.x, baby.y - 80, 18}, {baby.x - 28, baby.y - 112, 17}, {baby.x + 28, baby.y - 112, 17}}};
    soap_ = std::make_unique<DraggedTool>(room_, soap, room_.baby());
    listen();
}

bool BathSoap::in_soap_area(engine::Point p) const {
    const double b = (body_top_ + body_bottom_) / 2;
    const double cx = room_.area().cx;
    if (p.x < cx - 55 || p.x > cx + 55 || p.y < b - 60 || p.y > b + 60) return false;
    // With the baby at (160, 300) the first hole lies at (160, 220) with radius 18: a stroke at
    // (160, 210) is 10 away and leaves no foam, one at (160, 200) is 20 away and does.
    for (const Circle& hole : holes_)
        if (distance(p, {hole.x, hole.y}) < hole.r) return false;
    return true;
}

void BathSoap::listen() {
    soap_->listen({.began = [this](const engine::TouchEvent&) { room_.cancel_current_hint(soap_->tool()); },
                   .moved =
                       [this](const engine::TouchEvent&) {
                           // The soap's own position decides, not the finger's, which may hold it
                           // off its centre.
                           const engine::Point at{soap_->tool()->x, soap_->tool()->y};
                           if (in_soap_area(at)) room_.foam().add_new_bubble(at, Step::Soap);
                       },
                   .ended =
                       [this](const engine::TouchEvent&) {
                           soap_->glide_back(kGlideMs);
                           room_.show_current_hint(Step::Soap, true);
                       }});
}

void BathSoap::stop() {
    soap_->stop_listening();
}

bool BathSoap::solve(ScenePlayer& player) {
    const double cx = room_.area().cx;
    // Sweep the body in a grid until the foam is counted.
    for (int attempt = 0; attempt < 3 && room_.foam().soap_count() < bath::kSoapTarget; ++attempt) {
        if (!player.waitUntil([this] { return soap_->at_rest() || !soap_->rest(); }, bath::kSolveWaitMs))
            return false;
        std::vector<engine::Point> path{content_position(*soap_->tool())};
        // Each further attempt shifts the grid by 4, a third of its step, to reach spots between
        // the earlier points. The unshifted grid has 9 by 10 = 90 points before the holes are left
        // out, against a target of 50.
        const double b = (body_top_ + body_bottom_) / 2, shift = attempt * bath::kRubGridStep / 3;
        for (double y = b - 54 + shift; y <= b + 54; y += bath::kRubGridStep)
            for (double x = cx - 50 + shift; x <= cx + 50; x += bath::kRubGridStep)
                if (in_soap_area({x, y})) path.push_back({x, y});
        player.drag(path);
    }
    return true;
}

}  // namespace wendlow
