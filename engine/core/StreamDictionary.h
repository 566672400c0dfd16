#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

// The data files of a language package, each a seekable stream kept under its
// name. The caller owns the streams and keeps them alive. Every Get rewinds
// the stream to where it stood when it was added, so two readers of one key
// must not interleave.
class StreamDictionary {
public:
    // A name present already keeps its first stream.
    bool Add(const std::string& name, IInputRandomAccessStream& stream);
    // An unknown key throws std::out_of_range; a failed rewind std::runtime_error.
    IInputStream& Get(const std::string& key);
    // language may be null; file begins with "/".
    IInputStream& Get(const char* language, const std::string& file);
    bool Contains(const std::string& key) const { return entries_.count(key) != 0; }

    // The key of a file: its last path component, or the last two when a
    // language is given ("zh_CN" and "/dict.bin" give "zh_CN/dict.bin").
    static std::string MakeKey(const char* language, const std::string& file);

private:
    struct Entry {
        uint64_t start;
        IInputRandomAccessStream* stream;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace nwsinger2
