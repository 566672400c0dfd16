/*
 * Maps each folder kind to the value of an environment variable or, when that is unset or empty,
 * to a fallback. A value that is set is used as it stands apart from its trailing slashes, and the
 * variables are read anew on each call.
 */
#include "platform/SpecialFolders.h"

#include <cstdlib>

namespace cantelo::platform {

namespace {

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
    const std::string home = FromEnvironment("HOME");
    return home.empty() ? std::string("/tmp") : home;
}

// Strips repeatedly, so "/data//" becomes "/data", while the root "/" keeps its only character.
std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string FirstSet(const char* variable, const std::string& fallback) {
    const std::string value = FromEnvironment(variable);
    return WithoutTrailingSeparator(value.empty() ? fallback : value);
}

}  // namespace

std::string GetSpecialFolderPath(SpecialFolder folder) {
    switch (folder) {
        case SpecialFolder::ProgramFiles: return FirstSet("CANTELO_PROGRAM_FILES", "/opt");
        case SpecialFolder::ApplicationData: return FirstSet("XDG_CONFIG_HOME", HomeFolder() + "/.config");
        case SpecialFolder::Documents: return FirstSet("XDG_DOCUMENTS_DIR", HomeFolder() + "/Documents");
        case SpecialFolder::Temporary: return FirstSet("TMPDIR", "/tmp");
    }
    return HomeFolder();
}

}  // namespace cantelo::platform
