#pragma once
// Small value handles with an index and a generation: cheap to copy and keep, and detectably stale
// once the thing they named has ended or its slot has been reused.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {

template <typename Tag>
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 is never issued: a default handle names nothing

    bool valid() const { return generation != 0; }
    explicit operator bool() const { return valid(); }
    friend bool operator==(Handle a, Handle b) { return a.index == b.index && a.generation == b.generation; }
};

struct TimerTag;
struct TweenTag;
struct ListenerTag;
struct TouchListenerTag;
using TimerHandle = Handle<TimerTag>;
using TweenHandle = Handle<TweenTag>;
using ListenerHandle = Handle<ListenerTag>;
using TouchListenerHandle = Handle<TouchListenerTag>;

// An owner scope (engine/core/scope.h). It has no default value, so no work can be asked for without
// saying whose it is: the runtime's Scopes issue real ones, and kNoOwner says "nobody" by name.
class ScopeHandle {
  public:
    ScopeHandle() = delete;

    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no owner

    bool valid() const { return generation != 0; }
    explicit operator bool() const { return valid(); }
    friend bool operator==(ScopeHandle a, ScopeHandle b) {
        return a.index == b.index && a.generation == b.generation;
    }

  private:
    friend class Scopes;
    friend struct NoOwner;
    constexpr ScopeHandle(uint32_t i, uint32_t g) : index(i), generation(g) {}
};

struct NoOwner {
    static constexpr ScopeHandle make() { return ScopeHandle(0, 0); }
};
// Work that belongs to nobody: only its own service ends it. For app-wide work that outlives every owner.
inline constexpr ScopeHandle kNoOwner = NoOwner::make();

// Storage for objects named by handles. Slots are reused; each reuse bumps the generation.
template <typename T, typename Tag>
class SlotPool {
  public:
    using Id = Handle<Tag>;

    Id insert(T value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        Slot& s = slots_[index];
        s.generation = nextGeneration(s.generation);
        s.value = std::move(value);
        ++size_;
        return Id{index, s.generation};
    }

    T* get(Id id) {
        if (!id.valid() || id.index >= slots_.size()) return nullptr;
        Slot& s = slots_[id.index];
        return (s.value && s.generation == id.generation) ? &*s.value : nullptr;
    }
    const T* get(Id id) const { return const_cast<SlotPool*>(this)->get(id); }
    bool contains(Id id) const { return get(id) != nullptr; }
    bool erase(Id id) {
        if (!get(id)) return false;
        slots_[id.index].value.reset();
        free_.push_back(id.index);
        --size_;
        return true;
    }

    size_t size() const { return size_; }

    // The ids of all live entries, in slot order (a snapshot: safe to erase while walking it).
    std::vector<Id> ids() const {
        std::vector<Id> out;
        out.reserve(size_);
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) out.push_back(Id{i, slots_[i].generation});
        return out;
    }

    template <typename Fn>
    void forEach(Fn&& fn) {
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) fn(Id{i, slots_[i].generation}, *slots_[i].value);
    }

  private:
    struct Slot {
        uint32_t generation = 0;
        std::optional<T> value;
    };
    static uint32_t nextGeneration(uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t size_ = 0;
};

}  // namespace engine
