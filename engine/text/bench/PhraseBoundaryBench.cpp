#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/FrenchPhraseAnalyzer.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WordBoundaryEstimator.h"

using namespace nwsinger2;

namespace {

// A text of `count` one-syllable words in one phrase per level.
std::unique_ptr<StructuredText> MakeText(uint64_t count) {
    auto text = std::make_unique<StructuredText>();
    StructuredText::DataManager& words = text->GetDataManager();
    for (uint64_t i = 0; i < count; ++i) {
        StructuredText::Word& word = *words.InsertWord(words.GetWordCount(), "la", false, false);
        word.GetSyllables().emplace_back();
        word.GetSyllables().back().AddPhoneme(StructuredText::Phoneme("l", "c"));
        word.GetSyllables().back().AddPhoneme(StructuredText::Phoneme("a", "v"));
    }
    return text;
}

// Pauses after every fourth word of lyrics of growing length moved into the
// text's acoustic phrases; "per_word" stays flat while finding a word and
// its phrase does not walk the text from its start.
void BM_ApplyWordBoundaries(benchmark::State& state) {
    const auto count = static_cast<uint64_t>(state.range(0));
    WordBoundaryEstimator::Result result;
    for (uint64_t i = 0; i < count; ++i) result.Add({"l", "a"}, i % 4 == 3);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<StructuredText> text = MakeText(count);
        state.ResumeTiming();
        if (!WordBoundaryEstimator::ApplyResult(result, *text)) state.SkipWithError("result does not fit");
        benchmark::DoNotOptimize(text->GetDataManager().GetPhraseCount(StructuredText::kAcousticPhrase));
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    state.counters["per_word"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ApplyWordBoundaries)->Arg(256)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMicrosecond);

// Every word's acoustic phrase end asked for by the word, from the last word
// back to the first, as merging phrases walks back to an earlier word.
void BM_AskPhraseEndsBackwards(benchmark::State& state) {
    const auto count = static_cast<uint64_t>(state.range(0));
    std::unique_ptr<StructuredText> text = MakeText(count);
    StructuredText::DataManager& words = text->GetDataManager();
    for (uint64_t i = 3; i + 1 < count; i += 4) words.SetEndOfPhrase(i, true, StructuredText::kAcousticPhrase);
    for (auto _ : state) {
        uint64_t ends = 0;
        for (uint64_t i = count; i-- > 0;) ends += words.IsEndOfAcousticPhrase(words.GetWord(i)) ? 1 : 0;
        benchmark::DoNotOptimize(ends);
    }
    state.counters["per_word"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AskPhraseEndsBackwards)->Arg(256)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMicrosecond);

// French lyrics of growing length with a comma after every third word:
// each word asks whether its phrase is fixed, each comma ends a phrase.
void BM_EndFrenchPhrases(benchmark::State& state) {
    const auto count = static_cast<uint64_t>(state.range(0));
    StringConverter lowerCase;
    if (!lowerCase.Load("E:e")) state.SkipWithError("no lower-casing rules");
    const FrenchPhraseAnalyzer analyzer(lowerCase);
    for (auto _ : state) {
        state.PauseTiming();
        auto text = std::make_unique<StructuredText>();
        StructuredText::DataManager& words = text->GetDataManager();
        for (uint64_t i = 0; i < count; ++i) {
            const bool comma = i % 4 == 3;
            words.InsertWord(words.GetWordCount(), comma ? "," : "elle", comma, false);
        }
        state.ResumeTiming();
        analyzer.Analyze(*text);
        benchmark::DoNotOptimize(words.GetPhraseCount(StructuredText::kAcousticPhrase));
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    state.counters["per_word"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EndFrenchPhrases)->Arg(256)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMicrosecond);

}  // namespace
