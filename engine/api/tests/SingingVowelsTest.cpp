#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/tests/FormantTracker.h"
#include "engine/api/tests/SingingFixtures.h"
#include "engine/synthesizer/ISynthesizer.h"

// The tiny voice sings the five vowels on middle C and on the G above with a
// singer's default options, and linear prediction on the samples finds
// their first two formants where the vowels' published formants lie.

using namespace nwsinger2;
using namespace nwsinger2::testing::singing;
namespace formants = nwsinger2::testing::formants;

namespace {

constexpr double kVowelRate = 48000.0;

struct VowelTarget {
    std::vector<double> formants;
    std::vector<double> bandwidths;
};

// Formants and bandwidths (Hz) of the five vowels sung by a soprano.
const std::map<std::string, VowelTarget> kVowelTargets = {
    {"a", {{800, 1150, 2900, 3900, 4950}, {80, 90, 120, 130, 140}}},
    {"i", {{270, 2140, 2950, 3900, 4950}, {60, 90, 100, 120, 120}}},
    {"u", {{325, 700, 2700, 3800, 4950}, {50, 60, 170, 180, 200}}},
    {"e", {{350, 2000, 2800, 3600, 4950}, {60, 100, 120, 150, 200}}},
    {"o", {{450, 800, 2830, 3800, 4950}, {70, 80, 100, 130, 135}}},
};

// One sung vowel: its phoneme, the pitch heard in its middle and the first
// two formants found there, and the same found on its resonances alone
// sung at that pitch.
struct SungVowel {
    std::string vowel;
    double f0 = 0.0;
    std::vector<double> sung;
    std::vector<double> resonances;
};

std::vector<SungVowel> SingTheVowels() {
    const AnalyzedLabel label = nwsinger2::testing::JapaneseSongLabel(
        ScoreLabelMaker::LabelOutputOptions(false, ScorePhonemeLabeler::kOverwriteClear,
                                            ScoreLabelMaker::LabelOutputOptions::kNoteEnds),
        "vowel-song.musicxml");
    LoadedTinyVoice voice(nwsinger2::testing::TinyVoice::Vocoder::kNone, "vowel-tiny-voice.bin");
    std::unique_ptr<ISynthesizer> synthesizer = CreateSynthesizer(voice.Voice(), SingingOptions(0));
    std::vector<SungVowel> vowels;
    if (synthesizer == nullptr || !synthesizer->SetLabel(label, nullptr)) {
        ADD_FAILURE() << "the tiny voice takes no label";
        return vowels;
    }
    const std::vector<double> samples = SingAll(*synthesizer);
    for (uint64_t entry = 0; entry < label.GetSize(); ++entry) {
        const std::string phoneme = PhonemeOf(label, entry);
        if (!IsVowel(phoneme)) continue;
        // The middle 200 ms of the note.
        const double middle = 0.5 * (label.GetBeginTime(entry) + label.GetEndTime(entry));
        const size_t begin = static_cast<size_t>((middle - 0.1) * kVowelRate);
        const size_t end = static_cast<size_t>((middle + 0.1) * kVowelRate);
        if (end > samples.size()) {
            ADD_FAILURE() << "the song ends before its vowel at " << middle << " s";
            break;
        }
        SungVowel sung;
        sung.vowel = phoneme;
        sung.f0 = TrackPitch(samples.data() + begin, end - begin, kVowelRate);
        sung.sung = formants::MeasureFormants(samples, kVowelRate, begin, end);
        const VowelTarget& target = kVowelTargets.at(phoneme);
        const std::vector<double> alone =
            formants::ResonantHarmonics(target.formants, target.bandwidths, sung.f0, kVowelRate, end - begin);
        sung.resonances = formants::MeasureFormants(alone, kVowelRate, 0, alone.size());
        vowels.push_back(sung);
    }
    return vowels;
}

}  // namespace

// Linear prediction sees a sung vowel only at its harmonics: it puts a
// formant near the harmonics around it, and one below the pitch (/i/ and /u/
// on G) at the first harmonic. So each formant is checked against the same
// measure of the vowel's resonances alone sung at that pitch, and against
// the target itself where a harmonic lies within the tolerance of it.
TEST(SingingVowels, TheFirstTwoFormantsOfEachVowelLieWhereItsTargetsAre) {
    constexpr double kTolerance = 0.10;
    const std::vector<SungVowel> vowels = SingTheVowels();
    ASSERT_EQ(vowels.size(), 10u);
    int againstTargets = 0;
    for (size_t i = 0; i < vowels.size(); ++i) {
        const SungVowel& v = vowels[i];
        const double note = i < 5 ? 261.63 : 392.0;
        SCOPED_TRACE("/" + v.vowel + "/ at " + std::to_string(note) + " Hz");
        EXPECT_NEAR(Cents(v.f0, note), 0.0, 5.0);
        ASSERT_GE(v.sung.size(), 2u);
        ASSERT_GE(v.resonances.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            const double target = kVowelTargets.at(v.vowel).formants[k];
            SCOPED_TRACE("F" + std::to_string(k + 1) + " sung " + std::to_string(v.sung[k]) + " Hz, resonances " +
                         std::to_string(v.resonances[k]) + " Hz, target " + std::to_string(target) + " Hz");
            EXPECT_NEAR(v.sung[k] / v.resonances[k], 1.0, kTolerance);
            const double harmonic = std::max(1.0, std::round(target / v.f0)) * v.f0;
            if (std::abs(harmonic / target - 1.0) > kTolerance) continue;
            ++againstTargets;
            EXPECT_NEAR(v.sung[k] / target, 1.0, kTolerance);
        }
    }
    // On C: both formants of /a/ and /i/ and the second of /e/ and /o/; on G:
    // both of /a/ and the second of /i/, /e/ and /o/.
    EXPECT_EQ(againstTargets, 11);
}
