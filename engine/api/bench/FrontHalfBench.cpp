#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/analysis/KeptLabelLines.h"
#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWKeptAnalysis.h"
#include "engine/api/NWPhonemeList.h"
#include "engine/api/NWScore.h"
#include "engine/api/bench/ThreeMinuteSong.h"
#include "engine/api/tests/ForwardingScore.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

// A three-minute Japanese song of 600 notes, from public score to label
// list: analysis (layout, lyric conversion) and label making; and the same
// song cut or repeated to 60 and 30,000 notes, whose cost per note should not
// grow with the length. Also the song with notes that sing phonemes of their
// own, analysed with what the lyrics alone would sing beside it; and edits of
// one lyric analysed one after another, with and without what the song's last
// analysis kept.

namespace {

using nwsinger2::testing::JapanesePackage;
using Options = nwsinger2::ScoreLabelMaker::LabelOutputOptions;

constexpr int kPhrases = nwsinger2::testing::kSongPhrases;
constexpr int kNotesPerPhrase = nwsinger2::testing::kSongNotesPerPhrase;

void WriteSong(nwsinger2::NWScore& score, int phrases = kPhrases) {
    nwsinger2::testing::WriteThreeMinuteSong(score, phrases);
}

void BM_AnalyseAndLabelSong(benchmark::State& state) {
    JapanesePackage package;
    nwsinger2::NWAnalyzer analyzer;
    if (analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0) != 0) state.SkipWithError("no package");
    nwsinger2::NWScore score;
    WriteSong(score);
    nwsinger2::NWAnalyzedScore analysed;
    nwsinger2::SingerLabelMaker maker(1);
    const Options options(false, nwsinger2::ScorePhonemeLabeler::kOverwriteClear, Options::kNoteEnds);
    uint64_t entries = 0;
    for (auto _ : state) {
        if (analyzer.Analyze(score, analysed) != 0) state.SkipWithError("analysis failed");
        nwsinger2::AnalyzedLabel label;
        maker.MakeLabel(analysed.GetAnalyzedScore(), options, label);
        entries = label.GetSize();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["labels"] = static_cast<double>(entries);
}
BENCHMARK(BM_AnalyseAndLabelSong)->Unit(benchmark::kMillisecond);

void BM_AnalyseSong(benchmark::State& state) {
    JapanesePackage package;
    nwsinger2::NWAnalyzer analyzer;
    if (analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0) != 0) state.SkipWithError("no package");
    nwsinger2::NWScore score;
    WriteSong(score);
    nwsinger2::NWAnalyzedScore analysed;
    for (auto _ : state) benchmark::DoNotOptimize(analyzer.Analyze(score, analysed));
}
BENCHMARK(BM_AnalyseSong)->Unit(benchmark::kMillisecond);

// Analysis and labels of songs of 60 to 30,000 notes; "per_note" is the time
// of one note, which stays flat when nothing in the path is quadratic.
void BM_AnalyseAndLabelByLength(benchmark::State& state) {
    JapanesePackage package;
    nwsinger2::NWAnalyzer analyzer;
    if (analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0) != 0) state.SkipWithError("no package");
    const int phrases = static_cast<int>(state.range(0));
    nwsinger2::NWScore score;
    WriteSong(score, phrases);
    nwsinger2::NWAnalyzedScore analysed;
    nwsinger2::SingerLabelMaker maker(1);
    const Options options(false, nwsinger2::ScorePhonemeLabeler::kOverwriteClear, Options::kNoteEnds);
    for (auto _ : state) {
        if (analyzer.Analyze(score, analysed) != 0) state.SkipWithError("analysis failed");
        nwsinger2::AnalyzedLabel label;
        maker.MakeLabel(analysed.GetAnalyzedScore(), options, label);
        benchmark::DoNotOptimize(label.GetSize());
    }
    const double notes = static_cast<double>(phrases * kNotesPerPhrase);
    state.counters["per_note"] =
        benchmark::Counter(notes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyseAndLabelByLength)->Arg(6)->Arg(60)->Arg(600)->Arg(3000)->Unit(benchmark::kMillisecond);

