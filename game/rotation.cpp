/*
 * Carries the playroom's places, babies and requests from one build to the next, all in app.hub.
 * record_visit notes the visited place and ages the others; the next build calls request_rotation,
 * which settles that visit, tops up the pool of activities and hands out requests. Its Visit then
 * goes into place_look, which reads the same hub without changing it. Places and activities are
 * numbered from 1, while the containers count from 0. current_done stays set after a return,
 * because addRequests and place_look still need it.
 */
#include "game/rotation.h"

#include <algorithm>
#include <vector>

#include "app/app.h"
#include "engine/core/random.h"

namespace wendlow {

namespace {

constexpr std::string_view kTag = "PLAYROOM";

bool isPlace(int p) {
    return p >= 1 && p <= kPlaceCount;
}

// Unchecked: p has to be 1..kPlaceCount and states_array full before the call.
Place& placeAt(HubState& hub, int p) {
    return hub.states_array[static_cast<size_t>(p - 1)];
}

// A recorded visit can be played on only when the four places hold four different babies of the five.
bool fitsPlaces(const HubState& hub) {
    if (!hub.current_done || !isPlace(*hub.current_done)) return false;
    if (hub.states_array.size() != static_cast<size_t>(kPlaceCount)) return false;
    // One slot more than there are babies, so a baby_id of 1..5 indexes it directly. playReturn
    // relies on the babies being distinct when it deals out the spare ones.
    std::array<bool, kBabyCount + 1> seen{};
    for (const Place& place : hub.states_array) {
        if (place.baby_id < 1 || place.baby_id > kBabyCount) return false;
        if (seen[static_cast<size_t>(place.baby_id)]) return false;
        seen[static_cast<size_t>(place.baby_id)] = true;
    }
    return true;
}

bool requested(const HubState& hub, int game_id) {
    return std::any_of(hub.states_array.begin(), hub.states_array.end(),
                       [&](const Place& p) { return p.game_id == game_id; });
}

// Applies a return to the places; emptied places take the spare babies not standing anywhere.
void playReturn(HubState& hub, bool abandoned, std::vector<int> spare) {
    const int visited = *hub.current_done;
    std::vector<bool> empty(kPlaceCount, false);

    if (abandoned) {
        // Abandoning the place already in isOld drops no other request here. With isOld 1,
        // abandoning place 3 makes isOld 3 and empties the other places that carry a request.
        if (hub.isOld && *hub.isOld != visited) {
            hub.isOld = visited;
            for (int p = 1; p <= kPlaceCount; ++p)
                if (p != visited && placeAt(hub, p).game_id) empty[static_cast<size_t>(p - 1)] = true;
        }
    } else {
        placeAt(hub, visited) = Place{placeAt(hub, visited).baby_id, std::nullopt, 0};
    }
    // A place passed over on two visits gets a new baby, with or without a request. The visited
    // place is not aged by record_visit, so a count of 0 or 1 lets it keep its baby.
    for (int p = 1; p <= kPlaceCount; ++p)
        if (placeAt(hub, p).old_count >= 2) empty[static_cast<size_t>(p - 1)] = true;

    // Erasing keeps the shuffled order of the rest. The baby of an emptied place stays in the list
    // and may be dealt again.
    for (int p = 1; p <= kPlaceCount; ++p) {
        if (empty[static_cast<size_t>(p - 1)]) continue;
        std::erase(spare, placeAt(hub, p).baby_id);
    }
    size_t next = 0;
    for (int p = 1; p <= kPlaceCount; ++p) {
        if (!empty[static_cast<size_t>(p - 1)]) continue;
        // Five babies over four places: there is always one spare more than there are empty places.
        placeAt(hub, p) = Place{spare.at(next++), std::nullopt, 0};
    }
}

void refillPool(HubState& hub, engine::Random& random) {
    // A build draws at most two requests, so two entries are enough; a single leftover is dropped
    // and the pool rebuilt without the activities still requested. With "feed" standing, six go
    // in.
    if (hub.minigame_choose_array.size() > 1) return;
    hub.minigame_choose_array.clear();
    for (int id = 1; id <= static_cast<int>(minigame_list.size()); ++id)
        if (!requested(hub, id)) hub.minigame_choose_array.push_back(id);
    random.shuffle(hub.minigame_choose_array);
}

void addRequests(HubState& hub, engine::Random& random) {
    std::vector<int> candidates;
    int standing = 0;
    for (int p = 1; p <= kPlaceCount; ++p) {
        // An abandoned place still has its request and counts as standing. A finished one has
        // none, yet is no candidate, so a baby just served does not ask again at once.
        if (placeAt(hub, p).game_id)
            ++standing;
        else if (hub.current_done != p)
            candidates.push_back(p);
    }
    random.shuffle(candidates);
    // After a finished visit with the other request still there, one of two candidates is chosen;
    // if that request was emptied too, two of three are.
    const int needed = kRequestCount - standing;
    for (int i = 0; i < needed && i < static_cast<int>(candidates.size()); ++i) {
        if (hub.minigame_choose_array.empty()) break;
        Place& place = placeAt(hub, candidates[static_cast<size_t>(i)]);
        place.game_id = hub.minigame_choose_array.front();
        place.old_count = 0;
        hub.minigame_choose_array.erase(hub.minigame_choose_array.begin());
    }
}

}  // namespace

std::optional<SelectSounds> select_sounds(std::string_view activity) {
    if (activity == "feed") return SelectSounds{1, 2};
    if (activity == "bath" || activity == "dressup" || activity == "toys") return SelectSounds{3, 4};
    return std::nullopt;
}

std::string_view minigame_name(int game_id) {
    if (game_id < 1 || game_id > static_cast<int>(minigame_list.size())) return {};
    return minigame_list[static_cast<size_t>(game_id - 1)];
}

std::optional<int> minigame_id(std::string_view name) {
    auto it = std::find(minigame_list.begin(), minigame_list.end(), name);
    if (it == minigame_list.end() || name.empty()) return std::nullopt;
    return static_cast<int>(it - minigame_list.begin()) + 1;
}

RotationResult request_rotation(App& app) {
    HubState& hub = app.hub;
    engine::Random& random = app.rt.random();
    RotationResult result;

    std::vector<int> spare{1, 2, 3, 4, 5};
    random.shuffle(spare);

    if (hub.current_done && !fitsPlaces(hub)) {
        app.debugLine(kTag, "hub state does not fit the places, starting afresh");
        // Clears current_done as well, so the entry path below runs and result.visit stays Entry.
        hub = HubState{};
    }

    if (!hub.current_done) {
        hub.states_array.clear();
        for (int p = 1; p <= kPlaceCount; ++p)
            hub.states_array.push_back(Place{spare[static_cast<size_t>(p - 1)], std::nullopt, 0});
    } else {
        const bool abandoned = app.last_button_pressed == "playroom_button";
        result.visit = abandoned ? Visit::Abandoned : Visit::Finished;
        playReturn(hub, abandoned, spare);
        // The sad names have no sound entry: an abandoned return stays silent, yet draws its number.
        result.sound = abandoned ? "random_sad" + std::to_string(random.range(1, 4))
                                 : "random_happy" + std::to_string(random.range(1, 8));
    }

    // playReturn has to come first, since the pool leaves out what is still requested after it.
    // The activity just finished is no longer among those, so a rebuilt pool may offer it again.
    refillPool(hub, random);
    addRequests(hub, random);
    // The first return rebuilds the pool from the activities not requested then.
    if (result.visit == Visit::Entry) hub.minigame_choose_array.clear();
    return result;
}

void record_visit(App& app, int position, int baby_id) {
    HubState& hub = app.hub;
    if (!isPlace(position) || hub.states_array.size() != static_cast<size_t>(kPlaceCount)) {
        app.debugLine(kTag, "record_visit: no place " + std::to_string(position));
        return;
    }
    hub.current_done = position;
    hub.selected_baby_id = baby_id;
    if (!hub.isOld) hub.isOld = position;
    for (int p = 1; p <= kPlaceCount; ++p)
        if (p != position) ++placeAt(hub, p).old_count;
}

PlaceLook place_look(const HubState& hub, Visit visit, int place) {
    PlaceLook look;
    if (!isPlace(place) || hub.states_array.size() < static_cast<size_t>(place)) return look;
    const Place& record = hub.states_array[static_cast<size_t>(place - 1)];

    if (record.game_id) {
        const std::string_view name = minigame_name(*record.game_id);
        look.dialog = std::string(name);
        if (name == "care") {
            look.create_poopy_diper = look.create_snot = look.create_rash = true;
            look.expression = "sad";
            look.play_tremble_sound = true;
        } else if (name == "sleep") {
            look.expression = "sad";
            look.play_tremble_sound = true;
        } else if (name == "bath") {
            look.add_swimsuit = true;
        } else if (name == "feed") {
            look.add_bib = true;
        } else if (name == "outside") {
            look.outside_dress = true;
        } else if (name == "dressup" || name == "toys") {
            look.expression = "normal";
        }
    }
    // An unset current_done equals no place. After an abandoned visit the request's look is still
    // filled in above, and set_back_cry comes on top of it.
    if (hub.current_done == place) {
        look.set_back_cry = visit == Visit::Abandoned;
        look.step_done_expression = visit == Visit::Finished;
    }
    return look;
}

}  // namespace wendlow
