/*
 * Reads from a small data file whether the EU notice is still due and, if so, shows it as a native
 * alert. The answer arrives later in a callback, which either records the dismissal or opens the
 * policy page behind the parental gate.
 */
#include "services/eu_policy.h"

#include <memory>

#include "app/app.h"
#include "app/gate.h"
#include "app/load_save.h"
#include "engine/core/value_json.h"
#include "engine/device/alerts.h"
#include "engine/device/url_opener.h"
#include "services/parental_gate.h"

namespace wendlow {

void EuPolicy::debug(const std::string& message) const {
    app_.debugLine("EU POLICY", message);
}

double EuPolicy::load_eu_privacy() const {
    if (!app_.rt.files().exists(kDataFile)) return 1;
    auto data = Load(kDataFile, app_.rt.files(), app_.rt.log());
    // A file that does not say otherwise leaves the notice due.
    auto first = data ? engine::toNumber(engine::getField(*data, "is_first_run")) : std::nullopt;
    return first.value_or(1);
}

void EuPolicy::show() {
    debug("-- show eu_policy");
    if (load_eu_privacy() != 1) return;
    // The callback holds the App pointer and a copy of the page, not this object, so it does not
    // need the EuPolicy to live on.
    App* a = &app_;
    const std::string page = page_;
    const bool coppa = engine::isTrue(app_.tamiro_settings, "coppa");
    app_.rt.alerts().show(
        kTitle, coppa ? kMessageCoppa : kMessage, {kCloseButton, kDetailsButton},
        [a, page](const engine::AlertAnswer& answer) {
            if (answer.action != engine::AlertAnswer::Action::Clicked) return;
            // Buttons count from 1: kCloseButton is 1. Saving 0 here is what ends the notice;
            // kDetailsButton leaves it due.
            if (answer.index == 1) {
                if (!Save({{"is_first_run", 0}}, kDataFile, a->rt.files(), a->rt.log()))
                    a->debugLine("EU POLICY", "could not save " + std::string(kDataFile));
                return;
            }
            // A link out of a children's app goes through the parental gate, as every other
            // one does.
            if (!a->parental_gate) a->parental_gate = std::make_shared<ParentalGate>(*a);
            GateOptions gate;
            gate.success_callback = [a, page] { a->rt.urls().openUrl(page); };
            a->parental_gate->show_dialog(std::move(gate));
        },
        app_.scope);
}

}  // namespace wendlow
