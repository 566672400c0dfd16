/*
 * Finds the user's and the program's folders from environment variables, with fallbacks. Variables
 * count only when they hold an absolute path. The Query functions return false when they find no
 * folder, while GetKnownFolderPath puts a path under /tmp in its place. The install folder comes
 * from its own variable or else from where the module lies.
 */
#include "platform/KnownFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/ModuleFolder.h"

namespace cantelo::platform {

namespace {

constexpr const char* kFallbackHome = "/tmp";
// Buffer size for the user record when the system names no limit.
constexpr size_t kUserRecordBytes = 16384;

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// "/a//" becomes "/a", but "/" stays, since removing its only character would leave an empty path.
std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The variable's value when it is an absolute path, else empty.
std::string AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !IsAbsolute(value)) return {};
    return WithoutTrailingSeparator(value);
}

// The variable's folder, else the fallback below the home folder; empty when neither is known.
std::string FromVariableOrHome(const char* variable, const char* belowHome) {
    const std::string value = AbsoluteFromEnvironment(variable);
    if (!value.empty()) return value;
    const std::string home = AbsoluteFromEnvironment("HOME");
    return home.empty() ? std::string() : WithoutTrailingSeparator(home + belowHome);
}

// The fallback is a fixed path, so unlike FromVariableOrHome this does not depend on HOME.
std::string FromVariableOr(const char* variable, const char* fallback) {
    const std::string value = AbsoluteFromEnvironment(variable);
    return value.empty() ? std::string(fallback) : value;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // end.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

bool QueryHomeFolder(std::string& path) {
    path = AbsoluteFromEnvironment("HOME");
    if (!path.empty()) return true;
    // sysconf gives -1 when there is no fixed limit.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : kUserRecordBytes));
    passwd record{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no record; only found tells the two apart.
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        IsAbsolute(found->pw_dir ? found->pw_dir : ""))
        path = WithoutTrailingSeparator(found->pw_dir);
    return !path.empty();
}

// ProgramFiles and Temporary have fixed fallbacks and so do not fail. ApplicationData and
// Documents fail when neither their variable nor HOME is usable, as the user record is not
// consulted here.
bool QueryKnownFolder(KnownFolder folder, std::string& path) {
    switch (folder) {
        case KnownFolder::ProgramFiles: path = FromVariableOr("CANTELO_PROGRAM_FILES", "/opt"); break;
        case KnownFolder::ApplicationData: path = FromVariableOrHome("XDG_CONFIG_HOME", "/.config"); break;
        case KnownFolder::Documents: path = FromVariableOrHome("XDG_DOCUMENTS_DIR", "/Documents"); break;
        case KnownFolder::Temporary: path = FromVariableOr("TMPDIR", "/tmp"); break;
        default: path.clear(); break;
    }
    return !path.empty();
}

std::string GetKnownFolderPath(KnownFolder folder) {
    std::string path;
    if (QueryKnownFolder(folder, path)) return path;
    // Reached only when the query failed; the result is never empty.
    switch (folder) {
        case KnownFolder::ApplicationData: return std::string(kFallbackHome) + "/.config";
        case KnownFolder::Documents: return std::string(kFallbackHome) + "/Documents";
        default: return kFallbackHome;
    }
}

bool QueryInstallFolder(std::string& path) {
    path = AbsoluteFromEnvironment("CANTELO_INSTALL_DIR");
    if (path.empty()) path = InstallFolderOfModule(GetModuleFolder());
    return !path.empty();
}

// Maps "/p/B/Contents/x86_64-linux" to "/p/B/Contents/Resources" when that folder exists. Any
// other layout returns the module's folder unchanged.
std::string InstallFolderOfModule(const std::string& moduleFolder) {
    const size_t slash = moduleFolder.rfind('/');
    if (slash == std::string::npos || !EndsWith(moduleFolder, "-linux")) return moduleFolder;
    const std::string contents = moduleFolder.substr(0, slash);
    // The slash in the pattern demands a folder named exactly Contents, so "/p/MyContents" does
    // not match.
    if (!EndsWith(contents, "/Contents")) return moduleFolder;
    const std::string resources = contents + "/Resources";
    return IsDirectory(resources) ? resources : moduleFolder;
}

}  // namespace cantelo::platform
