/*
 * Runs the open, read, seek and close cycle of a synthesizer on top of its graph. Open needs a
 * label and a constructed output; Read, Seek and GetPosition then work on the output node, and
 * Close drops the label before closing the parts. ReleaseCache, Open and a seek back to the start
 * stop the generators first, because workers fill the caches being emptied. A missing label or
 * output is reported as a SynthesizerException, while optional parts such as the filter are
 * skipped when null.
 */
#include "engine/graph/DnnSynthesizer.h"

#include <stdexcept>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/vocoder/ExcitationGenerator.h"
#include "engine/vocoder/Vocoder.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/NeuralVocoder.h"

namespace nwsinger2 {

namespace {

// Called from the initializer list, so a null voice throws before its state count is read; a check
// in the constructor body would come too late.
uint64_t StatesOf(const DnnVoice* voice) {
    if (voice == nullptr) throw std::invalid_argument("DnnSynthesizer::DnnSynthesizer() Voice is null.");
    return voice->GetNumStates();
}

// A vocoder of type 0 counts as none, just like a null pointer.
bool HasNeuralVocoder(const NeuralVocoder* vocoder) {
    return vocoder != nullptr && vocoder->GetType() != 0;
}

}  // namespace

DnnSynthesizer::DnnSynthesizer(const DnnVoice* voice, const HmmVoiceSetManager* hmmVoices, NeuralVocoder* neuralVocoder,
                               const LabelAnalyzer* analyzer)
    : voice_(voice),
      hmmVoices_(hmmVoices),
      neuralVocoder_(neuralVocoder),
      analyzer_(analyzer),
      pdfSequence_(&labelHolder_, StatesOf(voice)) {
    styleRatio_.SetRatios({1.0});
    emotionRatio_.SetRatios({1.0});
}

DnnSynthesizer::~DnnSynthesizer() {
    Reset();
}

void DnnSynthesizer::RequestStopGeneration() {
    graph_.RequestStopGeneration();
}

void DnnSynthesizer::HoldGeneration(bool held) {
    graph_.HoldGeneration(held);
}

void DnnSynthesizer::StopGeneration() {
    graph_.StopGeneration();
}

// Releases the given stage and all later ones. Two stages also empty caches of the timing
// generator, after the graph's own: starting at 2 drops the timing cache but leaves the generation
// cache, and starting at 3 leaves both.
void DnnSynthesizer::ReleaseStagesFrom(uint32_t first) {
    // Only a label change keeps generation it left as it was.
    if (first <= 1 && timingGenerator_ != nullptr && !changingLabel_)
        timingGenerator_->KeepGenerationOutside(0, IDualTimingGenerator::kChangedToTheEnd);
    for (uint32_t stage = first; stage < kReleaseStageCount; ++stage) {
        graph_.ReleaseStage(stage);
        if (timingGenerator_ == nullptr) continue;
        if (stage == 1) timingGenerator_->ReleaseGenerationCache();
        if (stage == 2) timingGenerator_->ReleaseTimingCache();
    }
}

void DnnSynthesizer::ReleaseCache() {
    StopGeneration();
    ReleaseFromStage0();
}

// Opening releases the timing and generation caches, which workers still
// running ahead of an earlier read would be filling: stop them first.
bool DnnSynthesizer::Open() {
    if (labelHolder_.GetLabel() == nullptr) throw SynthesizerException("DnnSynthesizer::Open() Label is not set.");
    if (output_ == nullptr) throw SynthesizerException("DnnSynthesizer::Open() Not constructed.");
    StopGeneration();
    readsSinceSeek_.store(0, std::memory_order_relaxed);
    if (!pdfSequence_.Open()) return false;
    if (timingGenerator_ != nullptr) {
        const bool opened = timingGenerator_->Open();
        // Nothing lies outside a range from 0 to the end, so no earlier generation is kept. This
        // comes before the result is checked and so also happens when opening failed.
        timingGenerator_->KeepGenerationOutside(0, IDualTimingGenerator::kChangedToTheEnd);
        if (!opened) return false;
    }
    return output_->Open();
}

void DnnSynthesizer::Close() {
    // Goes first so that workers are stopped and caches released while the parts are still open;
    // it also runs when no output was ever constructed.
    ClearLabel();
    if (output_ == nullptr) return;
    output_->Close();
    if (timingGenerator_ != nullptr) timingGenerator_->Close();
    pdfSequence_.Close();
}

void DnnSynthesizer::ClearLabel() {
    ReleaseCache();
    ClearLabelState();
}

void DnnSynthesizer::ClearLabelState() {
    if (timingRatio_ != nullptr) timingRatio_->ClearOverrideTable();
    if (acousticRatio_ != nullptr) acousticRatio_->ClearOverrideTable();
    label_.Clear();
    // From here on Open, Seek, Read and GetPosition throw until a new label is set.
    labelHolder_.SetLabel(nullptr);
}

uint64_t DnnSynthesizer::ReadPartOfFrameWithGivenExcitation(uint64_t frame, uint64_t offset, uint64_t count,
                                                            double* samples) {
    if (vocoder_ == nullptr) throw SynthesizerException("DnnSynthesizer::Read() Not opened.");
    return vocoder_->ReadPartOfFrameWithGivenExcitation(frame, offset, count, voice_->GetFramePeriod(), samples);
}

bool DnnSynthesizer::SetBlockingRead(bool blocking) {
    // The result tells whether the wish is met: without a prefetcher a blocking read is granted
    // with true and a non-blocking one refused with false.
    if (lastPrefetcher_ == nullptr) return blocking;
    // A reader that waits for its frames may stop after a few: the workers
    // run ahead of it only as far as it has read since its last seek. One
    // that takes what is ready needs the whole horizon at once.
    for (ParameterPrefetcher<double>* prefetcher : prefetchers_) prefetcher->SetHorizonGrowsWithReads(blocking);
    lastPrefetcher_->SetBlockingRead(blocking);
    return true;
}

uint64_t DnnSynthesizer::GetFramePeriod() {
    if (output_ == nullptr) throw SynthesizerException("DnnSynthesizer::GetFramePeriod() Not constructed.");
    // The neural vocoder's model takes precedence over the voice. GetSamplingFrequency chooses the
    // same way, so period and frequency come from the same source.
    if (HasNeuralVocoder(neuralVocoder_)) return neuralVocoder_->GetModel().GetFramePeriod();
    return voice_->GetFramePeriod();
}

uint64_t DnnSynthesizer::GetSamplingFrequency() {
    if (output_ == nullptr) throw SynthesizerException("DnnSynthesizer::GetSamplingFrequency() Not constructed.");
    if (HasNeuralVocoder(neuralVocoder_)) return neuralVocoder_->GetModel().GetSamplingFrequency();
    return voice_->GetSamplingFrequency();
}

// The caller passes both messages so that the exception names the public method that was called.
DnnSynthesizer::Node* DnnSynthesizer::RequireOpenedOutput(const char* notInitialized, const char* notOpened) {
    if (output_ == nullptr) throw SynthesizerException(notInitialized);
    if (labelHolder_.GetLabel() == nullptr) throw SynthesizerException(notOpened);
    return output_;
}

int64_t DnnSynthesizer::Seek(int32_t offset, int32_t origin) {
    Node* output = RequireOpenedOutput("DnnSynthesizer::Seek() Not initialized.", "DnnSynthesizer::Seek() Not opened.");
    const uint64_t current = output->GetPosition();
    // Worked out ahead of the move because the resets below must come before it; the output node
    // then seeks by itself from the same offset and origin.
    const uint64_t target = CalculateSeekPosition(current, offset, origin);
    // A seek that lands where it started keeps the count.
    if (target != current) readsSinceSeek_.store(0, std::memory_order_relaxed);
    // Going from 40 to 0 resets the sound state; going from 40 to 10, or staying at 0, does not.
    if (current != 0 && target == 0) {
        // Back to the start: the filter and the excitation forget the
        // samples they were in the middle of.
        StopGeneration();
        ReleaseFromStage6();
        if (vocoderFilter_ != nullptr) vocoderFilter_->Reset();
        if (excitation_ != nullptr) excitation_->ResetExcitation();
    }
    return output->Seek(offset, origin);
}

uint64_t DnnSynthesizer::GetPosition() {
    return RequireOpenedOutput("DnnSynthesizer::GetPosition() Not initialized.",
                               "DnnSynthesizer::GetPosition() Not opened.")
        ->GetPosition();
}

uint64_t DnnSynthesizer::Read(uint64_t count, IParameters<double>& out) {
    const uint64_t read =
        RequireOpenedOutput("DnnSynthesizer::Read() Not initielized.", "DnnSynthesizer::Read() Not opened.")
            ->Read(count, out);
    // Counts what was delivered, not what was asked for: a request for 10 that yields 4 adds 4.
    readsSinceSeek_.fetch_add(read, std::memory_order_relaxed);
    return read;
}

bool DnnSynthesizer::IsEnd() {
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
    if (timing == nullptr) throw SynthesizerException("DnnSynthesizer::IsEnd() Not constructed.");
    // The end is where the timing has no filled entry for the current position, not a stored
    // length. GetPosition brings its own checks, so this throws as well when no label is set.
    return !timing->GetTimingInfo(GetPosition()).IsFilled();
}

}  // namespace nwsinger2
