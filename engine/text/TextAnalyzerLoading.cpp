/*
 * Both steps run while an analyser loads its language data. The version check throws on a
 * mismatch, whereas the user dictionary reports failure through its return value.
 */
#include "engine/text/TextAnalyzerLoading.h"

#include <cstdint>

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

namespace {

constexpr uint16_t kMajorVersion = 1;
constexpr uint16_t kLatestMinorVersion = 0;
constexpr const char* kUserDictionary = "/user.dict";

}  // namespace

void ReadCompiledDictVersion(IInputStream& stream, const std::string& caller) {
    uint16_t major = 0;
    uint16_t minor = 0;
    stream >> major >> minor;
    if (major != kMajorVersion) throw StreamException(caller + " Major version is different.");
    if (minor > kLatestMinorVersion) {
        throw StreamException(caller + " Minor version of model file is smaller than current code version.");
    }
}

bool LoadOptionalUserDictionary(StreamDictionary& dictionary, const char* languageCode, WordDictionary& userDictionary,
                                IStringIdMapper& wordIds) {
    // Contains() is asked first, so that Get() is reached just for an entry that exists; an absent
    // dictionary is a success, not a failure.
    if (!dictionary.Contains(StreamDictionary::MakeKey(languageCode, kUserDictionary))) return true;
    return userDictionary.FromTextStream(dictionary.Get(languageCode, kUserDictionary), wordIds);
}

}  // namespace nwsinger2
