#pragma once

#include <juce_core/juce_core.h>

// Which addresses the programs fetch from, and where a redirect may lead.

namespace cantelo {

// An address the programs may fetch: HTTPS, or plain HTTP to this machine
// (127.0.0.1 or localhost) only; no user part, blanks or control characters.
bool IsFetchableAddress(const juce::String& address);

// "scheme://host:port" of an absolute http or https address, lower case, with the
// scheme's port when none is written; empty for anything else.
juce::String OriginOf(const juce::String& address);

// The address a redirect's Location names from the address that answered it: an
// absolute address, or a path from the root ("/..."), taken on the same origin; empty
// for any other form.
juce::String RedirectTarget(const juce::String& from, const juce::String& location);

}  // namespace cantelo
