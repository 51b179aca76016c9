#pragma once
// What a stand-in was asked, newest last, for tests and tools to read. It keeps at most `capacity`
// entries and drops the oldest beyond that, so a run of any length holds its memory flat while the
// recent entries that a test reads are all there.

#include <cstddef>
#include <deque>
#include <utility>

namespace engine {

inline constexpr size_t kHistoryCapacity = 4096;

template <class T>
class History {
  public:
    using value_type = T;
    using iterator = typename std::deque<T>::iterator;
    using const_iterator = typename std::deque<T>::const_iterator;

    explicit History(size_t capacity = kHistoryCapacity) : capacity_(capacity > 0 ? capacity : 1) {}

    template <class... Args>
    void add(Args&&... args) {
        if (entries_.size() == capacity_) entries_.pop_front();
        entries_.emplace_back(std::forward<Args>(args)...);
    }
    void clear() { entries_.clear(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    size_t capacity() const { return capacity_; }

    const T& operator[](size_t i) const { return entries_[i]; }
    const T& at(size_t i) const { return entries_.at(i); }
    const T& front() const { return entries_.front(); }
    const T& back() const { return entries_.back(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    // A recorder may update what it keeps (a notification marked cancelled).
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }

  private:
    std::deque<T> entries_;
    size_t capacity_;
};

}  // namespace engine
