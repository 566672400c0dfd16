/*
 * Tests the n-gram beam decoder on hand-made and random count models. A model is filled in as
 * plain arrays, written to its stored bytes and read back through Load; a decoder built on it then
 * gets one list of scored candidates per Feed, and Path reads the surviving hypotheses back by
 * rank. The small cases pin down one rule each, with scores that can be worked out by hand. The
 * last test compares the decoder with an exhaustive and a greedy search, which share StepScore as
 * their own statement of how a step is scored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/text/FullNgrammar.h"
#include "engine/text/NgramDecoder.h"
#include "engine/text/tests/StoredFormWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::NgramForm;
using Ids = std::vector<uint64_t>;
using Step = std::vector<NgramCandidate>;

namespace {

void Load(FullNgrammar& model, const NgramForm& form) {
    // The stream is built on a pointer into this buffer, so the buffer has to stay alive until
    // FromStream returns.
    const std::vector<uint8_t> bytes = form.Write();
    ConstMemoryStream stream(bytes.data(), bytes.size());
    model.FromStream(stream);
}

// A bigram model over ids 0 .. 3 whose counts all equal 1, so every known
// sequence has the same probability, except that 2 never follows 1.
NgramForm FlatBigram() {
    NgramForm form;
    // The total is the divisor of the counts, so a pair counted once has probability 1/16. It
    // stays 16 although one cell is cleared below, which leaves the other fifteen pairs at exactly
    // 1/16.
    form.total = 16.0;
    form.widths = {4, 4};
    form.tables = {std::vector<double>(4, 4.0), std::vector<double>(16, 1.0)};
    // The later id is the high digit of a cell's index: 2 after 1 is cell 2 * 4 + 1 = 9, while 1
    // after 2 is cell 6 and keeps its count.
    form.tables[1][2 * 4 + 1] = 0.0;
    return form;
}

Ids Path(const NgramDecoder& decoder, uint64_t index, double* score = nullptr) {
    Ids ids;
    const double s = decoder.GetResult(index, ids);
    if (score != nullptr) *score = s;
    return ids;
}

}  // namespace

TEST(NgramDecoder, FirstStepTakesTheCandidatesAsTheyAre) {
    FullNgrammar model;
    Load(model, FlatBigram());
    NgramDecoder decoder(model);
    // Ids 5 and 7 lie outside the model's 0 .. 3 and are still accepted, because the first step
    // has no history and is not looked up in the model.
    ASSERT_TRUE(decoder.Feed({{5, -1.0}, {7, -2.0}}));
    ASSERT_EQ(decoder.GetResultSize(), 2u);
    double score = 0.0;
    EXPECT_EQ(Path(decoder, 0, &score), (Ids{5}));
    EXPECT_EQ(score, -1.0);
    EXPECT_EQ(Path(decoder, 1, &score), (Ids{7}));
    EXPECT_EQ(score, -2.0);
}

TEST(NgramDecoder, RefusedStepsChangeNothing) {
    FullNgrammar model;
    Load(model, FlatBigram());
    NgramDecoder decoder(model);
    ASSERT_TRUE(decoder.Feed({{0, 0.0}, {1, 0.0}}));
    // An empty step can extend no hypothesis, so it has to be refused before the two held ones are
    // replaced.
    EXPECT_FALSE(decoder.Feed({}));
    EXPECT_EQ(decoder.GetResultSize(), 2u);

    // A model that was not loaded has no orders, and then even a first step is refused.
    FullNgrammar noOrders;
    NgramDecoder idle(noOrders);
    EXPECT_FALSE(idle.Feed({{0, 0.0}}));
    EXPECT_EQ(idle.GetResultSize(), 0u);
}

TEST(NgramDecoder, ZeroProbabilityScoresMinusTenToTheTen) {
    FullNgrammar model;
    Load(model, FlatBigram());
    NgramDecoder decoder(model);
    decoder.Feed({{1, 0.0}});
    decoder.Feed({{2, 0.5}, {3, 0.5}});
    ASSERT_EQ(decoder.GetResultSize(), 2u);
    double score = 0.0;
    // Results are ranked by score, not by candidate order: 3 was fed second but scores log(1/16) +
    // 0.5, about -2.27, while 2 after 1 has count 0 and gets the floor score.
    EXPECT_EQ(Path(decoder, 0, &score), (Ids{1, 3}));
    EXPECT_DOUBLE_EQ(score, std::log(1.0 / 16.0) + 0.5);
    EXPECT_EQ(Path(decoder, 1, &score), (Ids{1, 2}));
    EXPECT_EQ(score, NgramDecoder::kZeroLogScore + 0.5);
}

TEST(NgramDecoder, RecombinationKeepsTheBestOfEachHistory) {
    FullNgrammar model;
    Load(model, FlatBigram());
    NgramDecoder decoder(model);
    decoder.SetMergeHistories(true);
    decoder.Feed({{0, -1.0}, {1, -3.0}});
    decoder.Feed({{3, 0.0}});
    // Two paths end in 3: (0, 3) scores higher.
    ASSERT_EQ(decoder.GetResultSize(), 2u);
    // A bigram's history is one id, so (0, 3) at about -3.77 and (1, 3) at about -5.77 have the
    // same future. This Feed extends only the better one: one survivor times two candidates gives
    // two results, at about -6.55 and -7.05.
    decoder.Feed({{2, 0.0}, {3, -0.5}});
    ASSERT_EQ(decoder.GetResultSize(), 2u);
    EXPECT_EQ(Path(decoder, 0), (Ids{0, 3, 2}));
    EXPECT_EQ(Path(decoder, 1), (Ids{0, 3, 3}));

    // Without merging, the same steps multiply out to 2 * 1 * 2 = 4 hypotheses.
    NgramDecoder unmerged(model);
    unmerged.Feed({{0, -1.0}, {1, -3.0}});
    unmerged.Feed({{3, 0.0}});
    unmerged.Feed({{2, 0.0}, {3, -0.5}});
    EXPECT_EQ(unmerged.GetResultSize(), 4u);
}

TEST(NgramDecoder, RecombinationTieKeepsTheFirstHypothesis) {
    FullNgrammar model;
    Load(model, FlatBigram());
    NgramDecoder decoder(model);
    decoder.SetMergeHistories(true);
    decoder.Feed({{0, -1.0}, {1, -1.0}});
    decoder.Feed({{3, 0.0}});
    ASSERT_EQ(decoder.GetResultSize(), 2u);
    // Both paths score the same here, so the test asks the decoder which one it ranks first
    // instead of assuming an order. That one must survive the merge in the next Feed.
    const Ids first = Path(decoder, 0);
    decoder.Feed({{3, 0.0}});
    ASSERT_EQ(decoder.GetResultSize(), 1u);
    EXPECT_EQ(Path(decoder, 0), (Ids{first[0], 3, 3}));
}

TEST(NgramDecoder, BandWidthOneKeepsOnlyTheBest) {
    FullNgrammar model;
    Load(model, FlatBigram());
    NgramDecoder decoder(model);
    decoder.SetBandWidth(1);
    decoder.Feed({{0, -2.0}, {1, -1.0}});
    EXPECT_EQ(decoder.GetResultSize(), 1u);
    // From 1 at -1.0, id 2 falls to the floor score, 3 reaches about -3.77 and 0 about -3.67, so
    // the last candidate listed is the one kept.
    decoder.Feed({{2, 0.0}, {3, 0.0}, {0, 0.1}});
    EXPECT_EQ(decoder.GetResultSize(), 1u);
    decoder.Feed({{1, 0.0}});
    EXPECT_EQ(Path(decoder, 0), (Ids{1, 0, 1}));
}

TEST(NgramDecoder, GetResultRefusesAnIndexPastTheEnd) {
    FullNgrammar model;
    Load(model, FlatBigram());
    NgramDecoder decoder(model);
    Ids ids;
    ExpectThrowWithText<std::logic_error>([&] { decoder.GetResult(0, ids); },
                                          "NgramDecoder::GetResult() Index is too large.");
    decoder.Feed({{0, 0.0}});
    decoder.Clear();
    EXPECT_EQ(decoder.GetResultSize(), 0u);
}

TEST(NgramDecoder, ModelErrorLeavesTheHypothesesAsTheyWere) {
    FullNgrammar model;
    Load(model, FlatBigram());
    for (const bool merge : {false, true}) {
        NgramDecoder decoder(model);
        decoder.SetMergeHistories(merge);
        decoder.Feed({{0, -1.0}, {1, -2.0}});
        ExpectThrowWithText<std::logic_error>(
            [&] {
                // Id 9 is past the model's width of 4 and comes after a valid candidate, so the
                // error strikes in the middle of the step. It has to be the second step, since a
                // first one is not looked up.
                decoder.Feed({{2, 0.0}, {9, 0.0}});
            },
            "FullNgrammar::GetCount() ID list is invalid.");
        ASSERT_EQ(decoder.GetResultSize(), 2u);
        EXPECT_EQ(Path(decoder, 0), (Ids{0}));
        EXPECT_EQ(Path(decoder, 1), (Ids{1}));
    }
}

namespace {

// The table of order k + 1 has width to the power k + 1 cells: 4, 16 and 64 for three orders of
// width 4. Counts are drawn from 0 to 5, so sequences of zero probability turn up as well.
NgramForm RandomModel(std::mt19937& random, uint32_t orders, uint32_t width) {
    std::uniform_int_distribution<int> count(0, 5);
    NgramForm form;
    uint64_t cells = 1;
    for (uint32_t k = 0; k < orders; ++k) {
        cells *= width;
        form.widths.push_back(width);
        form.tables.emplace_back(cells);
        for (double& cell : form.tables.back()) cell = count(random);
    }
    // Only the highest order is summed. The lower tables are drawn on their own and need not add
    // up to the same total.
    for (const double cell : form.tables.back()) form.total += cell;
    return form;
}

std::vector<Step> RandomSteps(std::mt19937& random, uint32_t width, int stepCount) {
    std::uniform_int_distribution<int> candidateCount(1, 3);
    std::uniform_int_distribution<uint32_t> id(0, width - 1);
    std::uniform_real_distribution<double> score(-3.0, 0.0);
    std::vector<Step> steps(stepCount);
    for (Step& step : steps) {
        // Ids are drawn independently, so one step can hold the same id twice with different
        // scores.
        for (int n = candidateCount(random); n > 0; --n) step.push_back({id(random), score(random)});
    }
    return steps;
}

// Paths through a zero probability score near -1e10, where a double holds
// only about six decimal places.
double Tolerance(double score) {
    // The bound is relative for large scores: near -1e10 it is 0.01, and for scores between -1 and
    // 1 it is 1e-12.
    return 1e-12 * std::max(1.0, std::fabs(score));
}

double LogScore(const FullNgrammar& model, const Ids& ids) {
    const double p = model.GetProbability(ids.data(), ids.size());
    // The logarithm of 0 would be minus infinity, so the decoder's own floor stands in for it and
    // the two sides stay comparable.
    return p > 0.0 ? std::log(p) : NgramDecoder::kZeroLogScore;
}

// The score of step t's choice given the ids chosen before it.
double StepScore(const FullNgrammar& model, const Ids& path, const NgramCandidate& candidate) {
    if (path.empty()) return candidate.score;
    // At most order - 1 earlier ids count. With three orders, path (1, 2, 3) and candidate 0 look
    // up (2, 3, 0); a path of one id looks up just a pair.
    const size_t historyLength = std::min<size_t>(model.GetSize() - 1, path.size());
    Ids sequence(path.end() - historyLength, path.end());
    sequence.push_back(candidate.id);
    return LogScore(model, sequence) + candidate.score;
}

// Walks depth first through every choice of one candidate per step. The path must come in empty
// and best as minus infinity; each push is undone by a pop, so the path is empty again at the end.
void BestOfAll(const FullNgrammar& model, const std::vector<Step>& steps, Ids& path, double score, double& best) {
    if (path.size() == steps.size()) {
        best = std::max(best, score);
        return;
    }
    for (const NgramCandidate& candidate : steps[path.size()]) {
        const double next = score + StepScore(model, path, candidate);
        path.push_back(candidate.id);
        BestOfAll(model, steps, path, next, best);
        path.pop_back();
    }
}

double Greedy(const FullNgrammar& model, const std::vector<Step>& steps) {
    Ids path;
    double score = 0.0;
    for (const Step& step : steps) {
        double bestStep = -INFINITY;
        uint64_t bestId = 0;
        for (const NgramCandidate& candidate : step) {
            const double s = StepScore(model, path, candidate);
            // The strict comparison keeps the first of equal candidates. Each step needs at least
            // one candidate, which RandomSteps provides.
            if (s > bestStep) {
                bestStep = s;
                bestId = candidate.id;
            }
        }
        score += bestStep;
        path.push_back(bestId);
    }
    return score;
}

}  // namespace

TEST(NgramDecoder, AgreesWithExhaustiveAndGreedySearchOnRandomModels) {
    // The fixed seed repeats the same cases on each run with the same standard library.
    std::mt19937 random(34);
    for (int n = 0; n < 60; ++n) {
        const uint32_t orders = n % 3 == 2 ? 3 : 2;
        FullNgrammar model;
        Load(model, RandomModel(random, orders, 4));
        const std::vector<Step> steps = RandomSteps(random, 4, 5);
        SCOPED_TRACE(::testing::Message() << "case " << n << " orders " << orders);

        Ids path;
        double exhaustive = -INFINITY;
        BestOfAll(model, steps, path, 0.0, exhaustive);
        // Merging must not change the best score, because what follows a hypothesis depends on its
        // last order - 1 ids alone. Five steps of up to three candidates give at most 3^5 = 243
        // paths.
        for (const bool merge : {false, true}) {
            NgramDecoder decoder(model);
            decoder.SetMergeHistories(merge);
            for (const Step& step : steps) ASSERT_TRUE(decoder.Feed(step));
            double best = 0.0;
            EXPECT_EQ(Path(decoder, 0, &best).size(), steps.size());
            EXPECT_NEAR(best, exhaustive, Tolerance(exhaustive)) << "merge " << merge;
        }

        NgramDecoder narrow(model);
        // With one hypothesis held, the best total at each step is the old score plus the best
        // step score, which is what Greedy adds up. It can equal the exhaustive best but not beat
        // it.
        narrow.SetBandWidth(1);
        narrow.SetMergeHistories(true);
        for (const Step& step : steps) ASSERT_TRUE(narrow.Feed(step));
        ASSERT_EQ(narrow.GetResultSize(), 1u);
        double best = 0.0;
        Path(narrow, 0, &best);
        const double greedy = Greedy(model, steps);
        EXPECT_NEAR(best, greedy, Tolerance(greedy));
        EXPECT_LE(best, exhaustive + Tolerance(exhaustive));
    }
}
