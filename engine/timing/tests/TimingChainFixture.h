/*
 * Sets up a timing generator for tests from one row of state durations per phoneme. Each row is
 * extended with variances into a matrix, which a parameter reader holds together with the label
 * holder. The generators it makes are handed pointers to its members, so the fixture must stay
 * alive and in place while they are used.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/TimingGenerator.h"
#include "engine/timing/tests/TimingTestLabel.h"

namespace nwsinger2::testing {

// A timing generator over state durations given per phoneme (the means of
// its states, all with variance 1).
struct TimingChainFixture {
    TimingChainFixture(TimingTestLabel testLabel, const std::vector<std::vector<double>>& means)
        : label(std::move(testLabel)), stateSource(MakeMatrix(WithVariances(means)), &holder) {
        holder.SetLabel(&label);
        ratio.SetRatios({1.0});
        // Counted from the unextended rows: WithVariances works on its own copy, so a row {4, 6}
        // gives 2 and not 4.
        states = means.empty() ? 0 : means.front().size();
    }

    static std::vector<std::vector<double>> WithVariances(std::vector<std::vector<double>> means) {
        // A row {4, 6} becomes {4, 6, 1, 1}.
        for (auto& row : means) row.resize(2 * row.size(), 1.0);
        return means;
    }

    std::unique_ptr<TimingGenerator> Make(uint64_t statesPerPhoneme, std::vector<double> speedRatios = {}) {
        return std::make_unique<TimingGenerator>(&holder, &ratio, statesPerPhoneme, std::move(speedRatios),
                                                 &stateSource, nullptr, nullptr, nullptr);
    }

    TimingTestLabel label;
    LabelHolder holder;
    GlobalInterpolationRatio ratio;
    MatrixParameterReader<double> stateSource;
    uint64_t states = 0;
};

}  // namespace nwsinger2::testing
