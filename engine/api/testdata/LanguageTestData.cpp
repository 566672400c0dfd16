/*
 * Builds the English package for a locale as files that own their bytes, and describes such files
 * as blocks that only borrow them.
 */
#include "engine/api/testdata/LanguageTestData.h"

#include "engine/text/tests/EnglishPackageForms.h"

namespace nwsinger2::testing {

std::vector<LanguageTestFile> EnglishTestLanguageData(const std::string& locale) {
    const EnglishPackage package(PackageOptions(), locale.c_str());
    std::vector<LanguageTestFile> files;
    // The bytes must be held by the files, because the package and its streams end with this call.
    for (size_t k = 0; k < package.keys.size(); ++k) files.push_back({package.keys[k], package.streams[k]->GetBytes()});
    return files;
}

std::vector<LanguageDataBlock> BlocksOf(const std::vector<LanguageTestFile>& files) {
    std::vector<LanguageDataBlock> blocks;
    blocks.reserve(files.size());
    for (const LanguageTestFile& file : files) blocks.push_back({file.bytes.size(), file.bytes.data(), file.name});
    return blocks;
}

}  // namespace nwsinger2::testing
