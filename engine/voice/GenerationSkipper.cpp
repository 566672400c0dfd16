/*
 * Passes its input's frames through, except those of skipped states, which it fills with a fixed
 * value. Open matches the patterns against the contexts of each phoneme that needs it and marks
 * the hits in a table of phonemes by states. Read then follows the timing records from state to
 * state, looks each up in that table, and alternates between filling and reading the input.
 * Closing or reopening sets the table aside, so that the next Open can reuse the part whose
 * contexts are unchanged; KeepLabelReadsOutside has to be called before that Open to have an
 * effect on it.
 */
#include "engine/voice/GenerationSkipper.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/ParameterAccessor.h"

namespace nwsinger2 {

namespace {

// A decimal unsigned 32-bit state number; an empty item is state 0.
int64_t StateNumber(const std::string& item) {
    if (item.empty()) return 0;
    const unsigned long value = std::stoul(item);
    // Where unsigned long has 64 bits, std::stoul alone would accept more than 32 bits.
    if (value > std::numeric_limits<uint32_t>::max()) throw std::out_of_range("GenerationSkipper: state is too large.");
    return static_cast<int64_t>(value);
}

}  // namespace

GenerationSkipper::GenerationSkipper(IRandomAccessParameter<double>* input, ITimingInfoGetter* timing,
                                     const LabelAnalyzer& analyzer, uint64_t states, double fillValue)
    : SingleInputNode<double>(input), timing_(timing), pool_(analyzer), states_(states), fillValue_(fillValue) {}

// Commas are split before brackets are looked at, so neither a pattern nor a state list can
// contain one. Blank pieces are passed over.
bool GenerationSkipper::SetSkippingPatterns(const std::string& text) {
    ForgetKept();
    entries_.clear();
    StringTokenizer pieces(text, ",", false);
    for (size_t i = 0; i < pieces.GetTokenCount(); ++i) {
        std::string piece = pieces.GetToken(i);
        TrimString(piece);
        if (piece.empty()) continue;
        if (!AddSkippingPattern(piece)) return false;
    }
    return true;
}

// "a" is state a, "a-" a to the last state, "a-b" a to b, "-b" 0 to b and
// "-" every state. A list that names no state of a phoneme (reversed, or
// wholly beyond the last state) is refused rather than read as every state.
bool GenerationSkipper::ReadStateList(const std::string& list, std::vector<uint64_t>& states) const {
    StringTokenizer items(list, "-", false);
    const bool openEnded = !list.empty() && list.back() == '-';
    // Signed, so that with no states at all this is -1 and an open-ended list is refused below
    // instead of wrapping to a huge range.
    const int64_t last = static_cast<int64_t>(states_) - 1;
    int64_t lower = 0;
    int64_t upper = 0;
    if (items.GetTokenCount() == 1) {
        lower = StateNumber(items.GetToken(0));
        upper = openEnded ? last : lower;
    } else if (items.GetTokenCount() == 2) {
        lower = StateNumber(items.GetToken(0));
        upper = StateNumber(items.GetToken(1));
    } else {
        return false;
    }
    if (upper > static_cast<int64_t>(states_)) upper = last;
    if (lower > upper) return false;
    for (int64_t state = lower; state <= upper; ++state) states.push_back(static_cast<uint64_t>(state));
    return true;
}

bool GenerationSkipper::AddSkippingPattern(const std::string& entry) {
    ForgetKept();
    std::string pattern = entry;
    std::vector<uint64_t> states;
    // For "x[1-3]" the bracket is found at 1, the list is the 3 characters from 2 on, "1-3", and
    // the pattern is "x". Searching from the end leaves earlier brackets to the pattern. Without a
    // closing bracket at the end, states stays empty, which stands for every state.
    if (!entry.empty() && entry.back() == ']') {
        const size_t open = entry.rfind('[');
        if (open == std::string::npos) return false;
        if (!ReadStateList(entry.substr(open + 1, entry.size() - open - 2), states)) return false;
        pattern = entry.substr(0, open);
    }
    const uint32_t id = pool_.AddPattern(pattern);
    if (id == LabelPatternPool::kRejected) return false;
    entries_.push_back({id, std::move(states)});
    return true;
}

void GenerationSkipper::KeepLabelReadsOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) {
    kept_.Tell(changedFrom, sameAtEnd, oldSize);
}

// The kept range describes the table set aside, so the two are dropped together.
void GenerationSkipper::ForgetKept() {
    kept_.Forget();
    lastSkips_.clear();
    lastSkipPhonemes_ = 0;
}

