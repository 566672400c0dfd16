#pragma once

#include <cstddef>

namespace cantelo {

// Whether the bytes hold a font that the font engine can open. JUCE's own
// loader does not survive bytes that are no font.
bool IsReadableFontData(const void* data, size_t size);

}  // namespace cantelo
