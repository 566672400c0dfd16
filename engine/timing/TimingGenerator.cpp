/*
 * Wires up the timing chain of a song and stands in front of it. Construct links the elements from
 * the label source and the duration streams through the deciders to a manager, and later calls are
 * forwarded to the element that answers them. The raw pointers in aligner_, managerTiming_ and
 * releasers_ point into objects held by the unique_ptr members, so both are set and cleared
 * together. Until Construct succeeds, Open and the frame queries throw, while the setters of the
 * user's end frames report false or do nothing.
 */
#include "engine/timing/TimingGenerator.h"

#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/timing/DurationDecider.h"
#include "engine/timing/ExclusiveTimingManager.h"
#include "engine/timing/NotSpecifiedTimingDecider.h"
#include "engine/timing/TimingAligner.h"
#include "engine/timing/TimingCoreFinder.h"
#include "engine/timing/TimingDecider.h"
#include "engine/timing/TimingManager.h"
#include "engine/timing/TimingOverwriter.h"

namespace nwsinger2 {

TimingGenerator::TimingGenerator(ILabelHolder* labelSource, IInterpolationRatio* ratio, uint64_t statesPerPhoneme,
                                 std::vector<double> speedRatios, IRandomAccessParameter<double>* stateDurations,
                                 IRandomAccessParameter<double>* phonemeDurations,
                                 IRandomAccessParameter<double>* realignment,
                                 IRandomAccessParameter<double>* coreScores)
    : labelSource_(labelSource),
      ratio_(ratio),
      statesPerPhoneme_(statesPerPhoneme),
      speedRatios_(std::move(speedRatios)),
      stateDurations_(stateDurations),
      phonemeDurations_(phonemeDurations),
      realignment_(realignment),
      coreScores_(coreScores) {}

TimingGenerator::~TimingGenerator() {
    Reset();
}

// Takes the chain apart from its reading end, since the later elements hold unowned pointers to
// earlier ones. ReleaseCache comes first because it calls through releasers_, whose targets must
// still exist. On an empty chain nothing happens, so Construct, its failure paths and the
// destructor can share it.
void TimingGenerator::Reset() {
    ReleaseCache();
    releasers_.clear();
    managerTiming_ = nullptr;
    manager_.reset();
    timingDecider_.reset();
    overwriter_.reset();
    aligner_ = nullptr;
    innerDecider_.reset();
    durationDecider_.reset();
    coreFinder_.reset();
}

// The old chain is gone before the inputs are checked, so after any result but Success nothing is
// constructed and Open throws.
StatusCode TimingGenerator::Construct(const TimingChainSettings& settings, bool notSpecified) {
    Reset();
    if (statesPerPhoneme_ == 0 || stateDurations_ == nullptr) return StatusCode::InvalidInputError;

    if (coreScores_ != nullptr) coreFinder_ = std::make_unique<TimingCoreFinder>(coreScores_);

    // Held in a local until its settings are accepted; durationDecider_ is still null on the
    // failure paths.
    auto durationDecider = std::make_unique<DurationDecider>(stateDurations_, ratio_, statesPerPhoneme_,
                                                             settings.allowSkippingState, phonemeDurations_);
    durationDecider->SetSpecifiedLengthIgnored(notSpecified);
    // An empty list means no ratios were given and is skipped, so it does not count as a refusal.
    if (!speedRatios_.empty() && !durationDecider->SetSpeedRatioList(speedRatios_)) {
        Reset();
        return StatusCode::LogicError;
    }
    if (settings.shortenedSilence) durationDecider->EnableShortenedSilence(settings.currentPhonemeExtractor);
    if (settings.maxDurationVariance != TimingChainSettings::kNotSet &&
        !durationDecider->SetMaxDurationVariance(settings.maxDurationVariance)) {
        Reset();
        return StatusCode::LogicError;
    }
    durationDecider_ = std::move(durationDecider);

    // With a core finder, the inner decider and the overwriter take their label from it instead of
    // labelSource_. The cast gives both branches one pointer type.
    ILabelHolder* labelHolder = coreFinder_ != nullptr ? static_cast<ILabelHolder*>(coreFinder_.get()) : labelSource_;
    TimingAligner* aligner = nullptr;
    if (notSpecified) {
        innerDecider_ = std::make_unique<NotSpecifiedTimingDecider>(labelHolder);
    } else {
        // The fewest frames the aligner may leave a phoneme: with 5 states it is 5, one per state,
        // but 1 when states may be skipped.
        const uint64_t minimumFrames = settings.allowSkippingState ? 1 : statesPerPhoneme_;
        auto created = std::make_unique<TimingAligner>(labelHolder, statesPerPhoneme_, minimumFrames, realignment_);
        if (!created->SetMaxDurationRate(settings.maxDurationRate)) {
            Reset();
            return StatusCode::LogicError;
        }
        aligner = created.get();
        aligner_ = aligner;
        innerDecider_ = std::move(created);
        releasers_.push_back(aligner);
    }

    // Sits between the inner decider and the timing decider, so the user's end frames replace the
    // realigned ones before the states between known ends are fitted.
    overwriter_ = std::make_unique<TimingOverwriter>(labelHolder, innerDecider_.get());
    timingDecider_ = std::make_unique<TimingDecider>(durationDecider_.get(), statesPerPhoneme_,
                                                     settings.allowSkippingState, overwriter_.get());
    if (settings.shortenedSilence) timingDecider_->EnableShortenedSilence(settings.currentPhonemeExtractor);
    releasers_.push_back(timingDecider_.get());

    // Zero threads selects the manager that takes no lock. In both branches the concrete pointer
    // is registered as timing source and releaser before the move, because manager_ keeps it only
    // as an ITimingGenerator.
    if (settings.numThreads != 0) {
        auto manager = std::make_unique<ExclusiveTimingManager>(timingDecider_.get(), statesPerPhoneme_);
        managerTiming_ = manager.get();
        releasers_.push_back(manager.get());
        manager_ = std::move(manager);
    } else {
        auto manager = std::make_unique<TimingManager>(timingDecider_.get(), statesPerPhoneme_);
        managerTiming_ = manager.get();
        releasers_.push_back(manager.get());
        manager_ = std::move(manager);
    }
    return StatusCode::Success;
}

// Drops the caches first so that no frames decided before the opening are served. The core finder
// opens ahead of the manager, and its failure ends the opening before the manager is touched.
bool TimingGenerator::Open() {
    ReleaseCache();
    if (manager_ == nullptr) throw SynthesizerException("TimingGenerator::Open() Not constructed.");
    if (coreFinder_ != nullptr && !coreFinder_->Open()) return false;
    return manager_->Open();
}

// Closes in the opposite order to Open: the core finder goes last because the chain takes its
// label from it. Without a constructed chain this does nothing, unlike Open, which throws.
void TimingGenerator::Close() {
    if (manager_ == nullptr) return;
    manager_->Close();
    if (coreFinder_ != nullptr) coreFinder_->Close();
    ReleaseCache();
}

void TimingGenerator::KeepCoreScoresOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) {
    if (coreFinder_ != nullptr) coreFinder_->KeepScoresOutside(changedFrom, sameAtEnd, oldSize);
}

