#pragma once

#include <cstdint>
#include <string>

#include "engine/core/StreamForward.h"
#include "engine/lyrics/ILyricConverter.h"
#include "engine/lyrics/PinyinTable.h"

namespace nwsinger2 {

// Rewrites the lyrics of a run of notes from graphemes into pinyin with
// tone digits and hands the notes, so rewritten, to the next converter. A
// word written over several notes is looked up as one text, so that a
// dictionary word can choose the reading of each of its characters.
class GraphemeToPinyinConverter : public ILyricConverter {
public:
    class Result {
    public:
        Result() = default;
        Result(std::string pinyinText, uint64_t consumedBytes)
            : pinyin(std::move(pinyinText)), consumed(consumedBytes) {}
        virtual ~Result() = default;

        std::string pinyin;
        uint64_t consumed = 0;
    };

    // next is not owned and must outlive the converter.
    explicit GraphemeToPinyinConverter(ILyricConverter* next) : next_(next) {}
    GraphemeToPinyinConverter(const GraphemeToPinyinConverter&) = delete;
    GraphemeToPinyinConverter& operator=(const GraphemeToPinyinConverter&) = delete;

    bool Load(IInputStream& stream);
    virtual void Clear();
    // The pinyin of the longest known start of text; empty when none is known.
    virtual Result Lookup(const std::string& text) const;

    // Always the next converter's result.
    bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) override;
    void GetSilencePhoneme(std::string& out) const override { next_->GetSilencePhoneme(out); }
    bool IsSupportedLanguage(int32_t language) const override { return next_->IsSupportedLanguage(language); }
    bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const override {
        return next_->IsConvertible(markBits, language, out);
    }

protected:
    const PinyinTable& GetTable() const { return table_; }

private:
    PinyinTable table_;
    ILyricConverter* next_;
};

}  // namespace nwsinger2
