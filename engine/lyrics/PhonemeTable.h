#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

// Lyric texts (kana, romaji, pinyin ...) mapped to phoneme lists, read from
// lines "key phoneme phoneme ... (comment)".
class PhonemeTable {
public:
    class Result {
    public:
        Result() = default;
        Result(const Result&) = default;
        Result& operator=(const Result&) = default;
        virtual ~Result() = default;

        std::string key;
        std::vector<std::string> phonemes;
        // The text between the parentheses of the line; empty when there were none.
        std::string comment;
    };

    PhonemeTable() = default;
    PhonemeTable(const PhonemeTable&) = delete;
    PhonemeTable& operator=(const PhonemeTable&) = delete;
    virtual ~PhonemeTable() = default;

    // Without append the table is emptied first. False for a "(" with no ")"
    // after it, a key without phonemes, a key already present or a stream
    // that fails part-way; entries read before the fault stay.
    bool Load(IInputStream& stream, bool append);
    // The entry whose key is the longest (byte) prefix of text; null when none is.
    const Result* Search(const std::string& text) const;
    const Result* Find(const std::string& key) const;
    void Clear();
    bool IsEmpty() const { return entries_.empty(); }

private:
    bool AddLine(const std::string& line);

    std::map<std::string, std::unique_ptr<Result>> entries_;
    // No prefix longer than the longest key can match.
    size_t longestKey_ = 0;
};

}  // namespace nwsinger2
