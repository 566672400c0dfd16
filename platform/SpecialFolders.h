#pragma once

#include <string>

namespace cantelo::platform {

// The folders the program keeps its files under. On this platform:
// program files  -> $CANTELO_PROGRAM_FILES, else /opt
// application data -> $XDG_CONFIG_HOME, else $HOME/.config
// documents -> $XDG_DOCUMENTS_DIR, else $HOME/Documents
// temporary -> $TMPDIR, else /tmp
enum class SpecialFolder { ProgramFiles, ApplicationData, Documents, Temporary };

// The folder's path as UTF-8, without a trailing separator.
std::string GetSpecialFolderPath(SpecialFolder folder);

}  // namespace cantelo::platform
