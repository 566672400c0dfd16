/*
 * Loads a voice's library by plain name from given folders and turns its handle text into a
 * number.
 */
#include "engine/voice/ModelLibraryBinding.h"

#include <cerrno>
#include <cstdlib>

namespace nwsinger2 {

bool IsPlainLibraryName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool LoadLibraryFromFolders(DynamicLibrary& library, const std::string& name, const std::vector<std::string>& folders) {
    if (!IsPlainLibraryName(name)) return false;
    for (const std::string& folder : folders) {
        // An empty folder would turn the path into "/name", at the root of the file system.
        if (folder.empty()) continue;
        if (library.Load(folder + "/" + name)) return true;
    }
    return false;
}

int64_t ReadModelHandle(char (&text)[kModelHandleTextSize]) {
    text[kModelHandleTextSize - 1] = '\0';
    if (text[0] == '\0') return 0;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would refuse a good
    // handle.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0') return 0;
    return value;
}

}  // namespace nwsinger2
