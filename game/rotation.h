#pragma once
// The request rotation: on every build of the playroom it decides which four of the five babies stand at
// the four places, which two places carry a request and for which activity. Plain logic over app.hub and
// the runtime's random source; the playroom turns the result into babies, clouds, dressing and faces.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include "engine/core/random.h"

namespace wendlow {

struct App;
struct HubState;

inline constexpr int kPlaceCount = 4;
inline constexpr int kBabyCount = 5;
inline constexpr int kRequestCount = 2;  // requests standing after every build

// Activity numbers (game_id 1..7, index + 1) and their names; a name is the activity's scene name and the
// request cloud's name.
inline constexpr std::array<std::string_view, 7> minigame_list{"bath",  "care", "dressup", "feed",
                                                               "sleep", "toys", "outside"};
// "" outside 1..7.
std::string_view minigame_name(int game_id);
std::optional<int> minigame_id(std::string_view name);
// The numbers of the "baby_select" sounds a tap on the cloud of that activity picks from, or none.
struct SelectSounds {
    int first = 0, last = 0;
};
std::optional<SelectSounds> select_sounds(std::string_view activity);

// How the hub was reached: from the title scene (no visit recorded), back from a served request, or back
// from an abandoned one (last_button_pressed "playroom_button": the playroom button or the back key).
enum class Visit { Entry, Finished, Abandoned };

struct RotationResult {
    Visit visit = Visit::Entry;
    // The return sound the hub asks for: "random_happy" 1..8 or "random_sad" 1..4; empty after an entry.
    std::string sound;
};

// Rewrites app.hub for a new build of the playroom (reads app.last_button_pressed, draws from
// app.rt.random()). A recorded visit that does not fit the places starts afresh with a debug line.
RotationResult request_rotation(App& app);

// The hub state written by a tap on a requesting baby: current_done and selected_baby_id, isOld when unset,
// and one more old_count at each other place. A position outside the places does nothing (debug line).
void record_visit(App& app, int position, int baby_id);

// What the baby at a place shows after the build, in the order the hub applies it.
struct PlaceLook {
    std::string dialog;  // the cloud of the request (create_dialog); empty without a request
    // Dressing by request.
    bool create_poopy_diper = false;
    bool create_snot = false;
    bool create_rash = false;
    bool add_swimsuit = false;
    bool add_bib = false;
    bool outside_dress = false;
    std::string expression;  // the request's face, "sad" or "normal"; empty: the baby's own
    bool play_tremble_sound = false;
    // The place just visited: after an abandoned visit the debug line "set back cry" and expression("sad")
    // on top of the request's dressing; after a finished one step_done_expression.
    bool set_back_cry = false;
    bool step_done_expression = false;
};

// place is 1..4; a place outside them, or one the hub does not hold, shows nothing special.
PlaceLook place_look(const HubState& hub, Visit visit, int place);

}  // namespace wendlow