// A phoneme's skips read nothing but its contexts, so phonemes whose contexts
// are those of the label before take its skips.
bool GenerationSkipper::Open() {
    // Opened again without a close between: what was open is the label before.
    if (opened_) KeepOpenSkips();
    skips_.clear();
    skipPhonemes_ = 0;
    position_ = 0;
    const ILabel* label = input_->GetLabel();
    // The label is tested first, so the input is not opened without one. On either failure the
    // table stays empty and nothing is kept for the next Open.
    if (label == nullptr || !input_->Open()) {
        ForgetKept();
        if (label == nullptr) throw SynthesizerException("GenerationSkipper::Open() Label is nullptr.");
        return false;
    }
    const uint64_t phonemes = label->GetSize();
    // A product that wrapped would give a table too short for the unchecked index in GetSkip.
    if (states_ != 0 && phonemes > std::numeric_limits<size_t>::max() / states_) {
        ForgetKept();
        throw SynthesizerException("GenerationSkipper::Open() Label is too long.");
    }
    // Only the phonemes in the returned span are matched below; those outside it take their
    // entries from lastSkips_. The loop writes nothing but kSkipped, so it relies on the other
    // entries being kGenerated already.
    const KeptEntryRange::Span span =
        kept_.TakeInto(lastSkips_, lastSkipPhonemes_, phonemes, states_, kGenerated, skips_);
    lastSkipPhonemes_ = 0;
    skipPhonemes_ = phonemes;
    for (uint64_t phoneme = span.from; phoneme < span.to; ++phoneme) {
        // Entries add up: a match only ever sets marks, so the order of the entries does not
        // matter.
        for (const Entry& entry : entries_) {
            if (!pool_.GetPattern(entry.pattern).Match(label->GetContexts(phoneme))) continue;
            for (uint64_t state = 0; state < states_; ++state) {
                if (entry.states.empty() ||
                    std::find(entry.states.begin(), entry.states.end(), state) != entry.states.end()) {
                    skips_[phoneme * states_ + state] = kSkipped;
                }
            }
        }
    }
    opened_ = true;
    return true;
}

// Swaps instead of copying; both callers clear skips_ right after. Resetting opened_ keeps a
// second Close from replacing the kept table with an empty one.
void GenerationSkipper::KeepOpenSkips() {
    lastSkips_.swap(skips_);
    lastSkipPhonemes_ = skipPhonemes_;
    opened_ = false;
}

void GenerationSkipper::Close() {
    if (opened_) KeepOpenSkips();
    skips_.clear();
    skipPhonemes_ = 0;
    position_ = 0;
    input_->Close();
}

// Moves only this node's position. The input is positioned in Read, once it is known which frames
// are needed from it.
int64_t GenerationSkipper::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

// The bounds are tested before GetSkip, which does not check its index. A record outside the table
// counts as generated.
bool GenerationSkipper::IsSkipped(const ITimingInfoGetter::TimingInfo& record) const {
    return record.IsFilled() && record.phonemeIndex < skipPhonemes_ && record.stateIndex < states_ &&
           GetSkip(record.phonemeIndex, record.stateIndex) == kSkipped;
}

void GenerationSkipper::SeekInput(uint64_t frame) {
    if (input_->Seek(static_cast<int32_t>(frame), FROM_BEGIN) != static_cast<int64_t>(frame)) {
        throw SynthesizerException("GeneratorSkipper::Seek() Failed to seek upper layer.");
    }
}

// Example: at position 0 with count 30 and frames 0 to 19 skipped, the first 20 vectors are
// filled, the input is moved to frame 20 and asked for 10 frames, and 30 is returned. position_ is
// written only at the end, so an exception leaves it unchanged.
uint64_t GenerationSkipper::Read(uint64_t count, IParameters<double>& out) {
    if (input_->GetLabel() == nullptr) throw SynthesizerException("GenerationSkipper::Read() Not opened.");
    const uint64_t dimension = out.GetDimension();
    if (dimension == 0) throw SynthesizerException("GenerationSkipper::Read() Vector length is zero.");
    if (count == 0) return 0;

    const uint64_t p = position_;
    uint64_t done = 0;
    uint64_t skippedEnd = p;
    while (done < count) {
        // A record that is not filled marks the end of the timed frames.
        if (!timing_->GetTimingInfo(p + done).IsFilled()) break;
        // The skipped states from here on: filled, never read.
        skippedEnd = p + done;
        for (;;) {
            const ITimingInfoGetter::TimingInfo& record = timing_->GetTimingInfo(skippedEnd);
            if (!IsSkipped(record)) break;
            // Jumps over the rest of the state: 12 frames entered at frame 5 leave 7. The run is
            // followed past the end of the request, as the seek after the loop needs its true end.
            skippedEnd += record.stateLength - record.frameInState;
        }
        for (; p + done < skippedEnd && done < count; ++done) {
            std::fill(out.GetVector(done), out.GetVector(done) + dimension, fillValue_);
        }
        if (done == count) break;

        // The generated states up to the next skipped one or the request's end.
        const uint64_t start = p + done;
        uint64_t end = start;
        bool reachedSkip = false;
        while (end < p + count) {
            const ITimingInfoGetter::TimingInfo& record = timing_->GetTimingInfo(end);
            if (!record.IsFilled()) break;
            if (IsSkipped(record)) {
                reachedSkip = true;
                break;
            }
            end += record.stateLength - record.frameInState;
        }
        // With no skipped state ahead the whole rest is requested, even beyond the last timed
        // frame; the input's short read then ends the loop.
        const uint64_t frames = reachedSkip ? std::min(end - start, count - done) : count - done;
        if (frames == 0) break;
        // Needed for each run, because the input does not advance over filled frames.
        SeekInput(start);
        ParameterAccessor<double> rest(out, done, 0, dimension);
        const uint64_t read = input_->Read(frames, rest);
        done += read;
        if (read < frames) break;
    }
    position_ = p + done;
    // The request ended inside a skipped run. With frames 10 to 29 skipped and 0 to 19 read, the
    // input is moved on to frame 30.
    if (position_ < skippedEnd) SeekInput(skippedEnd);
    return done;
}

}  // namespace nwsinger2
