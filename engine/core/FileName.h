#pragma once

#include <string>

namespace nwsinger2 {

// File names are UTF-8 throughout. Returns the path itself; one that is not
// valid UTF-8 throws std::runtime_error "Failed to convert char string to
// wide char string." before any file system call sees it.
const std::string& CheckFileName(const std::string& path);

}  // namespace nwsinger2
