/*
 * Keeps one JSON object in memory and saves it after each change. load() has to come first, since
 * it replaces the object whole and a save before it would overwrite the stored one. Two reserved
 * keys share the object with the lists of view times, so the view methods tell them apart by name
 * and by type.
 */
#include "lib_ads/ads_data_file.h"

#include "app/app.h"
#include "app/saved_files.h"

namespace wendlow {

void AdsDataFile::load() {
    log_.debug("load_data_file()");
    auto& files = app_.rt.files();
    if (files.exists(kFile)) {
        auto text = files.read(kFile);
        auto decoded = text ? engine::decodeJson(*text) : std::nullopt;
        // Unreadable text or a value that is not an object gives an empty record; the file itself
        // stays as it is until the next save.
        data_ = decoded && decoded->is_object() ? *decoded : engine::Value::object();
        log_.debug("data file loaded");
        return;
    }
    data_ = engine::Value::object();
    save();
    log_.debug("data file created");
}

void AdsDataFile::save() {
    saveTable(app_.rt.files(), data_, kFile);
}

void AdsDataFile::set(const std::string& key, engine::Value value) {
    data_[key] = std::move(value);
    save();
}

void AdsDataFile::recordView(const std::string& hook_name, long long now) {
    if (isReservedKey(hook_name)) return;
    engine::Value& views = data_[hook_name];
    if (!views.is_array()) views = engine::Value::array();
    views.push_back(now);
    save();
}

std::optional<AdsDataFile::Views> AdsDataFile::pruneViews(const std::string& hook_name, long long now) {
    // The test runs before data_[hook_name] is used, because indexing a missing key would add it.
    if (isReservedKey(hook_name) || !engine::getField(data_, hook_name).is_array()) return std::nullopt;
    log_.dump(data_[hook_name], "view data for " + hook_name);
    engine::Value kept = engine::Value::array();
    Views views;
    for (const auto& view : data_[hook_name]) {
        auto at = engine::toNumber(view);
        // Entries that are not numbers are dropped too. With now at 100000, a view at 13600 is
        // kept and one at 13599 goes; the hour counts views after 96400.
        if (!view.is_number() || !at || *at < static_cast<double>(now - 86400)) continue;
        kept.push_back(view);
        if (*at > static_cast<double>(now - 3600)) ++views.lastHour;
    }
    views.lastDay = static_cast<int>(kept.size());
    data_[hook_name] = std::move(kept);
    save();
    return views;
}

void AdsDataFile::clearViews() {
    for (auto it = data_.begin(); it != data_.end();) {
        // erase() hands back the next entry, so the iterator moves on by itself only when nothing
        // was erased.
        if (it.value().is_array())
            it = data_.erase(it);
        else
            ++it;
    }
    save();
}

}  // namespace wendlow
