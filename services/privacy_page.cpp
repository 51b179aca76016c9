/*
 * Two dialogs run in sequence through callbacks, each callback owning its copy of the URL until
 * the last one opens it.
 */
#include "services/privacy_page.h"

#include <utility>

#include "app/app.h"
#include "app/gate.h"
#include "engine/device/alerts.h"
#include "engine/device/url_opener.h"
#include "services/parental_gate.h"

namespace wendlow {

void show_privacy_alert(App& app, std::string url) {
    App* a = &app;
    app.rt.alerts().show(
        kPrivacyAlertTitle, kPrivacyAlertMessage, {"No", "Yes"},
        [a, url = std::move(url)](const engine::AlertAnswer& answer) {
            // Buttons count from 1 in label order, so 2 is "Yes"; "No" or an answer without a
            // click opens nothing.
            if (answer.action == engine::AlertAnswer::Action::Clicked && answer.index == 2)
                a->rt.urls().openUrl(url);
        },
        app.scope);
}

void open_privacy_page(App& app, std::string url) {
    if (!app.parental_gate) app.parental_gate = std::make_shared<ParentalGate>(app);
    App* a = &app;
    GateOptions gate;
    // Passes a copy of url, so the callback stays valid if run again.
    gate.success_callback = [a, url = std::move(url)] { show_privacy_alert(*a, url); };
    app.parental_gate->show_dialog(std::move(gate));
}

}  // namespace wendlow
