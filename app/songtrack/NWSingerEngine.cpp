/*
 * Passes a track's calls on to the engine's singer, turning what some of them throw into result
 * codes, and adds two things of its own. Playback blocks reuse prepared conditions instead of
 * making one each. The engine's own timing is kept from one LastDefaultTimingChange to the next,
 * so that the stretch that changed can be told and then read with ReadDefaultTiming. Calls that
 * may alter the timing mark the kept list as out of date first, and only another told change makes
 * it readable again.
 */
#include "app/songtrack/NWSingerEngine.h"

#include <algorithm>

#include "app/songedits/SameBitRuns.h"
#include "app/songedits/SongTrackCurves.h"
#include "engine/api/NWParameterChange.h"

namespace cantelo {

int NWSingerEngine::Initialize(nwsinger2::NWNeuralVoice& voice) {
    LeaveTimingReadBehind();
    // GetGlobalParameter answers from this array, so a new voice must start it at 0.
    globalValues.fill(0.0);
    return singer.Initialize(&voice, nullptr);
}

int NWSingerEngine::Finalize() {
    LeaveTimingReadBehind();
    return singer.Finalize();
}

int NWSingerEngine::SetAnalyzedScore(nwsinger2::NWAnalyzedScore& score) {
    LeaveTimingReadBehind();
    try {
        return singer.SetAnalyzedScore(score);
    } catch (...) {
        return 1;
    }
}

int NWSingerEngine::MakeLabel(nwsinger2::NWAnalyzedScore& score) {
    try {
        return singer.MakeLabel(score);
    } catch (...) {
        return 1;
    }
}

int NWSingerEngine::SetSamplingFrequency(uint64_t hz) {
    LeaveTimingReadBehind();
    return singer.SetSamplingFrequency(hz);
}

NWSingerEngine::NWSingerEngine() {
    // Set once here and not on waitingBlock, which is why Synthesize picks between the two by
    // nonBlocking.
    liveBlock.condition.SetNonBlocking();
}

int NWSingerEngine::SynthesizeBlock(const SynthesisRequest& request, BlockCondition& reused) {
    bool expected = false;
    // The -1 sends Synthesize on to a condition of its own. The acquire pairs with the release
    // below, so this thread sees the condition as its last user left it.
    if (!reused.inUse.compare_exchange_strong(expected, true, std::memory_order_acquire)) return -1;
    int code = 1;
    try {
        reused.condition.SetBeginTime(request.beginSeconds);
        reused.condition.SetEndTime(request.endSeconds);
        reused.condition.SetWaveformBuffer(request.buffer);
        code = singer.Synthesize(reused.condition, false);
    } catch (...) {
        code = 1;
    }
    reused.inUse.store(false, std::memory_order_release);
    return code;
}

int NWSingerEngine::Synthesize(const SynthesisRequest& request, bool async) {
    // A reused condition has only its begin, end and buffer set anew, so a request with a file, a
    // notifier or an open end (endSeconds -1, say) must not use it. Nor may a queued one, which
    // could still need the condition after it is given back.
    const bool block = !async && request.buffer != nullptr && request.endSeconds >= 0.0 && request.outputFile.empty() &&
                       request.notifier == nullptr;
    if (block) {
        const int code = SynthesizeBlock(request, request.nonBlocking ? liveBlock : waitingBlock);
        if (code >= 0) return code;
    }
    try {
        nwsinger2::NWSynthCondition condition;
        condition.SetBeginTime(request.beginSeconds);
        if (request.endSeconds >= 0.0) condition.SetEndTime(request.endSeconds);
        if (request.buffer != nullptr) condition.SetWaveformBuffer(request.buffer);
        if (request.nonBlocking) condition.SetNonBlocking();
        if (!request.outputFile.empty()) condition.SetOutputFile(request.outputFile, request.outputFormat);
        if (request.notifier != nullptr) condition.SetNotifier(request.notifier);
        return singer.Synthesize(condition, async);
    } catch (...) {
        return 1;
    }
}

int NWSingerEngine::Stop() {
    return singer.Stop();
}

int NWSingerEngine::SetGlobalParameter(GlobalKind kind, double value) {
    LeaveTimingReadBehind();
    // Stays the answer for a kind outside the enum, and nothing is then stored.
    int code = 5;
    switch (kind) {
        case Tune: code = singer.SetGlobalTune(value); break;
        case VibratoAmplitude: code = singer.SetGlobalVibratoAmplitude(value); break;
        case VibratoFrequency: code = singer.SetGlobalVibratoFrequency(value); break;
        case Alpha:
            // Clamped before both the call and the store, so a value of 1.4 is sent, and later
            // reported, as 1.0.
            value = std::clamp(value, -1.0, 1.0);
            code = singer.SetGlobalAlpha(value);
            break;
        case Husky: code = singer.SetGlobalHusky(value); break;
    }
    if (code == 0) globalValues[static_cast<size_t>(kind)] = value;
    return code;
}

double NWSingerEngine::GetGlobalParameter(GlobalKind kind) {
    return kind >= Tune && kind <= Husky ? globalValues[static_cast<size_t>(kind)] : 0.0;
}

int NWSingerEngine::SetVocoderLogF0Shift(double shift) {
    LeaveTimingReadBehind();
    return singer.SetVocoderLogF0Shift(shift);
}

int NWSingerEngine::SetGlobalInterpolationRatio(const std::vector<double>& ratios) {
    LeaveTimingReadBehind();
    return singer.SetGlobalInterpolationRatio(ratios, false);
}

int NWSingerEngine::GetGlobalInterpolationRatio(std::vector<double>& ratios) {
    return singer.GetGlobalInterpolationRatio(ratios, false);
}

int NWSingerEngine::SetParameter(uint64_t kind, const std::vector<double>& values) {
    LeaveTimingReadBehind();
    // Set whatever the singer answers, while only an unset that succeeds clears it: in doubt, no
    // change of the engine's own timing is told.
    if (kind == SongTrackCurves::kTimingKind) userTimingSet = true;
    return singer.SetParameter(kind, values);
}

int NWSingerEngine::GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool option) {
    return singer.GetParameter(kind, out, begin, end, option);
}

