#include <utility>

#include "engine/core/SynthesizerException.h"
#include "engine/graph/DnnSynthesizer.h"
#include "engine/graph/LabelTimeInFrames.h"
#include "engine/labels/SameLabel.h"
#include "engine/synthesizer/ILabelReadKeeper.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

LabelTime TimeInFrames(const ILabelWithTime& label, uint64_t i, double fps) {
    return LabelTimeInFrames(
        LabelTime(label.GetBeginTime(i), label.GetEndTime(i), label.GetDuration(i), label.GetAuxiliaryTime(i)), fps);
}

// Holds the graph's generators back from queueing work while it lives.
class HeldGeneration {
public:
    explicit HeldGeneration(DnnSynthesizer& synthesizer) : synthesizer_(synthesizer) {
        synthesizer_.HoldGeneration(true);
    }
    ~HeldGeneration() { synthesizer_.HoldGeneration(false); }
    HeldGeneration(const HeldGeneration&) = delete;
    HeldGeneration& operator=(const HeldGeneration&) = delete;

private:
    DnnSynthesizer& synthesizer_;
};

// Marks the graph's releases as those of a label change while it lives, and
// no longer once it goes, thrown through or not.
class ChangingLabel {
public:
    explicit ChangingLabel(bool& changing) : changing_(changing) { changing_ = true; }
    ~ChangingLabel() { changing_ = false; }
    ChangingLabel(const ChangingLabel&) = delete;
    ChangingLabel& operator=(const ChangingLabel&) = delete;

private:
    bool& changing_;
};

}  // namespace

bool DnnSynthesizer::CanSingLabel(const ILabelWithTime& label, bool* changed) {
    if (output_ == nullptr) throw SynthesizerException("DnnSynthesizer::Open() Not constructed.");
    if (voice_->GetSamplingFrequency() == 0) throw SynthesizerException("DnnSynthesizer::Open() No voice is loaded.");
    if (changed != nullptr) *changed = false;
    if (label.GetSize() == 0) return false;
    if (voice_->GetFramePeriod() == 0) throw SynthesizerException("DnnSynthesizer::Synthesize() Frame period is zero.");
    return true;
}

bool DnnSynthesizer::SetLabel(const ILabelWithTime& label, bool* changed) {
    if (!CanSingLabel(label, changed)) return false;
    const double fps = GetFramesPerSecond();
    AnalyzedLabel inFrames;
    inFrames.Reserve(label.GetSize());
    // An analysed label's contexts never change, so the copy shares them.
    if (const auto* analysed = dynamic_cast<const AnalyzedLabel*>(&label)) {
        for (uint64_t i = 0; i < label.GetSize(); ++i)
            inFrames.AddShared(*analysed, i, label.GetFlag(i), TimeInFrames(label, i, fps));
    } else {
        for (uint64_t i = 0; i < label.GetSize(); ++i)
            inFrames.Add(label.GetContexts(i), label.GetFlag(i), TimeInFrames(label, i, fps));
    }
    return HoldLabel(std::move(inFrames), changed);
}

bool DnnSynthesizer::TakeLabel(AnalyzedLabel&& label, bool* changed) {
    if (!CanSingLabel(label, changed)) return false;
    const double fps = GetFramesPerSecond();
    SetTimesInFrames(label, fps);
    return HoldLabel(std::move(label), changed);
}

bool DnnSynthesizer::HoldLabel(AnalyzedLabel&& inFrames, bool* changed) {
    const LabelComparison comparison = CompareLabels(inFrames, label_);
    if (comparison.same) return true;
    // A new label stops every worker at once, so that their passes end
    // together before the graph closes; the same label again leaves them at
    // their work. Until the graph has closed, a pass still ending cannot
    // start another node's pass again by reading from it.
    const HeldGeneration held(*this);
    RequestStopGeneration();
    // The timing's network keeps what it gave for the entries before the
    // first change and, where the label keeps its size, after the last one,
    // unless the old label had emotions of its own per phoneme (they go with
    // it).
    const bool keep = timingGenerator_ != nullptr && timingRatio_ != nullptr &&
                      timingRatio_->GetOverrideTable().empty() && labelHolder_.GetLabel() != nullptr;
    if (keep) {
        const uint64_t changedTo = comparison.sameContextsAtEnd > 0 ? inFrames.GetSize() - comparison.sameContextsAtEnd
                                                                    : IDualTimingGenerator::kChangedToTheEnd;
        timingGenerator_->KeepGenerationOutside(comparison.firstOtherContexts, changedTo);
    }
    for (ILabelReadKeeper* keeper : labelReadKeepers_)
        keeper->KeepLabelReadsOutside(comparison.firstOtherContexts, comparison.sameContextsAtEnd, label_.GetSize());
    if (timingGenerator_ != nullptr)
        timingGenerator_->KeepLabelReadsOutside(comparison.firstOtherContexts, comparison.sameContextsAtEnd,
                                                label_.GetSize());
    {
        const ChangingLabel changing(changingLabel_);
        Close();
    }
    label_ = std::move(inFrames);
    labelHolder_.SetLabel(&label_);
    if (changed != nullptr) *changed = true;
    return true;
}

double DnnSynthesizer::GetFramesPerSecond() const {
    const uint64_t period = voice_->GetFramePeriod();
    return period == 0 ? 0.0 : static_cast<double>(voice_->GetSamplingFrequency()) / static_cast<double>(period);
}

}  // namespace nwsinger2
