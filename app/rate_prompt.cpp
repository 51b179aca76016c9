#include "app/rate_prompt.h"

#include "app/app.h"
#include "app/database.h"
#include "app/gate.h"
#include "app/saved_files.h"
#include "engine/core/scope.h"
#include "engine/core/value_json.h"
#include "engine/device/alerts.h"
#include "engine/device/url_opener.h"

namespace wendlow {

namespace {
constexpr double kDaySeconds = 86400;
constexpr int kChoiceLater = 1;
constexpr int kChoiceRated = 2;
constexpr int kButtonRate = 1;
constexpr int kButtonLater = 2;

std::optional<double> numberOf(const engine::Value& record, const char* key) {
    return engine::toNumber(engine::getField(record, key));
}
}  // namespace

RatePrompt::RatePrompt(App& app) : app_(app), scope_(app.rt.scopes()) {
    if (!app_.database) app_.database = std::make_shared<RateDatabase>(app_);
}

bool RatePrompt::rateDialog() {
    app_.database->new_();
    const engine::Value& settings = app_.tamiro_settings;
    if (!showRateDialog || !engine::isTrue(settings, "rateDialog")) return false;
    // Without a store link that opens, "Rate" would lead nowhere yet record the app as rated.
    if (!engine::isOpenableUrl(engine::getString(settings, "ReviewURL"))) return false;

    RateDialogRecord stored = app_.database->getRateDialog();
    const double now = static_cast<double>(app_.nowSeconds());

    // The first-day rule fires once per installation, whatever the stored choice.
    bool firstDay = false;
    auto afterFirstRun = numberOf(settings, "rate_after_first_run");
    auto firstDayRate = numberOf(app_.session, "first_day_rate");
    if (afterFirstRun && firstDayRate != 1.0) {
        double firstRun = numberOf(app_.session, "first_run").value_or(now);
        if (now - firstRun > *afterFirstRun) {
            firstDay = true;
            app_.session["first_day_rate"] = 1;
            saveSession(app_);
        }
    }

    auto afterDays = numberOf(settings, "rate_after_days");
    bool dayPassed = stored.date && afterDays && *stored.date + kDaySeconds * *afterDays <= now;
    if (stored.choice != static_cast<double>(kChoiceLater) || !(dayPassed || firstDay)) return false;

    app_.rt.alerts().show(
        engine::getString(settings, "rate_dialog_title"), engine::getString(settings, "rate_dialog_message"),
        {"Rate", "Remind me later"},
        [this](const engine::AlertAnswer& answer) {
            if (answer.action == engine::AlertAnswer::Action::Clicked) onAnswer(answer.index);
        },
        scope_);
    return true;
}

void RatePrompt::onAnswer(int pressed) {
    if (pressed == kButtonRate) {
        // The store page leaves this children's app: an adult opens it through the parental gate. Only an
        // opened page counts as rated; a gate left without the answer stores nothing.
        App& app = app_;
        auto openStore = [&app] {
            app.rt.urls().openUrl(engine::getString(app.tamiro_settings, "ReviewURL"));
            if (app.database) app.database->setRateDialog(kChoiceRated, app.nowSeconds());
        };
        if (app_.parental_gate)
            app_.parental_gate->show_dialog({openStore, nullptr});
        else
            openStore();
    } else if (pressed == kButtonLater) {
        app_.database->setRateDialog(kChoiceLater, app_.nowSeconds());
    }
}

}  // namespace wendlow
