#pragma once

#include <array>
#include <cstdint>

#include "engine/analysis/ISingerLabelWriter.h"
#include "engine/core/FixedLengthStringList.h"

namespace nwsinger2 {

// The 118 contexts of a singer label, "xx" until written. Categories in list
// order: p phonemes (16), a b c previous, current and next syllable (5 each),
// d e f previous, current and next note (9, 60, 9), g h i previous, current
// and next phrase (2 each), j song (3).
class SingerLabelWriter : public ISingerLabelWriter {
public:
    static constexpr const char* kDefaultContext = "xx";

    SingerLabelWriter();

    // An empty value writes "xx". A failing call changes nothing.
    void Set(char category, uint64_t number, const char* value) override;
    const FixedLengthStringList& GetContexts() const override { return contexts_; }
    // Hands the contexts over without copying them; the writer is left with
    // none.
    FixedLengthStringList TakeContexts();

private:
    // Where a short value was last written, by a hash of it: slot + 1, or 0.
    // A value written again shares that slot's text if the slot still holds
    // it, so that a label's entries keep their many repeated contexts once.
    static constexpr size_t kRecentSlots = 64;

    FixedLengthStringList contexts_;
    std::array<uint8_t, kRecentSlots> recent_{};
};

}  // namespace nwsinger2
