#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The project file a command line names: its first blank-separated token (a quoted
// path with blanks stays one token), without the pair of double quotes around it;
// empty for an empty line or one of blanks. Further tokens are ignored.
juce::String ParseCommandLineFile(const juce::String& commandLine);

}  // namespace cantelo
