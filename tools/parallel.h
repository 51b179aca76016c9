#pragma once
// Runs job(0) .. job(count - 1) on up to `threads` threads; true when every job returned true.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace wendlow::tools {

inline bool runInParallel(size_t count, unsigned threads, const std::function<bool(size_t)>& job) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++)
            if (!job(i)) ok = false;
    };
    std::vector<std::thread> pool;
    const size_t helpers = std::min<size_t>(std::max(1u, threads), count) - (count > 0 ? 1 : 0);
    for (size_t t = 0; t < helpers; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return ok;
}

}  // namespace wendlow::tools
