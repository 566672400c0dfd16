#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/common/TextFromBytes.h"
#include "app/document/Score.h"
#include "app/document/fuzz/ScoreChecks.h"
#include "engine/api/NWScore.h"

// Any tree a saved song may hold, loaded into a score, then any analysis results
// applied: the tracks keep only events they accept, in clock order; undoing and
// redoing the load give each score back; the score saves as a tree that loads
// back to the same score; and writing it to the engine's score does not fail in
// any other way than a refusal.

namespace cantelo {

namespace {

constexpr int kMostChildren = 6;
constexpr int kMostEvents = 48;
constexpr int kMostProperties = 14;
constexpr int kMostTextBytes = 24;

const juce::Identifier& Pick(FuzzedDataProvider& input, std::initializer_list<const juce::Identifier*> names) {
    const size_t at = input.ConsumeIntegralInRange<size_t>(0, names.size() - 1);
    return **(names.begin() + at);
}

const juce::Identifier kOther{"Other"};

juce::var MakeValue(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0: return ConsumeBiased(input, -2, 4000);
        case 1: return static_cast<juce::int64>(input.ConsumeIntegral<int64_t>());
        case 2: return input.ConsumeFloatingPointInRange(0.0, 500.0);
        case 3: {
            const double special[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                      -1.0e300, 1.0e300, input.ConsumeFloatingPoint<double>()};
            return special[input.ConsumeIntegralInRange<size_t>(0, std::size(special) - 1)];
        }
        case 4: return input.ConsumeBool();
        case 5: {
            // Any bytes, as the reader of saved trees must hand them on.
            return TextFromBytes(input.ConsumeRandomLengthString(kMostTextBytes));
        }
        case 6: return juce::Array<juce::var>{input.ConsumeIntegral<int>(), juce::String("x")};
        default: return {};
    }
}

juce::ValueTree MakeEvent(FuzzedDataProvider& input) {
    using namespace ScoreIds;
    juce::ValueTree event(Pick(input, {&Sound, &Time, &Key, &Dynamics, &Note, &kOther}));
    const int properties = input.ConsumeIntegralInRange(0, kMostProperties);
    for (int i = 0; i < properties && input.remaining_bytes() > 0; ++i) {
        const juce::Identifier& name = Pick(input, {&Clock,    &Duration,     &PitchStep,      &PitchOctave,
                                                    &Lyric,    &Syllabic,     &Accent,         &Staccato,
                                                    &Breath,   &NoteLanguage, &SlurStart,      &SlurStop,
                                                    &DoReMi,   &Phoneme,      &DefaultPhoneme, &PastAnalyzedPhoneme,
                                                    &Value,    &Fifths,       &Mode,           &Beats,
                                                    &BeatType, &Tempo,        &kOther});
        event.setProperty(name, MakeValue(input), nullptr);
    }
    return event;
}

juce::ValueTree MakeSong(FuzzedDataProvider& input) {
    using namespace ScoreIds;
    juce::ValueTree song(input.ConsumeIntegralInRange(0, 15) == 0 ? kOther : Song);
    const int children = input.ConsumeIntegralInRange(0, kMostChildren);
    for (int i = 0; i < children && input.remaining_bytes() > 0; ++i) {
        juce::ValueTree child(Pick(input, {&Tempo, &Beat, &ScoreIds::Score, &kOther}));
        if (input.ConsumeBool()) child.setProperty(PhonemeSeparatedBySyllable, MakeValue(input), nullptr);
        const int events = input.ConsumeIntegralInRange(0, kMostEvents);
        for (int j = 0; j < events && input.remaining_bytes() > 0; ++j) child.appendChild(MakeEvent(input), nullptr);
        song.appendChild(child, nullptr);
    }
    return song;
}

// What an analysis of the notes hands back: phonemes with their positions in note
// and syllable, and languages, the vectors sometimes of unequal length.
void ApplyAnalysis(FuzzedDataProvider& input, Score& score) {
    const size_t count = input.ConsumeIntegralInRange<size_t>(0, kMostEvents);
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote;
    std::vector<uint64_t> inSyllable;
    std::vector<uint64_t> languages;
    const char* const common[] = {"a", "k", "sil", "pau", "br"};
    for (size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        phonemes.push_back(input.ConsumeBool() ? common[input.ConsumeIntegralInRange<size_t>(0, std::size(common) - 1)]
                                               : input.ConsumeRandomLengthString(kMostTextBytes));
        inNote.push_back(ConsumeBiased<uint64_t>(input, 0, 3));
        inSyllable.push_back(ConsumeBiased<uint64_t>(input, 0, 3));
        languages.push_back(ConsumeBiased<uint64_t>(input, 0, 8));
    }
    if (input.ConsumeIntegralInRange(0, 7) == 0 && !languages.empty()) languages.pop_back();
    score.ApplyAnalyzedPhonemes(phonemes, inNote, inSyllable, input.ConsumeBool());
    score.ApplyAnalyzedNoteLanguages(languages, inNote, phonemes, input.ConsumeIntegralInRange(0, 8));
    score.ApplyAnalysis(phonemes, inNote, inSyllable, languages, input.ConsumeIntegralInRange(0, 8),
                        input.ConsumeBool());
    score.ClearPastAnalyzedPhonemes(input.ConsumeBool());
    score.SetDefaultNoteLanguage(input.ConsumeIntegralInRange(0, 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool skipTempo = input.ConsumeBool();
    const bool skipBeatAndKey = input.ConsumeBool();
    const bool halfWidthMarks = input.ConsumeBool();
    const bool lyricOnly = input.ConsumeBool();
    juce::ValueTree song = MakeSong(input);

    Score score(nullptr, nullptr, nullptr);
    const juce::MemoryBlock before = BytesOf(score.CreateSongTree());
    juce::UndoManager undoManager;
    score.LoadFromSong(song, &undoManager, skipTempo, skipBeatAndKey);
    if (!ScoreIsSound(score)) __builtin_trap();
    const juce::MemoryBlock loaded = BytesOf(score.CreateSongTree());
    undoManager.undo();
    if (BytesOf(score.CreateSongTree()) != before) __builtin_trap();
    undoManager.redo();
    if (BytesOf(score.CreateSongTree()) != loaded) __builtin_trap();

    ApplyAnalysis(input, score);
    if (!ScoreIsSound(score)) __builtin_trap();
    score.GetEndClock();

    juce::ValueTree saved = score.CreateSongTree();
    Score reloaded(nullptr, nullptr, nullptr);
    reloaded.LoadFromSong(saved, nullptr, false, false);
    if (BytesOf(reloaded.CreateSongTree()) != BytesOf(saved)) __builtin_trap();

    juce::ValueTree specialSymbols("SpecialSymbol");
    specialSymbols.setProperty(ScoreIds::Accent, juce::Array<juce::var>{"!"}, nullptr);
    nwsinger2::NWScore engineScore;
    score.WriteToEngineScore(engineScore, specialSymbols, halfWidthMarks, lyricOnly);
    score.HasNotePhonemes();
    score.NotePhonemesEndTheirLyrics(specialSymbols, halfWidthMarks);
    return 0;
}

}  // namespace cantelo
