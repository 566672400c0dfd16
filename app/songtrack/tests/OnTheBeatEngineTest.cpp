#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

// The melody of the engine's on-the-beat test, written as piano-roll notes on
// a song track (tempo 120, quarter and eighth notes, rests, repeated notes)
// and sung by the tiny voice: each vowel is heard on its note, and the rests
// between the notes are silent.

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr double kOnBeatRate = 48000.0;
constexpr double kSecondsPerTick = 0.5 / 960.0;  // a quarter note of 960 ticks at 120 per minute

struct BeatPianoNote {
    int clock;
    int duration;
    int noteNumber;
    const char* lyric;
};

const BeatPianoNote kBeatMelody[] = {
    {960, 960, 72, "\xe3\x81\x8b"},    {1920, 480, 72, "\xe3\x81\x95"},  {2400, 480, 72, "\xe3\x81\x9f"},
    {2880, 960, 74, "\xe3\x81\xaa"},   {3840, 480, 76, "\xe3\x82\x81"},  {4320, 480, 74, "\xe3\x82\x8d"},
    {4800, 960, 72, "\xe3\x81\xaf"},   {6720, 960, 67, "\xe3\x82\x8a"},  {7680, 480, 69, "\xe3\x81\x8b"},
    {8160, 480, 69, "\xe3\x81\x8b"},   {8640, 960, 67, "\xe3\x81\x9d"},  {11520, 960, 72, "\xe3\x81\xa8"},
    {12480, 480, 76, "\xe3\x81\xad"},  {12960, 480, 74, "\xe3\x82\x80"}, {13440, 960, 72, "\xe3\x82\x89"},
};

// Level of the 5 ms around a time.
double LevelAround(const std::vector<double>& samples, double seconds) {
    const auto centre = static_cast<long>(seconds * kOnBeatRate);
    const long from = std::max(0L, centre - 120), to = std::min(static_cast<long>(samples.size()), centre + 120);
    double sum = 0.0;
    for (long i = from; i < to; ++i) sum += samples[static_cast<size_t>(i)] * samples[static_cast<size_t>(i)];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Where the note's vowel is heard to start: from the quietest point around
// the onset (the consonant or the rest before it), the first millisecond at
// 70 % of the note's sustained level.
double HeardOnset(const std::vector<double>& samples, double onset, double end) {
    std::vector<double> middle;
    for (double t = onset + 0.3 * (end - onset); t < onset + 0.7 * (end - onset); t += 0.001) {
        middle.push_back(LevelAround(samples, t));
    }
    std::sort(middle.begin(), middle.end());
    const double sustained = middle[middle.size() / 2];
    double quietest = onset - 0.1;
    for (double t = quietest; t < onset + 0.03; t += 0.001) {
        if (LevelAround(samples, t) < LevelAround(samples, quietest)) quietest = t;
    }
    for (double t = quietest; t < end; t += 0.001) {
        if (LevelAround(samples, t) >= 0.7 * sustained) return t;
    }
    return end;
}

}  // namespace

TEST(OnTheBeat, ThePianoRollsMelodyIsSungWithEachVowelOnItsNote) {
    NWSingerWrapper wrapper(true, nullptr, nullptr, nullptr, nullptr);
    juce::MessageManager::getInstance();
    for (const BeatPianoNote& note : kBeatMelody) {
        ASSERT_TRUE(wrapper.GetScore().noteTrack.Add(
            NoteTrack::MakeEvent(note.clock, note.duration, note.lyric, note.noteNumber, 0, 3, false, false, false, 1,
                                 false),
            nullptr));
    }
    ASSERT_TRUE(wrapper.LoadVoice(TinyVoice()) && wrapper.SetSampleRate(48000));
    std::vector<double> samples;
    SynthesisRequest request;
    request.buffer = &samples;
    ASSERT_EQ(wrapper.GetEngine().Synthesize(request, false), 0);

    std::vector<double> late;
    for (const BeatPianoNote& note : kBeatMelody) {
        const double onset = note.clock * kSecondsPerTick;
        const double end = (note.clock + note.duration) * kSecondsPerTick;
        ASSERT_LE(end * kOnBeatRate, static_cast<double>(samples.size()));
        const double heard = HeardOnset(samples, onset, end);
        late.push_back(std::abs(heard - onset));
        EXPECT_NEAR(heard, onset, 0.010) << "note at " << onset << " s";
    }
    std::sort(late.begin(), late.end());
    EXPECT_LE(late[late.size() / 2], 0.005) << "median distance from the notes";

    // The rests between the notes: their middle halves below -50 dBFS.
    for (const auto& [begin, end] : {std::pair{3.0, 3.5}, std::pair{5.0, 6.0}}) {
        const double quarter = 0.25 * (end - begin);
        double loudest = 0.0;
        for (double t = begin + quarter; t < end - quarter; t += 0.001) {
            loudest = std::max(loudest, LevelAround(samples, t));
        }
        EXPECT_LT(20.0 * std::log10(std::max(loudest, 1e-9) / 32768.0), -50.0) << "rest at " << begin << " s";
    }
}

}  // namespace cantelo
