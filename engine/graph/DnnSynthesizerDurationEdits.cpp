/*
 * Reads and writes the user's values per phoneme and per state: emotion ratios, phoneme timing,
 * and log F0 and C0 of each state. Timing is held in frames by the timing generator and converted
 * from and to seconds here, while state values go through the overwriter of the per-state
 * parameter. A write stops generation before it releases the stages that depend on the value and
 * stores it, so that no worker computes from half-changed data. Setting and unsetting share one
 * path, where a null pointer means unset.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/graph/FrameIndex.h"
#include "engine/graph/SynthesizerParameterTypes.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleManager.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

constexpr uint32_t kTimingRatioStage = 1;
constexpr const char* kStateParameters = "STATE_STATE_PARAM";
// The end frame the timing decides itself.
constexpr uint64_t kNoDuration = std::numeric_limits<uint64_t>::max();

// The column of the per-state values a type addresses: log F0 in 0, C0 in 1.
bool StateColumnOf(uint32_t type, uint64_t& column) {
    if (type == synthesizer_parameter::kLogF0)
        column = 0;
    else if (type == synthesizer_parameter::kC0)
        column = 1;
    else
        return false;
    return true;
}

// Groups of codeCount values are either all given or all UnspecifiedValue; a
// trailing partial group is all UnspecifiedValue.
bool HasWholeGroups(const std::vector<double>& values, uint64_t codeCount) {
    // With one code or none, a group cannot be partly given.
    if (codeCount <= 1) return true;
    for (uint64_t begin = 0; begin < values.size(); begin += codeCount) {
        const uint64_t end = std::min<uint64_t>(begin + codeCount, values.size());
        const auto first = values.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto last = values.begin() + static_cast<std::ptrdiff_t>(end);
        // For three codes, 0.2, 0.8, 0 passes and 0.2 followed by two UnspecifiedValue fails. Of
        // five values, the last two must both be UnspecifiedValue.
        const auto unspecified = std::count(first, last, UnspecifiedValue);
        if (end - begin < codeCount && unspecified != static_cast<std::ptrdiff_t>(end - begin)) return false;
        if (unspecified != 0 && unspecified != static_cast<std::ptrdiff_t>(end - begin)) return false;
    }
    return true;
}

}  // namespace

bool DnnSynthesizer::GetPhonemeParameter(uint32_t type, std::vector<double>& out) {
    if (type != synthesizer_parameter::kEmotionRatios || timingRatio_ == nullptr) return false;
    const uint64_t phonemes = label_.GetSize();
    const uint64_t ratios = timingRatio_->GetNumRatios();
    // The ratios of one phoneme lie together: with 4 phonemes of 2 ratios, phoneme 3 starts at
    // index 6 of 8.
    out.resize(phonemes * ratios);
    for (uint64_t i = 0; i < phonemes; ++i) {
        if (!timingRatio_->GetRatios(i, out.data() + i * ratios)) return false;
    }
    return true;
}

bool DnnSynthesizer::SetPhonemeParameter(uint32_t type, const std::vector<double>& values) {
    if (type != synthesizer_parameter::kEmotionRatios) return false;
    return SetInterpolationRatioTable(timingRatio_.get(), &values, kTimingRatioStage);
}

bool DnnSynthesizer::UnsetPhonemeParameter(uint32_t type) {
    if (type != synthesizer_parameter::kEmotionRatios) return false;
    return SetInterpolationRatioTable(timingRatio_.get(), nullptr, kTimingRatioStage);
}

bool DnnSynthesizer::SetInterpolationRatioTable(InterpolationRatio* ratio, const std::vector<double>* values,
                                                uint32_t releaseStage) {
    if (ratio == nullptr) return false;
    // Unsetting is the same as setting an empty table, which also passes the group check.
    static const std::vector<double> kNone;
    const std::vector<double>& table = values != nullptr ? *values : kNone;
    if (!HasWholeGroups(table, voice_->GetNumEmotionCodes())) return false;
    // An equal table leaves generation running and the cached frames in place.
    if (ratio->Differs(table)) {
        StopGeneration();
        ReleaseStagesFrom(releaseStage);
        ratio->SetOverrideTable(table);
    }
    return true;
}

bool DnnSynthesizer::GetDurationParameter(uint32_t type, std::vector<double>& out) {
    if (type == synthesizer_parameter::kPhonemeDurations) {
        if (timingGenerator_ == nullptr || voice_->GetSamplingFrequency() == 0) return false;
        // Generation is halted before the timing is read, as in the other timing accesses here.
        StopGeneration();
        if (!timingGenerator_->GetTimingParameters(durationScratch_)) return false;
        // A period of 240 at 48000 gives 0.005 seconds per frame, so frame 300 reads as 1.5
        // seconds.
        const double secondsPerFrame = GetDurationSecondsPerFrame();
        out.resize(durationScratch_.size());
        for (size_t i = 0; i < durationScratch_.size(); ++i) {
            out[i] = static_cast<double>(durationScratch_[i]) * secondsPerFrame;
        }
        return true;
    }
    uint64_t column = 0;
    if (!StateColumnOf(type, column) || FindParameter(kStateParameters) == nullptr) return false;
    const DnnModel* ffnn = voice_->GetModuleManager().GetModel(DnnModuleKind::FFNN, 0);
    const uint64_t width = ffnn != nullptr ? ffnn->GetOutputDimensions() : 0;
    // One value per state of each label: 5 states and 4 labels give 20.
    const uint64_t count = voice_->GetNumStates() * label_.GetSize();
    out.resize(count);
    // The container picks a single column out of rows as wide as the FFNN output, so out holds
    // only the requested kind of value.
    ParameterContainer container(&out, column, 1, count);
    uint64_t arrived = 0;
    if (!GetFrameParameters(kStateParameters, 0, count, width, true, container, arrived)) return false;
    // Fewer values than asked for count as failure, even if the read itself succeeded.
    return arrived == count;
}

double DnnSynthesizer::GetDurationSecondsPerFrame() const {
    // Callers check for a sampling frequency of 0 before they divide by it here.
    return static_cast<double>(voice_->GetFramePeriod()) / static_cast<double>(voice_->GetSamplingFrequency());
}

bool DnnSynthesizer::GetDurationParameterChange(uint32_t type, DurationListChange& change, std::vector<double>& out) {
    change = {};
    if (type != synthesizer_parameter::kPhonemeDurations) return GetDurationParameter(type, out);
    // A read that fails, throws or copies leaves the next one whole.
    struct ForgottenUnlessRead {
        LastReadDurations& durations;
        bool read = false;
        ~ForgottenUnlessRead() {
            if (!read) durations.Forget();
        }
    } held{readDurations_};
    if (timingGenerator_ == nullptr || voice_->GetSamplingFrequency() == 0) return false;
    StopGeneration();
    const uint64_t* frames = nullptr;
    uint64_t count = 0;
    // Without a direct view the values are copied in full; read stays false, so the next call
    // cannot report a change against stale durations.
    if (!timingGenerator_->ViewTimingParameters(frames, count)) return GetDurationParameter(type, out);
    readDurations_.Read(frames, count, GetDurationSecondsPerFrame(), change, out);
    // Set only after Read has returned, so that an exception inside it still forgets the
    // durations.
    held.read = true;
    return true;
}

bool DnnSynthesizer::SetDurationParameter(uint32_t type, const std::vector<double>& values) {
    return SetDurationValues(type, &values);
}

bool DnnSynthesizer::UnsetDurationParameter(uint32_t type) {
    return SetDurationValues(type, nullptr);
}

bool DnnSynthesizer::SetDurationValues(uint32_t type, const std::vector<double>* values) {
    if (type == synthesizer_parameter::kPhonemeDurations) {
        if (timingGenerator_ == nullptr) return false;
        StopGeneration();
        ReleaseFromStage2();
        if (values == nullptr) {
            timingGenerator_->ClearTimingParameters();
            return true;
        }
        const double fps = GetFramesPerSecond();
        durationScratch_.resize(values->size());
        for (size_t i = 0; i < values->size(); ++i) {
            const double seconds = (*values)[i];
            // NoValue and NaN have no frame index and reject the whole list; UnspecifiedValue
            // hands that entry back to the timing.
            if (seconds == NoValue || std::isnan(seconds)) return false;
            durationScratch_[i] = seconds == UnspecifiedValue ? kNoDuration : SecondsToFrameIndex(seconds, fps);
        }
        // Values that come to the same frames as before count as success without being stored
        // again.
        if (!timingGenerator_->IsTimingParametersChanged(durationScratch_)) return true;
        return timingGenerator_->SetTimingParameters(durationScratch_);
    }
    uint64_t column = 0;
    if (!StateColumnOf(type, column)) return false;
    IParameterOverwriter<double>* overwriter = FindOverwriter(kStateParameters);
    if (overwriter == nullptr) return false;
    // Only the addressed column is compared and replaced, so editing log F0 leaves the C0 edits
    // alone. Unchanged values neither stop generation nor release anything.
    if (overwriter->IsDifferent(column, values)) {
        StopGeneration();
        ReleaseFromStage3();
        overwriter->SetValues(column, values);
    }
    return true;
}

}  // namespace nwsinger2
