// The track's timing and curves as the engine sees them: default and current timing,
// the curve stores brought to the song's length, and sending both to the engine.
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/songedits/CurveGrid.h"
#include "app/songedits/SongLength.h"
#include "app/songtrack/EngineCallLock.h"
#include "app/songtrack/NWSingerWrapper.h"

namespace cantelo {

using namespace SongTrackCurves;

namespace {

bool IsValidBound(double bound) {
    return bound == kNone || bound >= 0.0;
}

}  // namespace

bool NWSingerWrapper::ReadDefaultDurationParameters() {
    KeepAudioOffEngine();
    ForgetAnalysedLength();
    if (!timings.ReadDefaults()) return false;
    KeepLengthOfEngineDefaults();
    return true;
}

void NWSingerWrapper::GetDurationParameters(std::vector<double>& out, bool defaults) {
    out.clear();
    if (!timings.HasDefaults() && !ReadDefaultDurationParameters()) return;
    timings.Get(out, defaults);
}

const std::vector<double>* NWSingerWrapper::HeldDurationParameters(bool defaults) {
    if (!timings.HasDefaults() && !ReadDefaultDurationParameters()) return nullptr;
    return &timings.Held(defaults);
}

std::shared_ptr<const std::vector<double>> NWSingerWrapper::SharedDurationParameters() {
    if (!timings.HasDefaults() && !ReadDefaultDurationParameters())
        return std::make_shared<const std::vector<double>>();
    return timings.Share();
}

bool NWSingerWrapper::KnowsTimingIsDefaults(const std::vector<double>& defaults, const std::vector<double>& timing,
                                            bool& same) {
    if (!timings.HasDefaults() || &defaults != &timings.GetDefaults() || &timing != &timings.GetCurrent()) return false;
    same = timings.CurrentIsDefaults();
    return true;
}

bool NWSingerWrapper::NumbersDefaultTiming(const std::vector<double>& defaults, TimingListChange& change) {
    return timings.HasDefaults() && &defaults == &timings.GetDefaults() && timings.NumbersDefaults(change);
}

bool NWSingerWrapper::SetDurationParametersFromTree(const std::vector<double>& values) {
    return ApplyDurationParameters(values, false);
}

bool NWSingerWrapper::RestoreDurationParameters(const std::vector<double>& values) {
    return ApplyDurationParameters(values, true);
}

bool NWSingerWrapper::ApplyDurationParameters(const std::vector<double>& values, bool asHeldBefore) {
    const bool told = std::exchange(toldTiming, nullptr) == &values;
    KeepAudioOffEngine();
    ForgetKnownLength();
    if (!timings.HasDefaults()) {
        ReadDefaultDurationParameters();
        if (!timings.HasDefaults()) return false;
    }
    ForgetSentCurves();
    for (const auto& curve : cantelo::CurveKinds)
        if (singer->UnsetParameter(static_cast<uint64_t>(curve.kind)) != 0) return false;

    // A read of the defaults above left the length known; the timing set now keeps track of
    // whether the engine still sings them.
    ForgetKnownLength();
    if (!timings.SetCurrent(values, asHeldBefore, told ? &toldTimingChange : nullptr)) return false;
    KeepLengthOfEngineDefaults();
    return SendFrameParametersToEngine();
}

std::vector<double>* NWSingerWrapper::GetCurveStore(int kind) {
    return curveStores.Find(kind);
}

// An edit changes the curve of the song as it is now.
void NWSingerWrapper::FitCurveStore(int kind) {
    if (curveStores.Held(kind) != nullptr) curveStores.Resize(kind, static_cast<size_t>(std::max(GetFrameCount(), 0)));
}

int NWSingerWrapper::GetFrameCount() {
    double seconds = 0.0;
    if (!AnalysedLength(seconds)) return 0;
    const int count = GetTempoTrack().SecondsToClock(seconds) / kTicksPerCurveStep;
    return static_cast<int>(std::min<int64_t>(count, kMaxCurveElements));
}

void NWSingerWrapper::GetFrameParameters(int kind, std::vector<double>& out, bool fromEngine, int first, int count,
                                         bool option) {
    out.clear();
    if (first < 0 || count < 1) return;
    if (fromEngine) {
        if (GetFreezeState() == FreezeState::kFreezing) return;
        const TempoTrack& tempo = GetTempoTrack();
        const double x = tempo.ClockToSeconds(CurveIndexToTick(first));
        const double y = tempo.ClockToSeconds(CurveIndexToTick(first + count) + 100);
        std::vector<double> frames;
        ReadFrameParameters(kind, frames, true, x, y, option);
        int firstIndex = 0;
        FramesToCurveGrid(tempo, frames, SecondsToFrame(x), out, firstIndex, first);
        if (out.size() > static_cast<size_t>(count)) out.resize(static_cast<size_t>(count));
        return;
    }
    if (curveStores.Held(kind) != nullptr) curveStores.ReadSteps(kind, GetFrameCount(), first, count, out);
}

void NWSingerWrapper::ReadFrameParameters(int kind, std::vector<double>& out, bool fromEngine, double begin, double end,
                                          bool option) {
    out.clear();
    if (!IsValidBound(begin) || !IsValidBound(end)) return;
    if (begin != kNone && end != kNone && !(begin < end)) return;
    if (fromEngine) {
        const int index = IndexOfKind(kind);
        const uint64_t readBackKind =
            static_cast<uint64_t>(index < 0 ? kind : kGeneratedKinds[static_cast<size_t>(index)]);
        const EngineCallLock scopedLock(lock, !singer->IsStagedForCaller());
        singer->GetParameter(readBackKind, out, begin, end, !option);
        return;
    }
    CurveStores::ReadUserFrames(*this, kind, begin, end, out);
}

bool NWSingerWrapper::SendFrameParameterToEngine(int kind) {
    if (curveStores.Held(kind) == nullptr) return false;
    KeepAudioOffEngine();
    // The owner's close of the edit sends every curve as it then stands.
    if (curvesSentAtClose && editDepth > 0 && !closingEdit) return true;
    return SendCurveToEngine(kind, keepsSentCurves && editDepth > 0);
}

bool NWSingerWrapper::SendCurveToEngine(int kind, bool onceInEdit) {
    const std::vector<double>* store = curveStores.Held(kind);
    if (store == nullptr) return false;
    uint64_t unsent = 0;
    uint64_t& sent = onceInEdit ? sentInEdit[static_cast<size_t>(IndexOfKind(kind))] : unsent;
    const uint64_t sentBefore = std::exchange(sent, 0);
    // A curve without values is the engine's own everywhere.
    if (store->empty()) return GetFrameCount() == 0 || singer->UnsetParameter(static_cast<uint64_t>(kind)) == 0;
    std::vector<double> scratch;
    uint64_t making = 0;
    const std::vector<double>& frames = curveStores.WholeUserFrames(*this, kind, scratch, &making);
    if (frames.empty()) return true;
    // The engine took these very frames earlier in the edit, and nothing has changed its
    // curve since: sent again, they would only be copied and compared whole.
    if (making != 0 && making == sentBefore) {
        sent = making;
        return true;
    }
    // Frames of the number the engine took last are those very values: around a timing
    // change the engine's order unsets each curve and sets it again, and the engine that
    // kept them need not copy them back whole.
    uint64_t& held = engineHolds[static_cast<size_t>(IndexOfKind(kind))];
    const uint64_t heldBefore = std::exchange(held, 0);
    const int result = sendsCurveSpans && making != 0
                           ? singer->SetParameterSpan(static_cast<uint64_t>(kind), frames, 0,
                                                      heldBefore == making ? 0 : frames.size(), heldBefore, making)
                           : singer->SetParameter(static_cast<uint64_t>(kind), frames);
    if (result != 0) return false;
    held = sendsCurveSpans ? making : 0;
    sent = making;
    return true;
}

void NWSingerWrapper::ForgetSentCurves() const {
    sentInEdit.fill(0);
}

bool NWSingerWrapper::SendFrameParametersToEngine() {
    for (const auto& curve : cantelo::CurveKinds)
        if (!SendFrameParameterToEngine(curve.kind)) return false;
    return true;
}

bool NWSingerWrapper::SendFrameParametersForPlayback() {
    playbackSending.store(true);
    bool sent = true;
    if (!scoreEditOpen.load())
        for (const auto& curve : cantelo::CurveKinds)
            if (!SendCurveToEngine(curve.kind)) {
                sent = false;
                break;
            }
    playbackSending.store(false);
    return sent;
}

}  // namespace cantelo
