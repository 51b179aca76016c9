#pragma once
// The close control of a modal view of the services that now covers the game, topmost first, as a player
// finds it: the parental gate's (its Cancel button), the house ad's (the item its template gave the touch id
// "close") or the cross-promotion screen's. On a device without a back key it is the only way back to the
// game.

#include <functional>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/part_data.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/runtime.h"
#include "services/lib_crosspromo_v3.h"
#include "services/parental_gate.h"

namespace wendlow::testing {

inline std::shared_ptr<engine::DisplayObject> shownHouseAdClose(const engine::Group& stage) {
    std::shared_ptr<engine::DisplayObject> found;
    std::function<void(const engine::Group&)> visit = [&](const engine::Group& group) {
        for (const auto& child : group.children()) {
            if (found || child->isRemoved()) return;
            if (const PartData* part = findPartData(*child)) {
                auto id = part->props->find("touch_id");
                if (id != part->props->end() && *id == "close" && child->isOnDisplay()) found = child;
            }
            if (!found && child->isGroupKind()) visit(static_cast<const engine::Group&>(*child));
        }
    };
    visit(stage);
    return found;
}

// The first close control that a tap at its centre reaches (one view may lie over another).
inline std::shared_ptr<engine::DisplayObject> shownCloseControl(App& app) {
    std::vector<std::shared_ptr<engine::DisplayObject>> candidates{
        shownHouseAdClose(app.rt.display().stage())};
    if (auto* gate = dynamic_cast<ParentalGate*>(app.parental_gate.get()); gate && gate->dialog())
        for (const char* name : {"close", "cancel"}) candidates.push_back(gate->dialog()->item(name));
    if (app.crosspromo && app.crosspromo->crosspromo_obj() && app.crosspromo->crosspromo_obj()->enabled)
        candidates.push_back(app.crosspromo->crosspromo_obj()->item("top_close"));
    for (const auto& close : candidates) {
        if (!close || !close->isOnDisplay()) continue;
        const engine::Bounds b = close->contentBounds();
        const auto hits = app.rt.touch().hitTest({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
        if (!hits.empty() && hits.front() == close) return close;
    }
    return nullptr;
}

}  // namespace wendlow::testing
