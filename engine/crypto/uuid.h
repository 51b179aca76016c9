#pragma once
// Random (version 4) UUIDs from libcrypto's generator.

#include <optional>
#include <string>

namespace engine {

// Lower-case 8-4-4-4-12 hex text with the version nibble 4 and the RFC 4122 variant (8, 9, a or b);
// nullopt only when the system's random source fails.
std::optional<std::string> randomUuidV4();

}  // namespace engine
