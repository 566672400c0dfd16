#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// Run with this argument, the test executable prints the installation identifier and exits.
inline constexpr const char* kPrintAppUUIDArgument = "--print-app-uuid";

// Run with this argument followed by an application-data folder, a key prefix, a count and
// a start file, the test executable waits for the start file, sets keys prefix0, prefix1, ...
// to LargeConfigValue(0), LargeConfigValue(1), ... in that profile's settings and exits with
// the number of sets that failed.
inline constexpr const char* kSetConfigKeysArgument = "--set-config-keys";

// Run with this argument followed by an application-data folder, the test executable sets
// keys of that profile's settings over and over until it is killed.
inline constexpr const char* kSetConfigKeysUntilKilledArgument = "--set-config-keys-until-killed";

// A value large enough that a save takes a while, recognisable by its number.
inline juce::String LargeConfigValue(int number) {
    return juce::String(number) + ":" + juce::String::repeatedString("value ", 16);
}

}  // namespace cantelo