// Analysis alone by song length: the part of the front half whose cost per
// note grows most with the song, as its notes outgrow the caches.
void BM_AnalyseByLength(benchmark::State& state) {
    JapanesePackage package;
    nwsinger2::NWAnalyzer analyzer;
    if (analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0) != 0) state.SkipWithError("no package");
    const int phrases = static_cast<int>(state.range(0));
    nwsinger2::NWScore score;
    WriteSong(score, phrases);
    nwsinger2::NWAnalyzedScore analysed;
    for (auto _ : state) {
        if (analyzer.Analyze(score, analysed) != 0) state.SkipWithError("analysis failed");
    }
    const double notes = static_cast<double>(phrases * kNotesPerPhrase);
    state.counters["per_note"] =
        benchmark::Counter(notes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyseByLength)->Arg(6)->Arg(60)->Arg(600)->Arg(3000)->Unit(benchmark::kMillisecond);

// Copies a score, the fifth note of every every-th phrase (none for 0) with
// phonemes of its own.
class OwnPhonemesScore : public nwsinger2::testing::ForwardingScore {
public:
    OwnPhonemesScore(nwsinger2::INWScore& target, int every) : ForwardingScore(target), every_(every) {}
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        const int phrase = notes_ / kNotesPerPhrase;
        const bool own = every_ > 0 && phrase % every_ == 0 && notes_ % kNotesPerPhrase == 4;
        ++notes_;
        return target_.AddNote(duration, own ? lyric + "[h,o]" : lyric, noteNumber, accent, staccato, tie, slur,
                               syllabic, breath, language);
    }

private:
    int every_;
    int notes_ = 0;
};

