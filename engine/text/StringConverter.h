#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace nwsinger2 {

// Byte-string replacement rules applied by longest match, such as a
// language's lower-casing rules or a phoneme mapping between languages.
class StringConverter {
public:
    StringConverter() = default;
    virtual ~StringConverter() = default;

    // Rules "key:replacement" separated by ";", both parts trimmed (write a
    // blank after ":" to delete the key). Does not clear first. False at the
    // first rule that is not exactly two parts or repeats a key; earlier
    // rules stay.
    bool Load(const std::string& rules);
    // False when the key exists already (the old rule stays).
    bool AddRule(const std::string& key, const std::string& replacement);
    void Clear();
    bool IsEmpty() const { return rules_.empty(); }
    // At each position the longest key that starts there is replaced; other
    // bytes are copied. Keys match bytes, not characters, and never across a
    // zero byte.
    std::string Convert(const std::string& text) const;

private:
    std::map<std::string, std::string> rules_;
    uint64_t maxKeyLength_ = 0;
};

}  // namespace nwsinger2
