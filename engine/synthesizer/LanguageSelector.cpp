/*
 * Delivers one stream of frames put together from several generators, choosing the generator by
 * the language flag of the phoneme being sung. Read splits the request into runs of one language
 * and lets one generator write each run. After each run the other generators are moved to the
 * frame it reached, because GetPosition reports the first generator's position for all of them.
 */
#include "engine/synthesizer/LanguageSelector.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/ParameterAccessor.h"

namespace nwsinger2 {

// A null generator is ignored, and a language that already has a generator keeps it, since emplace
// does not replace.
void LanguageSelector::SetGenerator(int32_t language, IRandomAccessParameter<double>* generator) {
    if (generator != nullptr) generators_.emplace(language, generator);
}

// Stops at the first generator that fails; those opened before it stay open until Close, which
// goes through every generator.
bool LanguageSelector::Open() {
    for (auto& [language, generator] : generators_) {
        if (!generator->Open()) return false;
    }
    return true;
}

void LanguageSelector::Close() {
    for (auto& [language, generator] : generators_) generator->Close();
}

uint64_t LanguageSelector::GetPosition() {
    return generators_.empty() ? 0 : generators_.begin()->second->GetPosition();
}

// The target is made absolute once, so a seek from the current position moves
// every generator to the same frame.
int64_t LanguageSelector::Seek(int32_t offset, int32_t origin) {
    if (generators_.empty()) return 0;
    const uint64_t target = CalculateSeekPosition(GetPosition(), offset, origin);
    int64_t reached = 0;
    bool first = true;
    for (auto& [language, generator] : generators_) {
        const int64_t position = generator->Seek(static_cast<int32_t>(target), FROM_BEGIN);
        if (!first && position != reached) throw SynthesizerException("LanguageSelector::Seek() Failed to seek.");
        reached = position;
        first = false;
    }
    return reached;
}

// An entry with flag 0 takes the nearest flagged entry before it, or failing that the nearest
// after it. With flags 0, 2, 0, 1, entries 0 and 2 both give 2. The result is 0 only when no entry
// has a flag.
int32_t LanguageSelector::LanguageOf(const ILabel& label, uint64_t phoneme) {
    if (phoneme >= label.GetSize()) throw std::logic_error("phoneme_index is out of range in language selector.");
    if (label.GetFlag(phoneme) != 0) return label.GetFlag(phoneme);
    for (uint64_t i = phoneme; i-- > 0;) {
        if (label.GetFlag(i) != 0) return label.GetFlag(i);
    }
    for (uint64_t i = phoneme + 1; i < label.GetSize(); ++i) {
        if (label.GetFlag(i) != 0) return label.GetFlag(i);
    }
    return 0;
}

uint64_t LanguageSelector::Read(uint64_t count, IParameters<double>& out) {
    const ILabel* label = labelHolder_->GetLabel();
    if (label == nullptr) throw SynthesizerException("Label is nullptr.");
    if (generators_.empty() || count == 0) return 0;
    const uint64_t start = GetPosition();
    const uint64_t target = start + count;
    uint64_t current = start;
    while (current < target) {
        const ITimingInfoGetter::TimingInfo here = timing_->GetTimingInfo(current);
        if (!here.IsFilled()) break;
        const int32_t language = LanguageOf(*label, here.phonemeIndex);
        // A read may start inside a phoneme: at frame 10, 3 frames into a phoneme of 8, the run
        // ends at 15.
        uint64_t runEnd = current + (here.phonemeLength - here.frameInPhoneme);
        // Following phonemes of the same language join the run, so the generator is asked for them
        // in one read.
        while (runEnd < target) {
            const ITimingInfoGetter::TimingInfo next = timing_->GetTimingInfo(runEnd);
            if (!next.IsFilled() || LanguageOf(*label, next.phonemeIndex) != language) break;
            runEnd += next.phonemeLength - next.frameInPhoneme;
        }
        runEnd = std::min(runEnd, target);
        if (runEnd <= current) break;

        auto found = generators_.find(language);
        // A language without a generator of its own is sung by the first one.
        IRandomAccessParameter<double>* generator =
            found != generators_.end() ? found->second : generators_.begin()->second;
        // The view begins after the frames already written, so each run lands behind the one
        // before.
        ParameterAccessor<double> frames(out, current - start, 0, out.GetDimension());
        const uint64_t read = generator->Read(runEnd - current, frames);
        for (auto& [id, other] : generators_) {
            // Uses the frames really read, so after a short read the generators still agree on the
            // position.
            if (other != generator) other->Seek(static_cast<int32_t>(current + read), FROM_BEGIN);
        }
        const bool shortRead = read < runEnd - current;
        current += read;
        if (shortRead) break;
    }
    return current - start;
}

}  // namespace nwsinger2
