#pragma once

#include <string>

namespace cantelo::platform {

// The folder of the binary that holds this code: the program, or the plug-in
// library when the code runs inside a host. UTF-8, no trailing separator; empty
// when the platform cannot tell.
std::string GetModuleFolder();

}  // namespace cantelo::platform
