#pragma once
// A property the fuzzed code broke: stop here, so libFuzzer keeps the input.

namespace fuzz {

inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace fuzz