int NWSingerEngine::UnsetParameter(uint64_t kind) {
    LeaveTimingReadBehind();
    const int code = singer.UnsetParameter(kind);
    if (code == 0 && kind == SongTrackCurves::kTimingKind) userTimingSet = false;
    return code;
}

bool NWSingerEngine::LastDefaultTimingChange(DefaultTimingChange& change) {
    change = {};
    LeaveTimingReadBehind();
    if (userTimingSet) return false;
    nwsinger2::NWParameterChange told;
    timingReadAfter.clear();
    if (singer.GetParameterChange(SongTrackCurves::kTimingKind, timingReadAfter, told) != 0) {
        // With number 0 the next call trusts no told span: it compares whole lists and answers
        // false.
        timingReadNumber = 0;
        return false;
    }
    const size_t before = timingRead.size();
    // The singer compares with the list its last such read gave, which is the one
    // held here as long as that read was numbered.
    const bool spanTold = told.known && timingReadNumber != 0 && told.first <= before &&
                          told.before <= before - told.first && told.after == timingReadAfter.size();
    if (spanTold) {
        change.first = told.first;
        change.before = told.before;
        change.after = told.after;
        const auto at = timingRead.begin() + static_cast<std::ptrdiff_t>(told.first);
        // Makes room before the copy. With 10 values, first 3, before 2 and after 4, two zeros go
        // in at index 5, then the copy fills 3 to 6 and the list holds 12.
        if (told.after > told.before)
            timingRead.insert(at + static_cast<std::ptrdiff_t>(told.before), told.after - told.before, 0.0);
        else
            timingRead.erase(at + static_cast<std::ptrdiff_t>(told.after),
                             at + static_cast<std::ptrdiff_t>(told.before));
        std::copy(timingReadAfter.begin(), timingReadAfter.end(),
                  timingRead.begin() + static_cast<std::ptrdiff_t>(told.first));
    } else {
        // A known span that does not fit the kept list left only a stretch in timingReadAfter, so
        // the whole list is read over it.
        if (told.known && GetParameter(SongTrackCurves::kTimingKind, timingReadAfter, SongTrackCurves::kNone,
                                       SongTrackCurves::kNone, true) != 0) {
            timingReadNumber = 0;
            return false;
        }
        // The values the two lists share at either end, the end's not reaching into the start's.
        const size_t after = timingReadAfter.size();
        const size_t first = SameBitRuns::AtStart(timingRead.data(), timingReadAfter.data(), std::min(before, after));
        // The cap keeps the counts below from wrapping. From 1 2 2 3 to 1 2 3, the start shares
        // two values and the end may then share only one, giving before 1 and after 0. Uncapped,
        // the end would share two and after would fall below zero.
        const size_t last = SameBitRuns::AtEnd(timingRead.data() + before, timingReadAfter.data() + after,
                                               std::min(before, after) - first);
        change.first = first;
        change.before = before - first - last;
        change.after = after - first - last;
        timingRead.swap(timingReadAfter);
    }
    // 0 on the first read or after a failed one: the answer is then false, though the new number
    // is still given.
    change.since = timingReadNumber;
    change.now = NewTimingListNumber();
    timingReadNumber = change.now;
    // Raised last, once the list is complete, since ReadDefaultTiming goes by this flag.
    timingReadCurrent.store(true);
    return change.since != 0;
}

bool NWSingerEngine::ReadDefaultTiming(size_t first, size_t count, double* out) {
    // Written as a subtraction so that a huge count cannot overflow a sum. A count of 0 at the
    // very end passes.
    if (!timingReadCurrent.load() || first > timingRead.size() || count > timingRead.size() - first) return false;
    std::copy_n(timingRead.begin() + static_cast<std::ptrdiff_t>(first), count, out);
    return true;
}

}  // namespace cantelo