void TimingGenerator::KeepRealignmentUntilTold() {
    if (aligner_ != nullptr) aligner_->KeepDifferencesUntilTold();
}

void TimingGenerator::RealignmentRowsChanged(uint64_t before, uint64_t from) {
    if (aligner_ != nullptr) aligner_->SourceRowsChanged(before, from);
}

void TimingGenerator::ForgetRealignment() {
    if (aligner_ != nullptr) aligner_->ForgetDifferences();
}

// Runs in the order of registration: the aligner if there is one, the timing decider, then the
// manager. The list is empty while nothing is constructed, so Reset and Open may call this at any
// time.
void TimingGenerator::ReleaseCache() {
    for (IParameterCacheReleaser* releaser : releasers_) releaser->ReleaseCache();
}

ITimingInfoGetter::TimingInfo TimingGenerator::GetTimingInfo(uint64_t frame) {
    if (managerTiming_ == nullptr) throw SynthesizerException("TimingGenerator::GetTimingInfo() Not constructed.");
    return managerTiming_->GetTimingInfo(frame);
}

uint64_t TimingGenerator::GetPdfDuration(uint64_t phoneme, uint64_t state) {
    if (managerTiming_ == nullptr) throw SynthesizerException("TimingGenerator::GetPdfDuration() Not constructed.");
    return managerTiming_->GetPdfDuration(phoneme, state);
}

