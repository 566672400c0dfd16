#pragma once

// Run with this argument, the test executable prints the installation identifier and exits.
inline constexpr const char* kPrintAppUUIDArgument = "--print-app-uuid";

// Run with this argument followed by an application-data folder, a key prefix, a count and
// a start file, the test executable waits for the start file, sets keys prefix0, prefix1, ...
// in that profile's settings and exits.
inline constexpr const char* kSetConfigKeysArgument = "--set-config-keys";
