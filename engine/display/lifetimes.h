#pragma once
// Whether a display object still exists, told by one byte of a dense table instead of its reference count.
// For walks over many objects held by plain pointers (the tweens): the count sits in the shared_ptr's
// control block, a cache line away from the object's placement, while this table stays in the cache.
// A watched object's destructor clears its byte; the slot is reused once the object and every watcher are
// gone. The display tree lives on one thread, and so does this table.

#include <cstdint>
#include <vector>

namespace engine {

class DisplayObject;

class Lifetimes {
  public:
    // The object's slot, with one more watcher; each watch() is paired with one unwatch().
    static uint32_t watch(DisplayObject& object);
    static void unwatch(uint32_t slot);
    // For a slot watch() gave and unwatch() has not yet let go.
    static bool alive(uint32_t slot) { return alive_[slot]; }

  private:
    friend class DisplayObject;
    static void destroyed(uint32_t slot);  // from the object's destructor

    struct Table {
        std::vector<uint8_t> alive{0};  // slot 0: never watched
        std::vector<uint32_t> watchers{0};
        std::vector<uint32_t> free;
    };
    static Table& table();
    static inline const uint8_t* alive_ = nullptr;  // Table::alive's bytes, read inline by the walks
    static void reuseIfDone(Table& t, uint32_t slot);
};

}  // namespace engine
