/*
 * Stacks a panel's buttons in one display group, in list order, and hands a press back to the
 * caller together with the button's record. The buttons share a single copy of the callback, and
 * whether the owner is still open is asked at press time, not when the panel is built.
 */
#include "lib_ads/adapters/test_panel.h"

#include "app/app.h"
#include "engine/display/display.h"
#include "engine/widgets/widgets.h"

namespace wendlow::adapters {

std::shared_ptr<engine::Group> buildTestPanel(App& app, const Panel& panel, double x, double y,
                                              engine::ScopeHandle owner, PanelPress press) {
    auto group = app.rt.display().newGroup();
    group->x = x;
    group->y = y;
    app.rt.widgets().setTheme("widget_theme_android");
    engine::Scopes& scopes = app.rt.scopes();
    auto shared = std::make_shared<PanelPress>(std::move(press));
    double at = panel.firstY;
    bool first = true;
    for (const PanelButton& b : panel.buttons) {
        // The first button stands at firstY itself, even if it begins a group. With firstY 100 and
        // groupStep 40, a plain button and then a group start follow at 125 and 165.
        if (!first) at += b.newGroup ? panel.groupStep : 25;
        first = false;
        engine::ButtonOptions o;
        o.id = b.label;
        o.label = b.label;
        o.x = 75;
        o.y = at;
        o.width = 150;
        o.height = 30;
        o.fontSize = 12;
        // b refers into panel.buttons, so the panel must outlive the buttons made here.
        o.onRelease = [&scopes, owner, shared, &b](const engine::ButtonEvent& e) {
            if (scopes.isOpen(owner)) (*shared)(b, e.target.get());
        };
        app.rt.widgets().newButton(std::move(o), group.get());
    }
    return group;
}

const engine::Value& testRecord(const engine::Value& testSettings, const std::string& store,
                                const std::string& provider, const std::string& name) {
    return engine::getField(engine::getField(engine::getField(testSettings, store), provider), name);
}

}  // namespace wendlow::adapters
