#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/StructuredText.h"
#include "engine/text/WordBoundaryEstimator.h"

using namespace nwsinger2;

namespace {

// A text of `count` words alternating "h ax | l ow" and "w ao | t ax r",
// and the phonemes sung to it: the words' own, with a pause after every
// fourth word.
void MakeSong(uint64_t count, StructuredText& text, std::vector<std::string>& sung) {
    const std::vector<std::vector<std::string>> shapes = {{"h", "ax", "|", "l", "ow"},
                                                          {"w", "ao", "|", "t", "ax", "r"}};
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < count; ++i) {
        StructuredText::Word& word = *words.InsertWord(words.GetWordCount(), i % 2 ? "water" : "hello", false, false);
        word.GetSyllables().emplace_back();
        for (const std::string& name : shapes[i % 2]) {
            if (name == "|") {
                word.GetSyllables().emplace_back();
                continue;
            }
            word.GetSyllables().back().AddPhoneme(StructuredText::Phoneme(name, "c"));
            sung.push_back(name);
        }
        if (i % 4 == 3) sung.push_back("pau");
    }
    words.InsertWord(words.GetWordCount(), ".", true, false);
}

// Phonemes sung to lyrics of growing length: the lattice grows with the
// words' phonemes, and each decoding step carries every state's path.
void BM_EstimateWordBoundaries(benchmark::State& state) {
    StructuredText text;
    std::vector<std::string> sung;
    MakeSong(static_cast<uint64_t>(state.range(0)), text, sung);
    for (auto _ : state) {
        WordBoundaryEstimator estimator;
        WordBoundaryEstimator::Result result;
        if (!estimator.Estimate(text, sung, result)) state.SkipWithError("estimation failed");
        benchmark::DoNotOptimize(result.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sung.size()));
}
BENCHMARK(BM_EstimateWordBoundaries)->Arg(2)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
