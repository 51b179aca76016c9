/*
 * Puts a modal board on the stage and marks the entries whose flags are set. new_tholven_record
 * makes the object and inserts its view; show_record then fills the layer "ui" from back to front
 * with filter, board, close button and checkmarks, and keeps them in items. The flags are read
 * once, while show_record runs, so a later change to them does not alter a board already drawn.
 * Filter and close button both end in destroy_record.
 */
#include "game/lib_record.h"

#include <string>
#include <utility>

#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/widgets/widgets.h"

namespace wendlow {

using engine::TouchPhase;
using engine::Value;

namespace {

constexpr const char* kTag = "THOLVEN RECORD";
constexpr const char* kDir = "images/tholven_record/";
constexpr double kOffset = -15;  // every place of the board is shifted up

std::string image(const char* file) {
    return std::string(kDir) + file;
}

// entry counts from 1 and must not be 0, since entry - 1 would wrap around. An array that is too
// short counts as unset: with 11 flags, entry 12 gives false. Only a number equal to 1 sets a
// flag; a boolean true does not.
bool flagSet(const Value& record_data, size_t entry) {
    if (!record_data.is_array() || entry > record_data.size()) return false;
    const Value& flag = record_data[entry - 1];
    return flag.is_number() && flag.get<double>() == 1;
}

}  // namespace

// The order is part of the data: the place in this table selects the flag in record_data, so
// moving a row ties its name and position to another flag.
const std::array<RecordEntry, 12>& record_entries() {
    static constexpr std::array<RecordEntry, 12> kEntries{{
        {"dirt", 112.5, 156.75},
        {"blister", 116.25, 202.75},
        {"abrasion", 119.25, 249},
        {"callus", 122.75, 295.5},
        {"dryskin", 126, 341.75},
        {"germ", 128.75, 388},
        {"torn", 235.75, 149},
        {"ice", 239, 195.25},
        {"cotton", 242.25, 241.75},
        {"plaster", 245.5, 288},
        {"xray", 248.75, 334.25},
        {"bandage", 251.75, 380.5},
    }};
    return kEntries;
}

// Anything but an object, null included, becomes an empty object, so params can be read by key
// afterwards.
TholvenRecord::TholvenRecord(App& app, Value params) : Object(app, {}) {
    this->params = params.is_object() ? std::move(params) : Value::object();
}

void TholvenRecord::show_record() {
    if (isDestroyed()) return;
    App& a = app();
    engine::Display& display = a.rt.display();
    auto ui = layers.count("ui") ? layers.at("ui") : add_layer("ui");
    if (!ui) return;
    // shared_from_this needs the record to be held by a shared_ptr already, as new_tholven_record
    // arranges.
    std::weak_ptr<TholvenRecord> weak = std::static_pointer_cast<TholvenRecord>(shared_from_this());

    const engine::ScreenMetrics& screen = display.screen();
    // The origin is counted at both edges: a content width of 320 with an origin of -20 gives 360
    // visible, centred at -20 + 180 = 160.
    const double visibleWidth = screen.contentWidth() - 2 * screen.screenOriginX();
    const double visibleHeight = screen.contentHeight() - 2 * screen.screenOriginY();
    auto filter =
        display.newRect(screen.screenOriginX() + visibleWidth / 2, screen.screenOriginY() + visibleHeight / 2,
                        visibleWidth, visibleHeight, ui.get());
    filter->fill = engine::Color{0, 0, 0, 1};
    filter->alpha = 0.6;
    a.rt.touch().addListener(
        filter, [this](engine::TouchEvent& event) { return onFilterTouch(event); }, scope());
    items["filter"] = filter;

    if (auto board = add_image({{"image", image("medical_record_big.png")},
                                {"width", 305},
                                {"height", 415},
                                {"x", 160.75},
                                {"y", 264.5 + kOffset}},
                               ui.get())
                         .image) {
        // Consumes touches on the board, so that a tap there does not fall through to the filter
        // and close the overlay.
        listen(board, [](const engine::TouchEvent&) { return true; });
        items["board"] = board;
    }

    engine::ButtonOptions close;
    close.id = "close_button";
    close.x = 269.75;
    close.y = 100 + kOffset;
    close.width = 34;
    close.height = 35;
    close.defaultFile = image("button_close11.png");
    close.overFile = image("button_close12.png");
    // The weak pointer keeps the button from owning the record that holds it; the locked one keeps
    // the record alive until destroy_record returns.
    close.onEvent = [weak](const engine::ButtonEvent& event) {
        auto self = weak.lock();
        if (!self || self->isDestroyed() || event.phase != TouchPhase::Ended) return;
        if (self->app().sounds) self->app().sounds->buttonSound();
        self->destroy_record();
    };
    items["close_button"] = a.rt.widgets().newButton(std::move(close), ui.get());

    const auto& entries = record_entries();
    for (size_t n = 1; n <= entries.size(); ++n) {
        // For n = 8 the flag is record_data[7] and the entry "ice", drawn at 239, 180.25 and kept
        // as "check_8".
        if (!flagSet(a.record_data, n)) continue;
        const RecordEntry& entry = entries[n - 1];
        if (auto check = add_image({{"image", image("checkmark1.png")},
                                    {"width", 24},
                                    {"height", 22},
                                    {"x", entry.x},
                                    {"y", entry.y + kOffset}},
                                   ui.get())
                             .image) {
            check->name = entry.name;
            items["check_" + std::to_string(n)] = check;
        }
    }
}

bool TholvenRecord::onFilterTouch(const engine::TouchEvent& event) {
    engine::TouchSystem& touch = app().rt.touch();
    engine::ObjectPtr filter = item("filter");
    if (!filter || isDestroyed()) return true;
    switch (event.phase) {
        case TouchPhase::Began:
            // The whole touch belongs to the filter, so nothing below sees its end.
            touch.setFocus(filter, event.id);
            break;
        case TouchPhase::Moved:
            break;
        case TouchPhase::Ended:
            // A finger that went down elsewhere does not have its focus here, so lifting it over
            // the filter is consumed without closing anything.
            if (touch.focusOf(event.id) == filter) {
                touch.releaseFocus(event.id);
                destroy_record();
            }
            break;
        // An interrupted touch gives its focus back but leaves the overlay open.
        case TouchPhase::Cancelled:
            touch.releaseFocus(event.id);
            break;
    }
    return true;
}

void TholvenRecord::destroy_record() {
    destroy();
}

void load_lib_record(App& app) {
    app.rt.widgets().setTheme("widget_theme_ios");
}

std::shared_ptr<TholvenRecord> new_tholven_record(App& app) {
    return new_tholven_record(app, nullptr);
}

std::shared_ptr<TholvenRecord> new_tholven_record(App& app, Value params) {
    auto record = std::make_shared<TholvenRecord>(app, std::move(params));
    record->add_layer("ui");
    // The hook gets the object as an argument and captures no pointer to it, which would make the
    // record own itself.
    record->on_destroy = [](Object& object) { object.app().debugLine(kTag, "destroying UI"); };
    app.rt.display().stage().insert(record->view());
    app.debugLine(kTag, "Creating tholven record");
    return record;
}

}  // namespace wendlow
