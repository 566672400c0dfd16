#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/IStringIdMapper.h"
#include "engine/text/PhonemeConverter.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// One linking rule: a left and a right word (id 0 for any word) and the
// phoneme changes where they meet.
class ConversionRule {
public:
    ConversionRule(uint64_t leftWordId, uint64_t rightWordId) : leftWordId_(leftWordId), rightWordId_(rightWordId) {}
    virtual ~ConversionRule() = default;

    bool Load(const std::string& rules) { return converter_.Load(rules); }
    bool Matches(uint64_t leftWordId, uint64_t rightWordId) const;
    // False when a word has no phoneme at the meeting point or the pair has
    // no rule. Otherwise changes the side or sides that are free (a word with
    // a given pronunciation is not) and returns true.
    bool Apply(StructuredText::Word& left, bool leftFree, StructuredText::Word& right, bool rightFree) const;

private:
    uint64_t leftWordId_;
    uint64_t rightWordId_;
    PhonemeConverter converter_;
};

// Changes phonemes where linked English words meet, by the rules of the
// configuration key "LINKING_RULES": entries "left,right:KEY" separated by
// ";", "*" for any word, each naming the configuration key that holds the
// phoneme rules of that word pair.
class LinkingConverter {
public:
    LinkingConverter() = default;
    LinkingConverter(const LinkingConverter&) = delete;
    LinkingConverter& operator=(const LinkingConverter&) = delete;
    virtual ~LinkingConverter() = default;

    // Words named by the rules are added to the word-ID map when it lacks
    // them. False at the first malformed entry, unconfigured key or
    // malformed rule table; the rules before it stay.
    bool Load(const Configuration& configuration, IStringIdMapper& wordIds);
    void Clear() { rules_.clear(); }
    // The first rule that matches a word pair and holds its phoneme pair
    // applies. Always true.
    bool Apply(StructuredText& text) const;
    size_t GetRuleCount() const { return rules_.size(); }

private:
    std::vector<std::unique_ptr<ConversionRule>> rules_;
};

}  // namespace nwsinger2
