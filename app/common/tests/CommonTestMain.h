#pragma once

// Run with this argument, the test executable prints the installation identifier and exits.
inline constexpr const char* kPrintAppUUIDArgument = "--print-app-uuid";
