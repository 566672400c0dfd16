#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/tests/SingingFixtures.h"
#include "engine/graph/SynthesizerParameterTypes.h"
#include "engine/synthesizer/ISynthesizer.h"

// A melody with rests and repeated notes sung by the tiny voice with a
// singer's default options: each vowel starts on its note, the consonant
// before it ends there, and the rests are silent. Checked on the engine's
// own phoneme times and on the samples.

using namespace nwsinger2;
using namespace nwsinger2::testing::singing;
using nwsinger2::testing::TinyVoice;

namespace {

constexpr double kBeatRate = 48000.0;
constexpr double kBeatTolerance = 0.010;

// One sung note of the label: where it starts and ends (seconds), and the
// label entries of its consonant (or none) and its vowel.
struct BeatNote {
    double onset = 0.0;
    double end = 0.0;
    int64_t consonant = -1;
    int64_t vowel = -1;
};

// A rest of the score: the label entry of its pause and its bounds.
struct BeatRest {
    double begin = 0.0;
    double end = 0.0;
};

struct BeatScore {
    std::vector<BeatNote> notes;
    std::vector<BeatRest> rests;
};

// The notes and rests of the label: each note starts at the begin time of
// its first phoneme and ends at the end time of its last.
BeatScore BeatNotesOf(const AnalyzedLabel& label) {
    BeatScore score;
    for (uint64_t entry = 0; entry < label.GetSize(); ++entry) {
        if (label.GetBeginTime(entry) < 0.0) continue;
        uint64_t last = entry;
        while (label.GetEndTime(last) < 0.0 && last + 1 < label.GetSize()) ++last;
        const std::string first = PhonemeOf(label, entry);
        if (first == "pau" || first == "sil") {
            score.rests.push_back({label.GetBeginTime(entry), label.GetEndTime(last)});
            continue;
        }
        BeatNote note{label.GetBeginTime(entry), label.GetEndTime(last), -1, -1};
        for (uint64_t e = entry; e <= last; ++e) {
            if (IsVowel(PhonemeOf(label, e))) {
                note.vowel = static_cast<int64_t>(e);
                break;
            }
            note.consonant = static_cast<int64_t>(e);
        }
        score.notes.push_back(note);
    }
    return score;
}

struct BeatSinging {
    AnalyzedLabel label;
    std::vector<double> samples;
    std::vector<double> stateEnds;  // seconds, one per state of every phoneme
};

BeatSinging SingTheBeatSong(TinyVoice::Vocoder vocoder, const std::string& song = "beat-song.musicxml") {
    BeatSinging sung;
    sung.label = nwsinger2::testing::JapaneseSongLabel(
        ScoreLabelMaker::LabelOutputOptions(false, ScorePhonemeLabeler::kOverwriteClear,
                                            ScoreLabelMaker::LabelOutputOptions::kNoteEnds),
        song);
    LoadedTinyVoice voice(vocoder, "beat-tiny-voice.bin");
    std::unique_ptr<ISynthesizer> synthesizer = CreateSynthesizer(voice.Voice(), SingingOptions(0));
    if (synthesizer == nullptr || !synthesizer->SetLabel(sung.label, nullptr)) {
        ADD_FAILURE() << "the tiny voice takes no label";
        return sung;
    }
    sung.samples = SingAll(*synthesizer);
    EXPECT_TRUE(synthesizer->GetDurationParameter(synthesizer_parameter::kPhonemeDurations, sung.stateEnds));
    return sung;
}

double BeatPhonemeStart(const BeatSinging& sung, int64_t entry) {
    const uint64_t states = TinyVoice::kNumStates;
    return entry == 0 ? 0.0 : sung.stateEnds[static_cast<uint64_t>(entry) * states - 1];
}

// Short-term RMS of the samples around a time, 5 ms wide.
double BeatRmsAt(const std::vector<double>& samples, double seconds) {
    const int64_t half = static_cast<int64_t>(0.0025 * kBeatRate);
    const int64_t centre = static_cast<int64_t>(seconds * kBeatRate);
    double sum = 0.0;
    int64_t count = 0;
    for (int64_t i = std::max<int64_t>(0, centre - half);
         i < std::min<int64_t>(static_cast<int64_t>(samples.size()), centre + half); ++i, ++count) {
        sum += samples[static_cast<size_t>(i)] * samples[static_cast<size_t>(i)];
    }
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

// Where the vowel of a note starts by its sound: after the quietest point
// of the stretch where a consonant or a rest lies, the first millisecond
// whose level reaches half the note's sustained level.
double BeatHeardVowelStart(const std::vector<double>& samples, const BeatNote& note) {
    std::vector<double> middle;
    for (double t = note.onset + 0.3 * (note.end - note.onset); t < note.onset + 0.7 * (note.end - note.onset);
         t += 0.001) {
        middle.push_back(BeatRmsAt(samples, t));
    }
    std::nth_element(middle.begin(), middle.begin() + static_cast<std::ptrdiff_t>(middle.size() / 2), middle.end());
    const double sustained = middle[middle.size() / 2];
    double quietest = note.onset - 0.1;
    for (double t = note.onset - 0.1; t < note.onset + 0.03; t += 0.001) {
        if (BeatRmsAt(samples, t) < BeatRmsAt(samples, quietest)) quietest = t;
    }
    for (double t = quietest; t < note.end; t += 0.001) {
        if (BeatRmsAt(samples, t) >= 0.5 * sustained) return t;
    }
    return note.end;
}

double BeatMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double BeatLoudestDbfs(const std::vector<double>& samples, double begin, double end) {
    double loudest = 0.0;
    for (double t = begin; t < end; t += 0.001) loudest = std::max(loudest, BeatRmsAt(samples, t));
    return 20.0 * std::log10(std::max(loudest, 1e-9) / 32768.0);
}

}  // namespace

TEST(SingingOnTheBeat, VowelsStartOnTheirNotesAndConsonantsEndThere) {
    const BeatSinging sung = SingTheBeatSong(TinyVoice::Vocoder::kNone);
    ASSERT_EQ(sung.stateEnds.size(), sung.label.GetSize() * TinyVoice::kNumStates);
    const BeatScore score = BeatNotesOf(sung.label);
    ASSERT_EQ(score.notes.size(), 15u);
    std::vector<double> engineLate, heardLate;
    for (const BeatNote& note : score.notes) {
        ASSERT_GE(note.vowel, 0);
        SCOPED_TRACE("note at " + std::to_string(note.onset) + " s, " + PhonemeOf(sung.label, note.vowel));
        const double vowel = BeatPhonemeStart(sung, note.vowel);
        engineLate.push_back(std::abs(vowel - note.onset));
        EXPECT_NEAR(vowel, note.onset, kBeatTolerance) << "the vowel's start by the engine";
        if (note.consonant >= 0) {
            EXPECT_NEAR(BeatPhonemeStart(sung, note.consonant + 1), note.onset, kBeatTolerance) << "the consonant's end";
            EXPECT_LT(BeatPhonemeStart(sung, note.consonant), note.onset) << "the consonant comes before the beat";
        }
        const double heard = BeatHeardVowelStart(sung.samples, note);
        heardLate.push_back(std::abs(heard - note.onset));
        EXPECT_NEAR(heard, note.onset, kBeatTolerance) << "the vowel's start by its sound";
    }
    EXPECT_LE(BeatMedian(engineLate), 0.005);
    EXPECT_LE(BeatMedian(heardLate), 0.005);
}

// A song that starts with a note at time 0 has no room before the beat for
// the note's consonant: the consonant is cut short to start at 0 rather than
// push the vowel late, and nothing moves the song off its time line.
TEST(SingingOnTheBeat, AFirstNoteAtTimeZeroSingsItsVowelOnTheBeat) {
    for (const TinyVoice::Vocoder vocoder : {TinyVoice::Vocoder::kNone, TinyVoice::Vocoder::kOnnx}) {
        SCOPED_TRACE(vocoder == TinyVoice::Vocoder::kNone ? "engine vocoder" : "neural vocoder");
        const BeatSinging sung = SingTheBeatSong(vocoder, "downbeat-song.musicxml");
        ASSERT_EQ(sung.stateEnds.size(), sung.label.GetSize() * TinyVoice::kNumStates);
        const BeatScore score = BeatNotesOf(sung.label);
        ASSERT_EQ(score.notes.size(), 4u);
        const BeatNote& first = score.notes.front();
        ASSERT_EQ(first.onset, 0.0);
        ASSERT_EQ(first.consonant, 0) << "the song starts with the first note's consonant";
        ASSERT_EQ(first.vowel, 1);
        const double vowel = BeatPhonemeStart(sung, first.vowel);
        EXPECT_GT(vowel, 0.0) << "the consonant is sung before the vowel";
        EXPECT_LE(vowel, kBeatTolerance) << "the vowel's start by the engine";
        EXPECT_NEAR(BeatHeardVowelStart(sung.samples, first), 0.0, kBeatTolerance) << "the vowel's start by its sound";
        // The notes after it keep their consonants before their beats.
        for (size_t n = 1; n < score.notes.size(); ++n) {
            const BeatNote& note = score.notes[n];
            SCOPED_TRACE("note at " + std::to_string(note.onset) + " s");
            EXPECT_NEAR(BeatPhonemeStart(sung, note.vowel), note.onset, kBeatTolerance);
            EXPECT_LT(BeatPhonemeStart(sung, note.consonant), note.onset - kBeatTolerance);
            EXPECT_NEAR(BeatHeardVowelStart(sung.samples, note), note.onset, kBeatTolerance);
        }
        EXPECT_EQ(sung.samples.size(), static_cast<size_t>(4.0 * kBeatRate)) << "the song's length is its score's";
    }
}

namespace {

constexpr uint64_t kBeatFramePeriod = 240;

double BeatDbfs(double value) {
    return 20.0 * std::log10(std::max(std::abs(value), 1e-12) / 32768.0);
}

// A change from one note to the next without a rest. Within 30 ms of it: the
// largest step from one sample to the next across a frame's edge, and the
// largest of the waveform's own steps inside the frames.
struct NoteChange {
    double at = 0.0;
    double edgeStep = 0.0;
    double ownStep = 0.0;
};

std::vector<NoteChange> BeatNoteChanges(const BeatSinging& sung) {
    const BeatScore score = BeatNotesOf(sung.label);
    std::vector<NoteChange> changes;
    for (size_t n = 1; n < score.notes.size(); ++n) {
        if (std::abs(score.notes[n - 1].end - score.notes[n].onset) > 1e-9) continue;
        NoteChange change{score.notes[n].onset, 0.0, 0.0};
        const auto first = static_cast<size_t>((change.at - 0.03) * kBeatRate);
        const auto last = std::min(sung.samples.size(), static_cast<size_t>((change.at + 0.03) * kBeatRate));
        for (size_t i = std::max<size_t>(first, 1); i < last; ++i) {
            const double step = std::abs(sung.samples[i] - sung.samples[i - 1]);
            double& largest = i % kBeatFramePeriod == 0 ? change.edgeStep : change.ownStep;
            largest = std::max(largest, step);
        }
        changes.push_back(change);
    }
    return changes;
}

// The mean of a note's sustained middle, over whole periods of its pitch.
double BeatNoteMean(const BeatSinging& sung, const BeatNote& note) {
    const double period = kBeatRate / NoteHertzOf(sung.label, static_cast<uint64_t>(note.vowel));
    const double length = note.end - note.onset;
    const auto first = static_cast<size_t>((note.onset + 0.3 * length) * kBeatRate);
    const auto periods = std::floor(0.4 * length * kBeatRate / period);
    const auto count = static_cast<size_t>(std::round(periods * period));
    double sum = 0.0;
    for (size_t i = first; i < std::min(sung.samples.size(), first + count); ++i) sum += sung.samples[i];
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

const char* const kStepSongs[] = {"beat-song.musicxml", "vowel-song.musicxml", "downbeat-song.musicxml"};

}  // namespace

// The engine vocoder's output carries no offset: not over the song, and not
// from note to note, where a change of offset would step the waveform.
TEST(SingingOnTheBeat, TheEngineVocoderSingsWithoutOffset) {
    for (const char* song : kStepSongs) {
        SCOPED_TRACE(song);
        const BeatSinging sung = SingTheBeatSong(TinyVoice::Vocoder::kNone, song);
        ASSERT_FALSE(sung.samples.empty());
        double sum = 0.0;
        for (double sample : sung.samples) sum += sample;
        EXPECT_LT(BeatDbfs(sum / static_cast<double>(sung.samples.size())), -70.0) << "the song's mean";
        const BeatScore score = BeatNotesOf(sung.label);
        for (size_t n = 1; n < score.notes.size(); ++n) {
            const double step = BeatNoteMean(sung, score.notes[n]) - BeatNoteMean(sung, score.notes[n - 1]);
            EXPECT_LT(BeatDbfs(step), -60.0) << "the offset from the note before to the note at "
                                             << score.notes[n].onset << " s";
        }
        for (const NoteChange& change : BeatNoteChanges(sung)) {
            EXPECT_LE(change.edgeStep, change.ownStep) << "the change at " << change.at << " s";
        }
    }
}

// The neural vocoder's level follows the frames' loudness without jumping at
// a frame's edge where the sound changes.
TEST(SingingOnTheBeat, TheNeuralVocoderSingsNoteChangesWithoutClicks) {
    for (const char* song : kStepSongs) {
        SCOPED_TRACE(song);
        const BeatSinging sung = SingTheBeatSong(TinyVoice::Vocoder::kOnnx, song);
        const std::vector<NoteChange> changes = BeatNoteChanges(sung);
        EXPECT_GE(changes.size(), 2u);
        for (const NoteChange& change : changes) {
            EXPECT_LE(change.edgeStep, 3.0 * change.ownStep) << "the change at " << change.at << " s";
        }
        double sum = 0.0;
        for (double sample : sung.samples) sum += sample;
        EXPECT_LT(BeatDbfs(sum / static_cast<double>(sung.samples.size())), -70.0) << "the song's mean";
    }
}

// Every rest of a quarter note or more is below -50 dBFS for its middle half.
void ExpectQuietRests(const BeatSinging& sung) {
    const BeatScore score = BeatNotesOf(sung.label);
    int measured = 0;
    for (const BeatRest& rest : score.rests) {
        if (rest.end - rest.begin < 0.5 - 1e-6) continue;
        ++measured;
        const double quarter = 0.25 * (rest.end - rest.begin);
        EXPECT_LT(BeatLoudestDbfs(sung.samples, rest.begin + quarter, rest.end - quarter), -50.0)
            << "rest " << rest.begin << " s to " << rest.end << " s";
    }
    EXPECT_GE(measured, 4) << "the rests before, between and after the notes";
}

double BeatPeak(const std::vector<double>& samples) {
    double peak = 0.0;
    for (double sample : samples) peak = std::max(peak, std::abs(sample));
    return peak;
}

TEST(SingingOnTheBeat, RestsOfAQuarterNoteOrMoreAreSilent) {
    ExpectQuietRests(SingTheBeatSong(TinyVoice::Vocoder::kNone));
}

TEST(SingingOnTheBeat, TheNeuralVocoderSingsTheNotesAsLoudAsTheEngineVocoder) {
    const BeatSinging engine = SingTheBeatSong(TinyVoice::Vocoder::kNone);
    const BeatSinging neural = SingTheBeatSong(TinyVoice::Vocoder::kOnnx);
    ASSERT_EQ(neural.samples.size(), engine.samples.size());
    const double difference = 20.0 * std::log10(BeatPeak(neural.samples) / BeatPeak(engine.samples));
    EXPECT_NEAR(difference, 0.0, 6.0) << "peak of the neural vocoder against the engine's, dB";

    // The pitch of each note's middle, where the pitch's way from the note
    // before is past.
    const BeatScore score = BeatNotesOf(neural.label);
    int inTune = 0;
    for (const BeatNote& note : score.notes) {
        const auto first = static_cast<uint64_t>((note.onset + 0.35 * (note.end - note.onset)) * kBeatRate);
        const auto count = static_cast<uint64_t>(0.3 * (note.end - note.onset) * kBeatRate);
        ASSERT_LE(first + count, neural.samples.size());
        const double expected = NoteHertzOf(neural.label, static_cast<uint64_t>(note.vowel));
        const double found = TrackPitch(neural.samples.data() + first, count, kBeatRate);
        if (std::abs(Cents(found, expected)) <= 20.0) {
            ++inTune;
        } else {
            ADD_FAILURE() << "note at " << note.onset << " s: " << found << " Hz for " << expected;
        }
    }
    EXPECT_GE(inTune * 10, static_cast<int>(score.notes.size()) * 9);
    ExpectQuietRests(neural);
}
