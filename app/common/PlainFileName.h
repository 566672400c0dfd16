#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// True when the text names one entry inside a folder: not empty, no path separator,
// not "." or "..", not an absolute or home path, no NUL. Names read from outside
// (catalogues, project files) must pass this before they become part of a path.
bool IsPlainFileName(const juce::String& text);

}  // namespace cantelo
