#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

using PhonemeSequence = std::vector<std::string>;

// How the end of a syllable is shared with a following note that holds it
// on: the part of the syllable that matches a key becomes the replacement,
// and the following note sings the continuation.
class MacronTable {
public:
    MacronTable() = default;
    MacronTable(const MacronTable&) = delete;
    MacronTable& operator=(const MacronTable&) = delete;
    virtual ~MacronTable() = default;

    // Lines of three fields "key replacement continuation", separated by
    // single blanks or tabs, each field phonemes separated by ",". False on
    // the first bad line, a repeated key or a stream that fails part-way
    // (earlier entries stay).
    bool Load(IInputStream& stream);
    void Clear() { entries_.clear(); }
    bool IsEmpty() const { return entries_.empty(); }

    // The longest trailing part of sequence that is a key wins; the phonemes
    // before it stay at the front of the replacement. Both outputs are
    // emptied first and stay empty when nothing matches.
    bool Match(const PhonemeSequence& sequence, PhonemeSequence& replacement, PhonemeSequence& continuation) const;

private:
    struct Entry {
        PhonemeSequence replacement;
        PhonemeSequence continuation;
    };
    std::map<PhonemeSequence, Entry> entries_;
};

}  // namespace nwsinger2
