#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// Reads the body of a web answer of at most maxBytes. With an announced length, a
// buffer of that length is allocated only when it is within the bound, and the body is
// what arrived (possibly shorter); without one, the stream is read to its end within
// the bound. False when the bound is exceeded or the first read fails.
bool ReadResponseBody(juce::InputStream& stream, size_t maxBytes, juce::MemoryBlock& body);

// A body's bytes as text, up to a first null byte: as UTF-8 when they are well-formed,
// else byte by byte (a server's malformed UTF-8 would otherwise be measured and copied
// apart by JUCE's string operations).
juce::String ResponseText(const juce::MemoryBlock& body);

}  // namespace cantelo
