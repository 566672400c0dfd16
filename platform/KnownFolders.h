#pragma once

#include <string>

namespace cantelo::platform {

// The folders the program keeps its files under. On this platform:
// program files  -> $CANTELO_PROGRAM_FILES, else /opt
// application data -> $XDG_CONFIG_HOME, else $HOME/.config
// documents -> $XDG_DOCUMENTS_DIR, else $HOME/Documents
// temporary -> $TMPDIR, else /tmp
// Only absolute paths count: a variable holding a relative one is ignored, as if unset.
enum class KnownFolder { ProgramFiles, ApplicationData, Documents, Temporary };

// The folder's path as UTF-8, without a trailing separator; false (and an empty path)
// when the platform cannot tell, for example without a home folder.
bool QueryKnownFolder(KnownFolder folder, std::string& path);

// As QueryKnownFolder, but a folder below /tmp stands in when the platform cannot tell.
// Never for what another user could plant there (the installation's identifier, locks).
std::string GetKnownFolderPath(KnownFolder folder);

// This user's home folder: $HOME, else the one the user database gives this user;
// false and an empty path when neither is known.
bool QueryHomeFolder(std::string& path);

// The folder the program's own files (language data, fonts, notices) are installed in:
// $CANTELO_INSTALL_DIR, else InstallFolderOfModule of the running binary's folder.
// False (and an empty path) when neither is known.
bool QueryInstallFolder(std::string& path);

// A plug-in bundle keeps its binary in <bundle>/Contents/<architecture>-linux and its
// files in <bundle>/Contents/Resources: that folder when the module lies in a bundle
// that has one, else the module's own folder.
std::string InstallFolderOfModule(const std::string& moduleFolder);

}  // namespace cantelo::platform
