/*
 * Copies one phoneme's data, with its place in the syllable and its distances to the vowels, into
 * a label sink.
 */
#include "engine/analysis/ScorePhonemeLabeler.h"

#include <stdexcept>

#include "engine/lyrics/ScoreFlags.h"

namespace nwsinger2 {

void ScorePhonemeLabeler::SetLabel(IScorePhonemeLabel& label, int32_t overwriteMode) const {
    label.SetKind(info_.kind);
    label.SetPhoneme(info_.phoneme);
    // A copy, so info_ keeps its own flag word and each call starts from it.
    uint32_t flags = info_.flags;
    switch (overwriteMode) {
        case kOverwriteKeep: break;
        case kOverwriteClear: PhonemeFlag::ClearBit28(flags); break;
        case kOverwriteSet: PhonemeFlag::SetBit28(flags); break;
        default: throw std::invalid_argument("ScorePhonemeLabeler::SetLabel() Overwrite enable flag is invalid");
    }
    label.SetFlag(flags);
    // Equality passes, so an unset 0 of 0 goes through; a throw here leaves kind, phoneme and
    // flags already written.
    if (countInSyllable_ < indexInSyllable_) {
        throw std::runtime_error("ScorePhonemeLabeler::SetLabel() num_in_syllable_ < idx_in_syllable_");
    }
    label.SetPositionInSyllable(indexInSyllable_, countInSyllable_);
    label.SetDistanceFromVowel(distanceFromVowel_);
    label.SetDistanceToVowel(distanceToVowel_);
}

}  // namespace nwsinger2