// The 600-note song with phonemes of their own every range(0) phrases (none
// for 0): range(1) 0 the plain analysis, 1 with what the lyrics alone would
// sing beside it, 2 the plain analysis and a second one of the lyrics alone.
void BM_AnalyseWithLyricsAlone(benchmark::State& state) {
    JapanesePackage package;
    nwsinger2::NWAnalyzer analyzer;
    if (analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0) != 0) state.SkipWithError("no package");
    nwsinger2::NWScore plain, own;
    WriteSong(plain);
    OwnPhonemesScore copying(own, static_cast<int>(state.range(0)));
    if (plain.CopyTo(copying) != 0) state.SkipWithError("the song is not copied");
    nwsinger2::NWAnalyzedScore analysed, lyricsAnalysed;
    nwsinger2::NWPhonemeList lyricsAlone;
    const int64_t mode = state.range(1);
    for (auto _ : state) {
        const int code = mode == 1 ? analyzer.Analyze(own, analysed, lyricsAlone) : analyzer.Analyze(own, analysed);
        if (code != 0 || (mode == 2 && analyzer.Analyze(plain, lyricsAnalysed) != 0))
            state.SkipWithError("analysis failed");
    }
}
BENCHMARK(BM_AnalyseWithLyricsAlone)->ArgsProduct({{0, 10, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// Copies a score with the lyric of one note replaced.
class LyricEditScore : public nwsinger2::testing::ForwardingScore {
public:
    LyricEditScore(nwsinger2::INWScore& target, int edited, std::string lyric)
        : ForwardingScore(target), edited_(edited), lyric_(std::move(lyric)) {}
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        const bool edited = notes_++ == edited_;
        return target_.AddNote(duration, edited ? lyric_ : lyric, noteNumber, accent, staccato, tie, slur, syllabic,
                               breath, language);
    }

private:
    int edited_;
    std::string lyric_;
    int notes_ = 0;
};

// The song of the given notes twice, each with the lyric of a note in the
// middle set to one of two others.
bool WriteLyricEdits(int notes, nwsinger2::NWScore (&edits)[2]) {
    nwsinger2::NWScore plain;
    WriteSong(plain, notes / kNotesPerPhrase);
    const char* const lyrics[2] = {"\xe3\x81\xac", "\xe3\x82\x80"};
    for (int k = 0; k < 2; ++k) {
        LyricEditScore editing(edits[k], notes / 2 + 3, lyrics[k]);
        if (plain.CopyTo(editing) != 0) return false;
    }
    return true;
}

// The song of range(0) notes analysed edit after edit, as a song track does
// (a new analysed score each time, the last one freed): each edit sets the
// lyric of a note in the middle to one of two others in turn; range(1) 1
// analyses with what the song's last analysis kept, 0 without.
void BM_AnalyseEditedByLength(benchmark::State& state) {
    JapanesePackage package;
    nwsinger2::NWAnalyzer analyzer;
    if (analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0) != 0) state.SkipWithError("no package");
    nwsinger2::NWScore edits[2];
    if (!WriteLyricEdits(static_cast<int>(state.range(0)), edits)) state.SkipWithError("the song is not copied");
    nwsinger2::NWKeptAnalysis kept;
    const bool keeps = state.range(1) != 0;
    int edit = 0;
    for (auto _ : state) {
        nwsinger2::NWAnalyzedScore analysed;
        nwsinger2::NWScore& score = edits[edit++ % 2];
        if ((keeps ? analyzer.Analyze(score, analysed, kept) : analyzer.Analyze(score, analysed)) != 0)
            state.SkipWithError("analysis failed");
    }
    // What the kept analysis holds between edits for the next analysed score's layout.
    if (keeps) state.counters["kept_memory_kb"] = static_cast<double>(kept.GetKeptMemoryBytes()) / 1024.0;
}
BENCHMARK(BM_AnalyseEditedByLength)
    ->ArgsProduct({{100, 1000, 1260, 4000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The label of the song of range(0) notes made edit after edit, as the
// singer makes it: range(1) 1 with the label made last kept, 0 without, each
// label of one of the two lyric edits analysed once before; 2 with the label
// kept and each edit analysed from the last with what the song's analysis
// kept, as a song track analyses it (the analysis not timed).
void BM_LabelEditedByLength(benchmark::State& state) {
    JapanesePackage package;
    nwsinger2::NWAnalyzer analyzer;
    if (analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0) != 0) state.SkipWithError("no package");
    nwsinger2::NWScore edits[2];
    nwsinger2::NWAnalyzedScore analysed[2];
    if (!WriteLyricEdits(static_cast<int>(state.range(0)), edits) || analyzer.Analyze(edits[0], analysed[0]) != 0 ||
        analyzer.Analyze(edits[1], analysed[1]) != 0)
        state.SkipWithError("the song is not analysed");
    const nwsinger2::SingerLabelMaker maker(1);
    const Options options(false, nwsinger2::ScorePhonemeLabeler::kOverwriteClear, Options::kNoteEnds);
    nwsinger2::KeptLabelLines kept;
    const bool keeps = state.range(1) != 0;
    const bool analysesEachEdit = state.range(1) == 2;
    nwsinger2::NWKeptAnalysis keptAnalysis;
    auto edited = std::make_unique<nwsinger2::NWAnalyzedScore>();
    nwsinger2::AnalyzedLabel label;
    int edit = 0;
    for (auto _ : state) {
        nwsinger2::NWAnalyzedScore* source = &analysed[edit % 2];
        if (analysesEachEdit) {
            state.PauseTiming();
            // The last edit's score goes back to what the song's analysis kept first.
            edited.reset();
            edited = std::make_unique<nwsinger2::NWAnalyzedScore>();
            if (analyzer.Analyze(edits[edit % 2], *edited, keptAnalysis) != 0) {
                state.SkipWithError("analysis failed");
                break;
            }
            source = edited.get();
            state.ResumeTiming();
        }
        ++edit;
        const nwsinger2::SingerAnalyzedScore& score = std::as_const(*source).GetAnalyzedScore();
        if ((keeps ? maker.MakeLabel(score, options, label, kept) : maker.MakeLabel(score, options, label)) !=
            nwsinger2::StatusCode::Success)
            state.SkipWithError("no label");
    }
    state.counters["entries"] = static_cast<double>(label.GetSize());
    state.counters["stores"] = static_cast<double>(label.GetStoreCount());
    state.counters["stored_lists"] = static_cast<double>(label.GetStoredListCount());
    // Analyses laid out afresh now and then, once the song's memory has grown.
    if (analysesEachEdit && edit > 0)
        state.counters["in_place"] = static_cast<double>(keptAnalysis.GetTakenInPlaceCount()) / edit;
}
BENCHMARK(BM_LabelEditedByLength)
    ->ArgsProduct({{100, 1000, 1260, 4000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
