#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The maker's web site as the web_site_url setting holds it: the text, trimmed and
// without trailing "/", when it is a scheme and host (and port) with nothing after
// them, over HTTPS, or over plain HTTP to this machine; empty otherwise.
juce::String UsableSiteAddress(const juce::String& stored);

}  // namespace cantelo
