#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

// Graphemes (hanzi words, bopomofo syllables) to pinyin, read from lines
// "key value # comment" and looked up by longest prefix.
class PinyinTable {
public:
    // Points into the table; valid while the table is unchanged.
    class Result {
    public:
        Result() = default;
        Result(const std::string* key, const std::string* value, uint64_t length)
            : key_(key), value_(value), length_(length) {}
        virtual ~Result() = default;

        bool IsFound() const { return key_ != nullptr && value_ != nullptr; }
        const std::string& GetValue() const;
        uint64_t GetLength() const { return length_; }

    private:
        const std::string* key_ = nullptr;
        const std::string* value_ = nullptr;
        uint64_t length_ = 0;
    };

    PinyinTable() = default;
    PinyinTable(const PinyinTable&) = delete;
    PinyinTable& operator=(const PinyinTable&) = delete;
    virtual ~PinyinTable() = default;

    // Replaces the table. False at a line with a key and no value, a
    // repeated key or a stream that fails part-way; entries before it stay.
    bool Load(IInputStream& stream);
    void Clear();
    // The longest key that the text begins with; the empty key never matches.
    Result Find(const std::string& text) const;

private:
    std::map<std::string, std::string> entries_;
    uint64_t longestKey_ = 0;
};

}  // namespace nwsinger2
