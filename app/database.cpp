#include "app/database.h"

#include "app/app.h"
#include "app/load_save.h"
#include "app/saved_files.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"

namespace wendlow {

namespace {
// A missing or non-numeric field gives nullopt, which callers can tell from a stored 0.
std::optional<double> numberField(const engine::Value& record, const char* key) {
    const engine::Value& v = engine::getField(record, key);
    if (!v.is_number()) return std::nullopt;
    return v.get<double>();
}
}  // namespace

bool RateDatabase::new_() {
    // Tests just that the file exists, so an earlier answer is not reset to choice 1.
    if (fileExists(app_.rt.files(), app_.rt.log(), kOptionsFile)) return true;
    engine::Value record = {{"rate_dialog_choice", 1}, {"rate_dialog_first_show_date", app_.nowSeconds()}};
    return Save(record, kOptionsFile, app_.rt.files(), app_.rt.log());
}

bool RateDatabase::setRateDialog(int choice, long long date) {
    // An unreadable file starts over from an empty record rather than losing the answer.
    engine::Value record =
        Load(kOptionsFile, app_.rt.files(), app_.rt.log()).value_or(engine::Value::object());
    // Replaces these two fields and keeps whatever else the loaded record holds.
    record["rate_dialog_choice"] = choice;
    record["rate_dialog_first_show_date"] = date;
    return Save(record, kOptionsFile, app_.rt.files(), app_.rt.log());
}

RateDialogRecord RateDatabase::getRateDialog() const {
    auto record = Load(kOptionsFile, app_.rt.files(), app_.rt.log());
    if (!record) return {};
    return {numberField(*record, "rate_dialog_choice"), numberField(*record, "rate_dialog_first_show_date")};
}

}  // namespace wendlow
