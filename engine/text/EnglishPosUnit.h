#pragma once

#include <cstdint>
#include <string>

#include "engine/core/IStringIdMapper.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// One tagging unit of an English sentence: an ordinary word, or one
// punctuation symbol of a mark word. Tags live in the word's attributes; a
// setter writes only while the getter reads 0, so a known tag the word
// already carries is kept, and of several units of one mark word the first
// one tagged wins.
class IEnglishPosUnit {
public:
    virtual ~IEnglishPosUnit() = default;
    virtual std::string GetText() const = 0;
    virtual uint64_t GetWordId() const = 0;
    virtual uint64_t GetSubWordId() const = 0;
    virtual void SetDetailedPosId(uint64_t id) = 0;
    virtual uint64_t GetDetailedPosId() const = 0;
    virtual void SetPosId(uint64_t id) = 0;
    virtual uint64_t GetPosId() const = 0;
    virtual void SetWordClassId(uint64_t id) = 0;
    virtual uint64_t GetWordClassId() const = 0;
    // Ends the word's acoustic phrase.
    virtual void SetPhraseBreak() = 0;
    // 0 when the word's acoustic phrase boundary is free; otherwise 1 when the
    // word ends its phrase, 2 when it does not.
    virtual uint8_t GetPhraseBreakMode() const = 0;
};

// The tag maps and word shared by both kinds of unit.
class EnglishPosUnitBase : public IEnglishPosUnit {
public:
    EnglishPosUnitBase(StructuredText::Word* word, const IStringIdMapper* detailedPosMap, const IStringIdMapper* posMap,
                       const IStringIdMapper* wordClassMap)
        : word_(word), detailedPosMap_(detailedPosMap), posMap_(posMap), wordClassMap_(wordClassMap) {}

    void SetDetailedPosId(uint64_t id) override;
    uint64_t GetDetailedPosId() const override;
    void SetPosId(uint64_t id) override;
    uint64_t GetPosId() const override;
    void SetWordClassId(uint64_t id) override;
    uint64_t GetWordClassId() const override;
    void SetPhraseBreak() override;
    uint8_t GetPhraseBreakMode() const override;

protected:
    StructuredText::Word* word_;

private:
    uint64_t GetTag(const char* name, const IStringIdMapper* map) const;
    void SetTag(const char* name, const IStringIdMapper* map, uint64_t id);

    const IStringIdMapper* detailedPosMap_;
    const IStringIdMapper* posMap_;
    const IStringIdMapper* wordClassMap_;
};

class WordPosUnit : public EnglishPosUnitBase {
public:
    using EnglishPosUnitBase::EnglishPosUnitBase;

    std::string GetText() const override { return word_->GetText(); }
    uint64_t GetWordId() const override { return word_->GetWordId(); }
    // The id of the last sub-word that has one; 0 when none has.
    uint64_t GetSubWordId() const override;
};

class MarkPosUnit : public EnglishPosUnitBase {
public:
    MarkPosUnit(StructuredText::Word* word, uint64_t markId, const IStringIdMapper* detailedPosMap,
                const IStringIdMapper* posMap, const IStringIdMapper* wordClassMap)
        : EnglishPosUnitBase(word, detailedPosMap, posMap, wordClassMap), markId_(markId) {}

    std::string GetText() const override { return std::string(); }
    uint64_t GetWordId() const override { return markId_; }
    uint64_t GetSubWordId() const override { return markId_; }

private:
    uint64_t markId_;
};

}  // namespace nwsinger2
