/*
 * Puts one SynthesizerEntity behind the controller's mutex, so that calls from several threads
 * reach it in turn. Most operations take the lock, end the pending job, make one entity call and
 * turn its outcome into a StatusCode. Synthesis either posts a job to the worker or renders in the
 * calling thread, and both ways work on the same entity. The SetLabelLocked pair and the ratio
 * getter take no lock and depend on their callers for exclusion.
 */
#include "engine/controller/ExclusiveSynthesizer.h"

#include <algorithm>
#include <utility>

#include "engine/controller/SynthesisProcess.h"

namespace nwsinger2 {

namespace {

constexpr uint32_t kAlphaId = 3;
constexpr double kLowestAlpha = -1.0;
constexpr double kHighestAlpha = 1.0;

// Only id 3 is limited: 1.7 becomes 1.0 and -3.0 becomes -1.0, while the same values under another
// id pass unchanged.
double LimitAlpha(uint32_t id, double value) {
    return id == kAlphaId ? std::min(std::max(value, kLowestAlpha), kHighestAlpha) : value;
}

// Codes must fit in eight bits; 256 would wrap to 0, which the callers here return for success.
StatusCode ToStatus(int code) {
    return StatusCode(static_cast<uint8_t>(code));
}

}  // namespace

// entity_ is destroyed before the base destructor runs, so the worker has to be joined here, while
// a job can still use it.
ExclusiveSynthesizer::~ExclusiveSynthesizer() {
    Quit();
}

// The lock is taken inside the ladder's body, so an exception releases it on the way out, before
// the ladder turns it into a code. The call itself only reports true or false; for example, a
// label that the entity refuses comes back from SetLabel as InvalidInputError.
template <typename Call>
StatusCode ExclusiveSynthesizer::RunFamilyMember(Call call, const StatusCode& failure) {
    return ToStatus(RunWithFullLadder([&] {
        std::unique_lock<std::mutex> lock(mutex_);
        StopPendingProcess(lock);
        return call() ? 0 : failure.GetCode();
    }));
}

StatusCode ExclusiveSynthesizer::Initialize(ISynthesizerCreator& creator, uint32_t labelKind,
                                            const Configuration& options) {
    return ToStatus(RunWithFullLadder([&] {
        std::unique_lock<std::mutex> lock(mutex_);
        StopPendingProcess(lock);
        const StatusCode status = entity_.Initialize(creator, options);
        if (status != StatusCode::Success) return static_cast<int>(status.GetCode());
        // Reached only after the entity was built; a failed attempt leaves the earlier label kind
        // in place.
        labelKind_ = labelKind;
        return 0;
    }));
}

StatusCode ExclusiveSynthesizer::Finalize() {
    return ToStatus(RunWithFullLadder([&] {
        std::unique_lock<std::mutex> lock(mutex_);
        StopPendingProcess(lock);
        entity_.Finalize();
        labelKind_ = 0;
        return 0;
    }));
}

// No ladder here, so exceptions reach the caller. Stopping the pending job first also empties the
// slot, as StartProcess requires. A synchronous render never enters that slot: it holds the mutex
// to its end, so Stop and IsBusy on other threads wait for it instead of interrupting it.
StatusCode ExclusiveSynthesizer::Synthesize(const ICondition& request, bool async) {
    std::unique_lock<std::mutex> lock(mutex_);
    StopPendingProcess(lock);
    if (async) {
        StartProcess(std::make_unique<SynthesisProcess>(entity_, request, nullptr));
        // Success means only that the job was posted.
        return StatusCode::Success;
    }
    // Declared before the process that points to it, so it is destroyed after it.
    SimpleNotifier notifier;
    SynthesisProcess process(entity_, request, &notifier);
    process.Run();
    return notifier.GetStatus();
}

// Reading a parameter also ends a running asynchronous synthesis, just as a change does.
StatusCode ExclusiveSynthesizer::GetParameterCategory1(uint32_t id, std::vector<double>& out) {
    return RunFamilyMember([&] { return entity_.GetParameterCategory1(id, out); }, StatusCode::UnknownError);
}

StatusCode ExclusiveSynthesizer::GetParameterCategory2(uint32_t id, std::vector<double>& out) {
    return RunFamilyMember([&] { return entity_.GetParameterCategory2(id, out); }, StatusCode::UnknownError);
}

StatusCode ExclusiveSynthesizer::GetParameterCategory2Change(uint32_t id, DurationListChange& change,
                                                             std::vector<double>& out) {
    return RunFamilyMember([&] { return entity_.GetParameterCategory2Change(id, change, out); },
                           StatusCode::UnknownError);
}

StatusCode ExclusiveSynthesizer::GetParameterCategory3(uint32_t id, std::vector<double>& out, double begin, double end,
                                                       bool flag) {
    return RunFamilyMember([&] { return entity_.GetParameterCategory3(id, out, begin, end, flag); },
                           StatusCode::UnknownError);
}

StatusCode ExclusiveSynthesizer::SetParameterCategory1(uint32_t id, const std::vector<double>& values) {
    return RunFamilyMember([&] { return entity_.SetParameterCategory1(id, values); }, StatusCode::InvalidInputError);
}

StatusCode ExclusiveSynthesizer::SetParameterCategory2(uint32_t id, const std::vector<double>& values) {
    return RunFamilyMember([&] { return entity_.SetParameterCategory2(id, values); }, StatusCode::InvalidInputError);
}

StatusCode ExclusiveSynthesizer::SetParameterCategory3(uint32_t id, const std::vector<double>& values) {
    return RunFamilyMember([&] { return entity_.SetParameterCategory3(id, values); }, StatusCode::InvalidInputError);
}

StatusCode ExclusiveSynthesizer::UnsetParameterCategory1(uint32_t id) {
    return RunFamilyMember([&] { return entity_.UnsetParameterCategory1(id); }, StatusCode::UnknownError);
}

StatusCode ExclusiveSynthesizer::UnsetParameterCategory2(uint32_t id) {
    return RunFamilyMember([&] { return entity_.UnsetParameterCategory2(id); }, StatusCode::UnknownError);
}

StatusCode ExclusiveSynthesizer::UnsetParameterCategory3(uint32_t id) {
    return RunFamilyMember([&] { return entity_.UnsetParameterCategory3(id); }, StatusCode::UnknownError);
}

StatusCode ExclusiveSynthesizer::SetGlobalParameter(uint32_t id, double value) {
    // Limited before the entity sees it, so an alpha out of range is set to the nearest bound and
    // is not refused for its size.
    return RunFamilyMember([&] { return entity_.SetGlobalParameter(id, LimitAlpha(id, value)); },
                           StatusCode::InvalidInputError);
}

StatusCode ExclusiveSynthesizer::SetVocoderParameter(uint32_t id, double value) {
    return RunFamilyMember([&] { return entity_.SetVocoderParameter(id, LimitAlpha(id, value)); },
                           StatusCode::InvalidInputError);
}

// A refusal gives UnknownError here, unlike the other setters, which give InvalidInputError.
StatusCode ExclusiveSynthesizer::SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool style) {
    return RunFamilyMember([&] { return entity_.SetGlobalInterpolationRatio(ratios, style); },
                           StatusCode::UnknownError);
}

