#pragma once

#include <string>

namespace cantelo::platform {

// Removes the folder and everything in it without ever following a symbolic link:
// each folder is opened (no link followed) and its entries unlinked relative to it,
// so a sub-folder swapped for a link while this runs loses the link, never what the
// link points at, and nothing outside the folder is touched. A path whose last part
// is a link is refused. True when the folder is gone (or was never there).
bool RemoveFolderTree(const std::string& path);

}  // namespace cantelo::platform
