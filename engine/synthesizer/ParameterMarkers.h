#pragma once

namespace nwsinger2 {

// Values shared by every node; compared exactly.
// An unvoiced frame, an unset time or bound.
constexpr double NoValue = -1e10;
// Nothing given for this element: keep what was generated.
constexpr double UnspecifiedValue = -2e10;

}  // namespace nwsinger2