double TimingGenerator::GetSpeedRatio() {
    if (durationDecider_ == nullptr) throw SynthesizerException("TimingGenerator::GetSpeedRatio() Not constructed.");
    return durationDecider_->GetSpeedRatio();
}

// The ratio lives in the duration decider only. The next Construct creates a new decider and
// starts again from speedRatios_, the list given to the constructor; the same holds for
// SetSpeedRatioList.
void TimingGenerator::SetSpeedRatio(double ratio) {
    if (durationDecider_ == nullptr) throw SynthesizerException("TimingGenerator::SetSpeedRatio() Not constructed.");
    durationDecider_->SetSpeedRatio(ratio);
}

bool TimingGenerator::SetSpeedRatioList(const std::vector<double>& list) {
    return durationDecider_ != nullptr && durationDecider_->SetSpeedRatioList(list);
}

bool TimingGenerator::SetExtensionType(int32_t type) {
    return durationDecider_ != nullptr && durationDecider_->SetExtensionType(type);
}

// Failures are thrown, so the result is true whenever the call returns. For 3 phonemes of 5 states
// the list holds 15 end frames, without a leading 0.
bool TimingGenerator::GetTimingParameters(std::vector<uint64_t>& endFrames) {
    if (timingDecider_ == nullptr)
        throw SynthesizerException("TimingGenerator::GetTimingParameters() Not constructed.");
    const ILabel* label = labelSource_->GetLabel();
    if (label == nullptr) throw SynthesizerException("TimingGenerator::GetLabel() Label is nullptr.");
    if (statesPerPhoneme_ == 0)
        throw SynthesizerException("TimingGenerator::GetTimingParameters() Number of PDFs in phoneme is zero.");
    // A label without phonemes has nothing to decide; the caller's list is left untouched.
    if (label->GetSize() == 0) return true;
    if (!timingDecider_->ReadEndFrames(endFrames))
        throw SynthesizerException("TimingGenerator::GetTimingParameters() Failed to read parameters.");
    return true;
}

// The pointer looks into the timing decider's own storage. SetTimingParameters and
// ClearTimingParameters release that cache, so a view taken before them must not be used
// afterwards.
bool TimingGenerator::ViewTimingParameters(const uint64_t*& endFrames, uint64_t& count) {
    if (timingDecider_ == nullptr)
        throw SynthesizerException("TimingGenerator::ViewTimingParameters() Not constructed.");
    const ILabel* label = labelSource_->GetLabel();
    if (label == nullptr) throw SynthesizerException("TimingGenerator::GetLabel() Label is nullptr.");
    if (statesPerPhoneme_ == 0)
        throw SynthesizerException("TimingGenerator::ViewTimingParameters() Number of PDFs in phoneme is zero.");
    if (label->GetSize() == 0) return false;
    if (!timingDecider_->ViewEndFrames(endFrames, count))
        throw SynthesizerException("TimingGenerator::ViewTimingParameters() Failed to read parameters.");
    return true;
}

// The caches go before the list changes, since the frames in them were decided with the old end
// frames pinned. False means only that no chain is constructed; the values themselves are not
// checked here.
bool TimingGenerator::SetTimingParameters(const std::vector<uint64_t>& endFrames) {
    if (overwriter_ == nullptr) return false;
    ReleaseCache();
    if (endFrames.empty()) {
        overwriter_->ClearOverwriteList();
    } else {
        overwriter_->SetOverwriteList(endFrames);
    }
    return true;
}

void TimingGenerator::ClearTimingParameters() {
    if (overwriter_ == nullptr) return;
    ReleaseCache();
    overwriter_->ClearOverwriteList();
}

// Compares the lists entry by entry, length included: a list with all bits set in each entry pins
// nothing, yet differs from an empty one. Without a chain the answer is false.
bool TimingGenerator::IsTimingParametersChanged(const std::vector<uint64_t>& endFrames) {
    return overwriter_ != nullptr && overwriter_->IsOverwriteListDifferent(endFrames);
}

}  // namespace nwsinger2
