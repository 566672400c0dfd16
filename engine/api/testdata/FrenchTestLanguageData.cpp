/*
 * Copies the French package's names and file bytes, paired by index, into files that outlive the
 * package built here.
 */
#include "engine/api/testdata/LanguageTestData.h"
#include "engine/text/tests/FrenchPackageForms.h"

namespace nwsinger2::testing {

std::vector<LanguageTestFile> FrenchTestLanguageData() {
    const FrenchPackage package;
    std::vector<LanguageTestFile> files;
    for (size_t k = 0; k < package.files.size(); ++k) files.push_back({package.names[k], package.files[k]});
    return files;
}

}  // namespace nwsinger2::testing
