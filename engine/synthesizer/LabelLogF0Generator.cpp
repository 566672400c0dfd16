#include "engine/synthesizer/LabelLogF0Generator.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/NoteName.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

LabelLogF0Generator::LabelLogF0Generator(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
                                         const LabelContextExtractor& noteExtractor)
    : SingleInputNode<double>(source), timing_(timing), extractor_(noteExtractor) {}

void LabelLogF0Generator::KeepLabelReadsOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) {
    kept_.Tell(changedFrom, sameAtEnd, oldSize);
}

double LabelLogF0Generator::NoteLogF0Of(const ILabel& label, uint64_t entry) const {
    const int64_t note = ParseNoteName(extractor_.Extract(label.GetContexts(entry)));
    if (note < 0) return NoValue;
    return std::min(std::max(NoteLogF0(note), kMinimumNoteLogF0), kMaximumNoteLogF0);
}

// An entry's value reads nothing but its contexts, so entries whose contexts
// are those of the label before take its values.
bool LabelLogF0Generator::Open() {
    // Opened again without a close between: what was open is the label before.
    if (opened_) lastNoteLogF0_.swap(noteLogF0_);
    opened_ = false;
    noteLogF0_.clear();
    const ILabel* label = extractor_.IsValid() && input_->Open() ? input_->GetLabel() : nullptr;
    if (label == nullptr) {
        // Nothing read: the label told of next is compared with one whose
        // values were never read, so none may be taken from before it.
        kept_.Forget();
        lastNoteLogF0_.clear();
        return false;
    }
    const uint64_t size = label->GetSize();
    const KeptEntryRange::Span span =
        kept_.TakeInto(lastNoteLogF0_, lastNoteLogF0_.size(), size, 1, NoValue, noteLogF0_);
    for (uint64_t i = span.from; i < span.to; ++i) noteLogF0_[i] = NoteLogF0Of(*label, i);
    opened_ = true;
    return true;
}

void LabelLogF0Generator::Close() {
    input_->Close();
    if (opened_) lastNoteLogF0_.swap(noteLogF0_);
    opened_ = false;
    noteLogF0_.clear();
}

// The value on the line from the last frame of the previous note's phoneme to
// the first frame of the next note's phoneme.
double LabelLogF0Generator::Interpolated(uint64_t frame, const ITimingInfoGetter::TimingInfo& record) const {
    const uint64_t entry = record.phonemeIndex;
    uint64_t head = frame - std::min<uint64_t>(record.frameInPhoneme, frame);
    uint64_t tail = head + record.phonemeLength;
    double before = NoValue;
    for (uint64_t j = entry; j-- > 0;) {
        if (noteLogF0_[j] != NoValue) {
            before = noteLogF0_[j];
            break;
        }
        if (head == 0) break;
        head -= std::min<uint64_t>(timing_->GetTimingInfo(head - 1).phonemeLength, head);
    }
    double after = NoValue;
    for (uint64_t j = entry + 1; j < noteLogF0_.size(); ++j) {
        if (noteLogF0_[j] != NoValue) {
            after = noteLogF0_[j];
            break;
        }
        tail += timing_->GetTimingInfo(tail).phonemeLength;
    }
    if (before == NoValue) return after;
    if (after == NoValue) return before;
    return before + static_cast<double>(frame - head + 1) * (after - before) / static_cast<double>(tail - head + 1);
}

uint64_t LabelLogF0Generator::Read(uint64_t count, IParameters<double>& out) {
    if (input_->GetLabel() == nullptr) throw SynthesizerException("LabelLogF0Generator::Read() Label is nullptr.");
    const uint64_t start = input_->GetPosition();
    const uint64_t n = input_->Read(count, out);
    if (n == 0) return 0;
    if (column_ >= out.GetDimension()) {
        throw SynthesizerException("LabelLogF0Generator::Read() Dimension of parameters is wrong.");
    }
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t frame = start + i;
        const ITimingInfoGetter::TimingInfo record = timing_->GetTimingInfo(frame);
        double value = NoValue;
        if (record.phonemeIndex < noteLogF0_.size()) {
            value = noteLogF0_[record.phonemeIndex];
            if (value == NoValue && interpolate_) value = Interpolated(frame, record);
        }
        out.GetVector(i)[column_] = value;
    }
    return n;
}

}  // namespace nwsinger2
