#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cantelo {

// The kana table of the Japanese language data read on its own: which phonemes
// each kana or kana combination (a UTF-8 key) stands for, and the longest key
// that begins a text. Lines hold the key and its phonemes separated by blanks or
// tabs; the lyric splitter uses it to tell how many kana one note sings.
class PhonemeTable {
public:
    // What a lookup found; both pointers are null when nothing matched. They point
    // into the table and are valid until it is loaded again or destroyed.
    class Result {
    public:
        Result() = default;
        Result(const std::string* matchedKey, const std::vector<std::string>* matchedPhonemes)
            : key(matchedKey), phonemes(matchedPhonemes) {}
        virtual ~Result() = default;

        const std::string* key = nullptr;
        const std::vector<std::string>* phonemes = nullptr;
    };

    PhonemeTable() = default;
    virtual ~PhonemeTable() = default;

    PhonemeTable(const PhonemeTable&) = delete;
    PhonemeTable& operator=(const PhonemeTable&) = delete;

    // Replaces the table with the data's lines. False without data (the table is
    // then left as it was), and at the first line that holds a key without
    // phonemes or repeats a key: the lines before it stay loaded.
    bool Load(const void* data, size_t size);

    // The longest key of at most kMostKeyBytes bytes that the text begins with.
    Result FindLongestPrefix(const std::string& text) const;

    size_t size() const { return entries_.size(); }

    static constexpr size_t kMostKeyBytes = 10;

private:
    std::map<std::string, std::unique_ptr<std::vector<std::string>>> entries_;
};

}  // namespace cantelo
