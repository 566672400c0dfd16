#pragma once

#include <map>
#include <string>
#include <utility>

namespace nwsinger2 {

// Maps the phonemes where two words meet, (last of the left word, first of
// the right word), to their replacements; an empty replacement deletes.
class PhonemeConverter {
public:
    using PhonemePair = std::pair<std::string, std::string>;

    PhonemeConverter() = default;
    virtual ~PhonemeConverter() = default;

    // Rules "lb,rb:la,ra" separated by ";", every piece trimmed; "<null>" in
    // any letter case stands for the empty name. False at the first rule of
    // another shape, with an empty key name or a key seen before; earlier
    // rules stay.
    bool Load(const std::string& rules);
    void Clear() { table_.clear(); }
    // Null when the pair has no rule.
    const PhonemePair* Find(const PhonemePair& key) const;
    size_t GetRuleCount() const { return table_.size(); }

private:
    std::map<PhonemePair, PhonemePair> table_;
};

}  // namespace nwsinger2
