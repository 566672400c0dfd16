/*
 * Creates a folder path through std::filesystem, using the overload that reports failure in an
 * error code instead of an exception.
 */
#include "app/common/SharedFolder.h"

#include <filesystem>
#include <system_error>

namespace cantelo {

bool MakeSharedFolder(const juce::File& folder) {
    if (folder == juce::File()) return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::u8path(folder.getFullPathName().toStdString()), error);
    return !error;
}

}  // namespace cantelo
