/*
 * Validates a path by converting it and dropping the result, relying on the conversion to throw.
 */
#include "engine/core/FileName.h"

#include "engine/core/TextEncoding.h"

namespace nwsinger2 {

const std::string& CheckFileName(const std::string& path) {
    ConvertUtf8ToWide(path);
    return path;
}

}  // namespace nwsinger2
