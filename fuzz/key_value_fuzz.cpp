// The key/value format of the option files ("options.data") and its `split`: any file reads without a
// crash, and what is saved from a record reads back as a record that saves and reads back unchanged.
// (Numbers are written with 14 significant digits, so the first save may round them; after it nothing
// moves.)

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/load_save.h"
#include "engine/core/value_json.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch& s = fuzz::scratch();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!s.files.write("options.data", bytes)) return 0;
    auto record = wendlow::Load("options.data", s.files, s.log);
    if (!record || !record->is_object()) __builtin_trap();
    // Save refuses (and reports) entries that would not read back; what it writes must.
    if (!wendlow::Save(*record, "again.data", s.files, s.log)) return 0;
    auto again = wendlow::Load("again.data", s.files, s.log);
    if (!again || again->size() != record->size()) __builtin_trap();
    if (!wendlow::Save(*again, "again.data", s.files, s.log)) __builtin_trap();
    auto third = wendlow::Load("again.data", s.files, s.log);
    if (!third || *third != *again) __builtin_trap();
    return 0;
}
