// The first bytes of an image from outside: any bytes are read without a crash; a header read has a size
// of its own; the file check reads the same header from a file of those bytes and refuses exactly what
// is no image, of another kind or too large.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/value_json.h"
#include "engine/files/image_header.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto header = engine::readImageHeader(bytes);
    if (header) fuzz::check(header->width > 0 && header->height > 0);

    auto& scratch = fuzz::scratch();
    scratch.files.write("image", std::string(bytes));
    const auto path = scratch.dir / "image";
    const auto fromFile = engine::readImageHeaderFile(path);
    fuzz::check(fromFile.has_value() == header.has_value());
    if (!header) {
        fuzz::check(engine::imageFileRefusal(path, engine::kMaxIconPixels).has_value());
        return 0;
    }
    fuzz::check(fromFile->kind == header->kind && fromFile->width == header->width &&
                fromFile->height == header->height);
    for (uint32_t side : {engine::kMaxIconPixels, engine::kMaxScreenPixels}) {
        const bool fits = engine::fitsWithin(*header, side, side);
        fuzz::check(engine::imageFileRefusal(path, side).has_value() != fits);
        fuzz::check(engine::imageFileRefusal(path, side, engine::ImageKind::Png).has_value() !=
                    (fits && header->kind == engine::ImageKind::Png));
    }
    return 0;
}
