#pragma once

#include <cstddef>

namespace cantelo::platform {

// Fills the buffer from the operating system's secure random source (never a seeded
// generator); false, with the buffer undefined, when the source cannot give the bytes.
bool FillSecureRandom(void* buffer, std::size_t size);

}  // namespace cantelo::platform