StatusCode ExclusiveSynthesizer::SetSamplingFrequency(uint64_t hz) {
    return RunFamilyMember([&] { return entity_.SetSamplingFrequency(hz); }, StatusCode::InvalidInputError);
}

StatusCode ExclusiveSynthesizer::SetLabel(const ILabelWithTime& label) {
    return RunFamilyMember([&] { return entity_.SetLabel(label); }, StatusCode::InvalidInputError);
}

// The mutex is not recursive, so a body run by RunLocked must use this and not SetLabel, which
// would lock it a second time. The pending job must have been stopped already.
StatusCode ExclusiveSynthesizer::SetLabelLocked(const ILabelWithTime& label) {
    return ToStatus(
        RunWithFullLadder([&] { return entity_.SetLabel(label) ? 0 : StatusCode::InvalidInputError.GetCode(); }));
}

// The caller should count the label as used up even when the result is a failure.
StatusCode ExclusiveSynthesizer::SetLabelLocked(AnalyzedLabel&& label) {
    return ToStatus(RunWithFullLadder(
        [&] { return entity_.TakeLabel(std::move(label)) ? 0 : StatusCode::InvalidInputError.GetCode(); }));
}

void ExclusiveSynthesizer::UnsetGlobalParameter(uint32_t id) {
    std::unique_lock<std::mutex> lock(mutex_);
    StopPendingProcess(lock);
    entity_.UnsetGlobalParameter(id);
}

StatusCode ExclusiveSynthesizer::GetGlobalInterpolationRatio(std::vector<double>& out, bool style) {
    return ToStatus(RunWithFullLadder([&] {
        // This refers to the entity's own vector, so the ratios must not change until the copy is
        // done. A running synthesis is not stopped.
        const std::vector<double>& ratios = entity_.GetGlobalInterpolationRatio(style);
        if (&ratios != &out) out = ratios;
        return 0;
    }));
}

}  // namespace nwsinger2
