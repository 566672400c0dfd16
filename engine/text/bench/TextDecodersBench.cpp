/*
 * Times three things: loading a transducer from its stored form, decoding a word through it, and
 * decoding a sentence with a trigram model. The inputs are built in memory as stored forms by
 * FormBytes and read through FromStream, so no data files are needed. Arithmetic patterns fill
 * them instead of random numbers, which gives every run the same work. Building the bytes stays
 * outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/text/FullNgrammar.h"
#include "engine/text/NgramDecoder.h"
#include "engine/text/WfstDecoder.h"
#include "engine/text/WfstNetwork.h"

using namespace nwsinger2;

namespace {

// Appends the raw bytes of values in the machine's own byte order, without padding. The argument's
// type alone decides how many bytes are written, so callers must pass exactly the width the reader
// expects. memcpy is used because a value may land at an unaligned offset.
class FormBytes {
public:
    template <typename T>
    void Put(T value) {
        const size_t at = bytes_.size();
        bytes_.resize(at + sizeof(T));
        std::memcpy(&bytes_[at], &value, sizeof(T));
    }
    template <typename T>
    void PutArray(const std::vector<T>& values) {
        const size_t at = bytes_.size();
        bytes_.resize(at + values.size() * sizeof(T));
        // With no values, bytes_[at] would be one past the end, so the copy is skipped.
        if (!values.empty()) std::memcpy(&bytes_[at], values.data(), values.size() * sizeof(T));
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

constexpr uint64_t kLetters = 26;

// A letter-to-sound shaped transducer: a chain of `positions` columns of
// `width` states; every state reads each letter into four states of the
// next column, with an epsilon arc skipping a column now and then. Every
// state of the last column is final.
std::vector<uint8_t> LetterNetwork(uint64_t positions, uint64_t width) {
    // Parallel arrays: input, output, next and weight hold one element per arc, firstArc and
    // arcCount one per state. Arcs are appended state by state, so those of a state are the
    // arcCount elements from firstArc on.
    std::vector<uint64_t> firstArc, input, output, next, finals;
    std::vector<uint32_t> arcCount;
    std::vector<double> weight, finalWeights;
    const uint64_t states = positions * width;
    for (uint64_t state = 0; state < states; ++state) {
        firstArc.push_back(input.size());
        const uint64_t column = state / width;
        uint32_t count = 0;
        if (column + 1 < positions) {
            // Input 0 marks the epsilon arc, which is why letters count from 1. It is pushed
            // first, so a state's arcs stay in ascending order of input. The arc keeps its row and
            // needs two more columns to land in.
            if (state % 7 == 0 && column + 2 < positions) {
                input.push_back(0);
                output.push_back(0);
                next.push_back((column + 2) * width + state % width);
                weight.push_back(0.5);
                ++count;
            }
            for (uint64_t letter = 1; letter <= kLetters; ++letter) {
                for (uint64_t k = 0; k < 4; ++k) {
                    input.push_back(letter);
                    output.push_back(100 + (letter * 3 + k) % 40);
                    // State 300 at width 256 lies in column 1; letter 3 with k = 0 leads to 2 *
                    // 256 + 9315 % 256 = 611. Steps of 37 keep the four targets of a letter apart
                    // at the widths used here.
                    next.push_back((column + 1) * width + (state * 31 + letter * 5 + k * 37) % width);
                    weight.push_back(double((state + letter + k) % 13) * 0.25);
                    ++count;
                }
            }
        } else {
            finals.push_back(state);
            finalWeights.push_back(0.0);
        }
        arcCount.push_back(count);
    }
    FormBytes form;
    // The three counts come first, since they give the lengths of the arrays after them. arcCount
    // is the only array of 32-bit elements.
    form.Put(states);
    form.Put(uint64_t{input.size()});
    form.Put(uint64_t{finals.size()});
    form.PutArray(firstArc);
    form.PutArray(arcCount);
    form.PutArray(input);
    form.PutArray(output);
    form.PutArray(next);
    form.PutArray(weight);
    form.PutArray(finals);
    form.PutArray(finalWeights);
    return form.Bytes();
}

void WfstNetworkLoad(benchmark::State& state) {
    // 32768 states with about 3.3 million arcs. The network is built anew in each iteration, so
    // its construction and destruction are timed along with the reading.
    const std::vector<uint8_t> bytes = LetterNetwork(32, 1024);
    for (auto _ : state) {
        ConstMemoryStream stream(bytes.data(), bytes.size());
        WfstNetwork network;
        network.FromStream(stream);
        benchmark::DoNotOptimize(network.GetArcCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(WfstNetworkLoad)->Unit(benchmark::kMillisecond);

// One twelve-letter word through the transducer with the band widths the
// analysers use.
void WfstDecoderWord(benchmark::State& state) {
    // Thirteen columns leave twelve letter steps from the first to the last, one for each letter
    // of the word.
    const std::vector<uint8_t> bytes = LetterNetwork(13, 256);
    ConstMemoryStream stream(bytes.data(), bytes.size());
    WfstNetwork network;
    network.FromStream(stream);
    const uint64_t word[] = {3, 1, 14, 20, 5, 12, 15, 19, 9, 14, 7, 19};
    WfstDecoder decoder(network);
    decoder.SetPolicy(WfstDecoder::Min);
    decoder.SetSearchBandWidth(uint64_t(state.range(0)));
    std::vector<uint64_t> outputs;
    int64_t found = 0;
    for (auto _ : state) {
        for (const uint64_t letter : word) decoder.Transit(letter);
        if (decoder.Finalize()) {
            decoder.GetResult(0, outputs);
            ++found;
        }
        // A finished search leaves hypotheses behind; a symbol without arcs
        // from the final column empties it for the next word.
        decoder.Transit(kLetters + 1);
        benchmark::DoNotOptimize(outputs.data());
    }
    // Averaged over the iterations: 1 when every search ended in a result, less when some did not.
    state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(WfstDecoderWord)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A twenty-word sentence through a tag trigram model over 48 tags, ten
// candidate tags a word, with recombination and the band of 10000.
void NgramDecoderSentence(benchmark::State& state) {
    constexpr uint32_t kTags = 48;
    FormBytes form;
    form.Put(uint32_t{3});
    form.Put(1.0e6);
    uint64_t cells = 1;
    // The tables grow by a factor of 48 per order: 48, 2304 and 110592 cells, each table preceded
    // by its tag count. The values run from 1 to 97.
    for (int order = 0; order < 3; ++order) {
        cells *= kTags;
        form.Put(kTags);
        for (uint64_t cell = 0; cell < cells; ++cell) form.Put(double(1 + (cell * 7919) % 97));
    }
    FullNgrammar model;
    ConstMemoryStream stream(form.Bytes().data(), form.Bytes().size());
    model.FromStream(stream);
    std::vector<std::vector<NgramCandidate>> sentence(20);
    for (size_t word = 0; word < sentence.size(); ++word) {
        // Since 7 and 48 share no factor, the ten tags of a word differ. Word 1 gets 5, 12, 19 and
        // so on, with scores falling by 0.1 from 0.
        for (uint64_t k = 0; k < 10; ++k) sentence[word].push_back({(word * 5 + k * 7) % kTags, -0.1 * double(k)});
    }
    std::vector<uint64_t> tags;
    for (auto _ : state) {
        // A new decoder per iteration keeps the words fed for one sentence out of the next; its
        // set-up is therefore part of the time.
        NgramDecoder decoder(model);
        decoder.SetBandWidth(10000);
        decoder.SetMergeHistories(true);
        for (const auto& candidates : sentence) decoder.Feed(candidates);
        decoder.GetResult(0, tags);
        benchmark::DoNotOptimize(tags.data());
    }
}
BENCHMARK(NgramDecoderSentence)->Unit(benchmark::kMillisecond);

}  // namespace
