#pragma once

namespace cantelo {

// The version of the editor programs, as the About box, the system report and
// crash reports show it.
inline constexpr const char* kApplicationVersion = "1.19.2.0";

}  // namespace cantelo
