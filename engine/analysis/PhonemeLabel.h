#pragma once

#include <cstdint>
#include <string>

#include "engine/analysis/IScoreLabels.h"
#include "engine/analysis/ISingerLabelWriter.h"

namespace nwsinger2 {

// Writes the contexts of the phoneme at offset -2..2 from the current one.
// Neighbours give only their symbol and flags; the rest belongs to the
// current phoneme.
class PhonemeLabel : public IScorePhonemeLabel {
public:
    static constexpr char kCategory = 'p';
    // How the flag word is written: its top byte in hexadecimal, or all 32 bits.
    static constexpr int32_t kFlagFormatHex = 0;
    static constexpr int32_t kFlagFormatBinary = 1;

    PhonemeLabel(ISingerLabelWriter& writer, int32_t offset, int32_t flagFormat)
        : writer_(writer), offset_(offset), flagFormat_(flagFormat) {}

    void SetKind(const std::string& text) override;
    void SetPhoneme(const std::string& text) override;
    // An unknown flag format throws std::logic_error.
    void SetFlag(uint32_t flags) override;
    void SetPositionInSyllable(uint64_t index, uint64_t count) override;
    void SetDistanceFromVowel(uint64_t distance) override;
    void SetDistanceToVowel(uint64_t distance) override;

private:
    bool IsCurrent() const { return offset_ == 0; }
    uint64_t ContextAt(uint64_t base) const { return static_cast<uint64_t>(static_cast<int64_t>(base) + offset_); }

    ISingerLabelWriter& writer_;
    int32_t offset_;
    int32_t flagFormat_;
};

class PrevPrevPhonemeLabel : public PhonemeLabel {
public:
    PrevPrevPhonemeLabel(ISingerLabelWriter& writer, int32_t flagFormat) : PhonemeLabel(writer, -2, flagFormat) {}
};

class PrevPhonemeLabel : public PhonemeLabel {
public:
    PrevPhonemeLabel(ISingerLabelWriter& writer, int32_t flagFormat) : PhonemeLabel(writer, -1, flagFormat) {}
};

class CurrentPhonemeLabel : public PhonemeLabel {
public:
    CurrentPhonemeLabel(ISingerLabelWriter& writer, int32_t flagFormat) : PhonemeLabel(writer, 0, flagFormat) {}
};

class NextPhonemeLabel : public PhonemeLabel {
public:
    NextPhonemeLabel(ISingerLabelWriter& writer, int32_t flagFormat) : PhonemeLabel(writer, 1, flagFormat) {}
};

class NextNextPhonemeLabel : public PhonemeLabel {
public:
    NextNextPhonemeLabel(ISingerLabelWriter& writer, int32_t flagFormat) : PhonemeLabel(writer, 2, flagFormat) {}
};

}  // namespace nwsinger2
