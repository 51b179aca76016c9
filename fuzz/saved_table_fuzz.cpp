// The reading of every JSON saved file ("session.dat" and the other tables): whatever the file holds,
// reading it never crashes, and a table it accepts is saved and read back unchanged.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/saved_files.h"
#include "engine/core/value_json.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch& s = fuzz::scratch();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!s.files.write("session.dat", bytes)) return 0;
    auto table = wendlow::loadTable(s.files, s.log, "session.dat");
    if (!table) return 0;
    if (!table->is_object()) __builtin_trap();
    if (!wendlow::saveTable(s.files, *table, "again.dat")) __builtin_trap();
    auto again = wendlow::loadTable(s.files, s.log, "again.dat");
    if (!again || *again != *table) __builtin_trap();
    return 0;
}
