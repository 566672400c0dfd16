#include <benchmark/benchmark.h>

#include <cstdint>
#include <ostream>
#include <streambuf>

#include "engine/text/StructuredText.h"
#include "synthesisdata/StructuredTextWriter.h"

using nwsinger2::StructuredText;

namespace {

// Counts what is written and keeps none of it, so the stream's own growth
// does not enter the figures.
class CountingBuffer : public std::streambuf {
public:
    uint64_t GetCount() const { return count_; }

protected:
    int_type overflow(int_type c) override {
        ++count_;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count_ += static_cast<uint64_t>(n);
        return n;
    }

private:
    uint64_t count_ = 0;
};

// Texts of growing length with an acoustic phrase end after every fourth
// word and a linguistic one after every eighth, written with both levels;
// "per_word" stays flat while each tag is found without walking the phrases
// from the first.
void BM_WriteStructuredText(benchmark::State& state) {
    const auto count = static_cast<uint64_t>(state.range(0));
    StructuredText text;
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < count; ++i) words.InsertWord(i, "la", false, false);
    for (uint64_t i = 3; i + 1 < count; i += 4) {
        words.SetEndOfPhrase(i, true, StructuredText::kAcousticPhrase);
        if (i % 8 == 7) words.SetEndOfPhrase(i, true, StructuredText::kLinguisticPhrase);
    }
    const uint32_t flags = nwsynthesisdata::StructuredTextWriter::kAcousticPhrases |
                           nwsynthesisdata::StructuredTextWriter::kLinguisticPhrases;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream written(&buffer);
        nwsynthesisdata::StructuredTextWriter(text, flags).WriteText(written);
        benchmark::DoNotOptimize(buffer.GetCount());
    }
    state.counters["per_word"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteStructuredText)->Arg(256)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMicrosecond);

}  // namespace
