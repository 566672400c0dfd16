#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/document/Score.h"
#include "app/document/ScoreForMusicalSymbol.h"
#include "app/document/ScoreForNWScore.h"
#include "app/document/fuzz/ScoreChecks.h"
#include "engine/api/NWScore.h"

// Any replay of an engine score (what an imported file holds) into a score, whole
// or its song-wide marks only: every call stores or refuses (a whole import takes
// every mark, brought into range or left out), the tracks keep only
// events they accept, in clock order, and what was stored writes back to the
// engine's score.

namespace cantelo {

namespace {

constexpr int kMostCalls = 200;
constexpr int kMostLyricBytes = 16;
constexpr int kImportedMark = 0;
constexpr int kRefused = 5;

// A replay's calls 0 to 4 are marks.
constexpr int kLastMarkCall = 4;

int Replay(FuzzedDataProvider& input, nwsinger2::INWScore& adapter, int call) {
    switch (call) {
        case 0: return adapter.AddKeyMark(ConsumeBiased<uint64_t>(input, 0, 2), ConsumeBiased<int32_t>(input, -20, 20));
        case 1:
            return adapter.AddBeatMark(ConsumeBiased<uint64_t>(input, 0, 100), ConsumeBiased<uint64_t>(input, 0, 64));
        case 2: return adapter.AddTempoMark(input.ConsumeFloatingPointInRange(-10.0, 500.0));
        case 3: return adapter.AddDynamicsMark(ConsumeBiased<uint64_t>(input, 0, 12));
        case 4: return adapter.AddWedgeMark(ConsumeBiased<uint64_t>(input, 0, 4));
        case 5: {
            const uint64_t duration = ConsumeBiased<uint64_t>(input, 0, 4000);
            const std::string lyric = input.ConsumeRandomLengthString(kMostLyricBytes);
            const uint64_t noteNumber = ConsumeBiased<uint64_t>(input, 0, 140);
            const bool accent = input.ConsumeBool();
            const bool staccato = input.ConsumeBool();
            const uint64_t tie = ConsumeBiased<uint64_t>(input, 0, 3);
            const uint64_t slur = ConsumeBiased<uint64_t>(input, 0, 3);
            const uint64_t syllabic = ConsumeBiased<uint64_t>(input, 0, 4);
            const bool breath = input.ConsumeBool();
            const uint64_t language = ConsumeBiased<uint64_t>(input, 0, 8);
            return adapter.AddNote(duration, lyric, noteNumber, accent, staccato, tie, slur, syllabic, breath,
                                   language);
        }
        default: return adapter.AddRest(ConsumeBiased<uint64_t>(input, 0, 4000));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool marksOnly = input.ConsumeIntegralInRange(0, 3) == 0;
    const int defaultLanguage = input.ConsumeIntegralInRange(1, 7);
    const bool skipTempo = input.ConsumeBool();
    const bool skipBeatAndKey = input.ConsumeBool();
    Score score(nullptr, nullptr, nullptr);
    {
        std::unique_ptr<nwsinger2::INWScore> adapter;
        if (marksOnly)
            adapter = std::make_unique<Score::ScoreForMusicalSymbol>(score, nullptr);
        else
            adapter =
                std::make_unique<Score::ScoreForNWScore>(score, nullptr, defaultLanguage, skipTempo, skipBeatAndKey);
        for (int call = 0; call < kMostCalls && input.remaining_bytes() > 0; ++call) {
            const int kind = input.ConsumeIntegralInRange(0, 6);
            const int result = Replay(input, *adapter, kind);
            if (result != kImportedMark && result != kRefused) __builtin_trap();
            // An import never stops at a mark: it is brought into range or left out.
            if (!marksOnly && kind <= kLastMarkCall && result != kImportedMark) __builtin_trap();
        }
    }
    if (!ScoreIsSound(score)) __builtin_trap();
    nwsinger2::NWScore engineScore;
    if (!score.WriteToEngineScore(engineScore, {}, false, false)) __builtin_trap();
    return 0;
}

}  // namespace cantelo
