/*
 * Gives watched objects numbered slots whose alive mark can still be read after the object is
 * gone. Each watch() needs a matching unwatch().
 */
#include "engine/display/lifetimes.h"

#include "engine/display/display_object.h"

namespace engine {

Lifetimes::Table& Lifetimes::table() {
    // Never destroyed: objects may still die during the program's exit.
    static Table* const t = new Table;
    return *t;
}

uint32_t Lifetimes::watch(DisplayObject& object) {
    Table& t = table();
    uint32_t& slot = object.lifetimeSlot_;
    if (slot == 0) {
        if (t.free.empty()) {
            slot = static_cast<uint32_t>(t.alive.size());
            t.alive.push_back(1);
            t.watchers.push_back(0);
            // push_back may move the storage, so the cached pointer is taken again.
            alive_ = t.alive.data();
        } else {
            slot = t.free.back();
            t.free.pop_back();
            t.alive[slot] = 1;
        }
    }
    ++t.watchers[slot];
    return slot;
}

void Lifetimes::unwatch(uint32_t slot) {
    Table& t = table();
    if (slot == 0 || t.watchers[slot] == 0) return;
    --t.watchers[slot];
    reuseIfDone(t, slot);
}

void Lifetimes::destroyed(uint32_t slot) {
    Table& t = table();
    t.alive[slot] = 0;
    reuseIfDone(t, slot);
}

void Lifetimes::reuseIfDone(Table& t, uint32_t slot) {
    // Waiting for the last watcher keeps an old slot number from appearing alive through a new
    // object.
    if (t.alive[slot] == 0 && t.watchers[slot] == 0) t.free.push_back(slot);
}

}  // namespace engine
