/*
 * Lends out borrowed streams by key, each rewound to the position it had when it was added. A
 * lookup by language and file cuts the path down to a key and then takes the same route as a
 * direct one. A seek that fails or lands elsewhere throws, so no reader starts in the wrong place.
 */
#include "engine/core/StreamDictionary.h"

#include "engine/core/StreamInterfaces.h"

#include <limits>
#include <stdexcept>

namespace nwsinger2 {

bool StreamDictionary::Add(const std::string& name, IInputRandomAccessStream& stream) {
    return entries_.emplace(name, Entry{stream.GetPosition(), &stream}).second;
}

IInputStream& StreamDictionary::Get(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) throw std::out_of_range("StreamDictionary::Get(): unknown key: " + key);
    const Entry& entry = found->second;
    const std::string failedRewind = "StreamDictionary::Get(): failed to seek to the beginning of the stream: " + key;
    // Seek offsets are 32-bit: a start beyond them cannot be reached.
    if (entry.start > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        throw std::runtime_error(failedRewind);
    }
    const int64_t reached = entry.stream->Seek(static_cast<int32_t>(entry.start), FROM_BEGIN);
    if (reached < 0 || static_cast<uint64_t>(reached) != entry.start) throw std::runtime_error(failedRewind);
    return *entry.stream;
}

IInputStream& StreamDictionary::Get(const char* language, const std::string& file) {
    return Get(MakeKey(language, file));
}

std::string StreamDictionary::MakeKey(const char* language, const std::string& file) {
    const std::string path = (language != nullptr ? std::string(language) : std::string()) + file;
    const int componentsKept = language != nullptr ? 2 : 1;
    size_t cut = std::string::npos;
    for (int i = 0; i < componentsKept; ++i) {
        // With a slash at index 0 nothing is left to search, and cut - 1 would wrap round to npos.
        if (cut == 0) return path;
        // "zh_CN" and "/a/dict.bin" cut at index 7, then at 5, which leaves "a/dict.bin".
        cut = path.rfind('/', cut == std::string::npos ? std::string::npos : cut - 1);
        if (cut == std::string::npos) return path;
    }
    return path.substr(cut + 1);
}

}  // namespace nwsinger2
