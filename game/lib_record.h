#pragma once
// The record overlay: a board with twelve entries over a dark filter, each entry checked when its flag in
// app.record_data is 1. Only the exit scene loads this module, and nothing calls it.
//
// The overlay lives from new_tholven_record until destroy_record (by the filter, the close button or its
// owner). The filter closes it at the end of a touch that began on it, so no part of that touch reaches
// what lies below once the overlay is gone.

#include <array>
#include <memory>

#include "engine/core/value.h"
#include "ui/lib_object.h"

namespace wendlow {

struct App;

struct RecordEntry {
    const char* name;
    double x, y;  // content coordinates of the checkmark, before the board's shift up by 15
};
const std::array<RecordEntry, 12>& record_entries();

class TholvenRecord : public Object {
  public:
    TholvenRecord(App& app, engine::Value params);

    // Draws the filter, the board, the close button and the checkmarks into the layer "ui".
    void show_record();
    void destroy_record();

  private:
    bool onFilterTouch(const engine::TouchEvent& event);
};

// What loading the module does: the ready-made widgets take their iOS look (when the platform has one).
void load_lib_record(App& app);

// The overlay on the stage with its empty layer "ui"; nothing shows until show_record.
std::shared_ptr<TholvenRecord> new_tholven_record(App& app, engine::Value params);
std::shared_ptr<TholvenRecord> new_tholven_record(App& app);

}  // namespace wendlow
