#pragma once

namespace cantelo {

// Sends a look-and-feel change to every window on the desktop, in desktop order,
// so that each re-reads the settings and texts it shows.
void RepaintAllTopLevelWindows();

}  // namespace cantelo
