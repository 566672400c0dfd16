#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// Appends the header line that names this installation ("NW-App-UUID: " and its
// identifier) to a request of the web service.
void AddClientHeaders(juce::WebInputStream& stream);
// That header line as text.
juce::String ClientHeaderLines();

// The header lines a signed request sends after the installation's: the content type,
// then the request value (Base64 of its 32 bytes).
juce::String RequestValueHeaders(const juce::MemoryBlock& requestValue);

// A header of a response, its name compared without regard to case; empty when missing.
juce::String FindResponseHeader(const juce::StringPairArray& headers, const juce::String& name);

}  // namespace cantelo
