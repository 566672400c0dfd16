#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace cantelo {

// Text bytes that came from outside unchecked (lyrics and phonemes the engine took
// from files) as a JUCE string, up to the first null byte: as UTF-8 when they are
// well-formed UTF-8, else each byte as its Windows-1252 character, as JUCE reads
// text files that are not UTF-8. No byte is dropped, and the string never holds
// malformed UTF-8, which JUCE's string operations may read past.
juce::String TextFromBytes(const char* data, size_t size);
juce::String TextFromBytes(const std::string& bytes);

}  // namespace cantelo
