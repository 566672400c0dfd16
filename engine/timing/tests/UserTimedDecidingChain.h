#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/DurationDecider.h"
#include "engine/timing/NotSpecifiedTimingDecider.h"
#include "engine/timing/TimingDecider.h"
#include "engine/timing/TimingOverwriter.h"
#include "engine/timing/tests/CountingDurations.h"
#include "engine/timing/tests/TimingTestLabel.h"

namespace nwsinger2::testing {

// The chain a song's default timing is read through: a duration decider over
// the song's state and phoneme rows (its readings counted), the user's end
// frames laid over what nothing else decides, and the timing decider over
// both, silences at the song's ends shortened. Tests set the label, the rows
// and the user's end frames before each read.
struct UserTimedDecidingChain {
    explicit UserTimedDecidingChain(uint64_t statesPerPhoneme)
        : label({}),
          states(MakeMatrix(std::vector<std::vector<double>>{}), &holder),
          phonemes(MakeMatrix(std::vector<std::vector<double>>{}), &holder),
          durations(&states, &ratio, statesPerPhoneme, false, &phonemes),
          counting(&durations),
          inner(&holder),
          overwriter(&holder, &inner),
          decider(&counting, statesPerPhoneme, false, &overwriter) {
        holder.SetLabel(&label);
        ratio.SetRatios({1.0});
        durations.EnableShortenedSilence(PhonemeNameOfTestLabel());
        decider.EnableShortenedSilence(PhonemeNameOfTestLabel());
    }

    TimingTestLabel label;
    LabelHolder holder;
    GlobalInterpolationRatio ratio;
    MatrixParameterReader<double> states;
    MatrixParameterReader<double> phonemes;
    DurationDecider durations;
    CountingDurations counting;
    NotSpecifiedTimingDecider inner;
    TimingOverwriter overwriter;
    TimingDecider decider;
};

}  // namespace nwsinger2::testing
