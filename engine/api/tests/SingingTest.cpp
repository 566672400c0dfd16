/*
 * Checks rendered singing by measuring it: sample counts, a parsed WAV file, tracked pitch, and
 * vibrato curves read back. Two tests go through NWSinger, which takes the voice in Initialize,
 * then the analysed score, and only then is asked for samples or parameters. The other three give
 * a label straight to an ISynthesizer before reading from it. Each test loads its own voice and
 * song, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/NWSinger.h"
#include "engine/api/NWSynthCondition.h"
#include "engine/api/tests/SingingFixtures.h"
#include "engine/core/WavSampleConversion.h"
#include "engine/core/tests/ScratchFolder.h"
#include "engine/synthesizer/ISynthesizer.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

// The whole engine end to end: the Japanese test song read from MusicXML,
// analysed, labelled and sung by the tiny voice into samples and a WAV file.

using namespace nwsinger2;
using namespace nwsinger2::testing::singing;
using nwsinger2::testing::TinyVoice;

namespace {

constexpr double kRate = 48000.0;
// Samples per frame. At 48000 Hz this makes 200 frames a second.
constexpr uint64_t kSingingFramePeriod = 240;

// The samples of a 32-bit float WAV file, and its format fields.
struct WavContents {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    std::vector<float> samples;
};

// Builds the value byte by byte, lowest first, so the result doesn't depend on the host's byte
// order: 80 BB 00 00 reads as 0xBB80, 48000. There is no bounds check; bytes must reach at +
// sizeof(T).
template <typename T>
T LittleEndian(const std::vector<uint8_t>& bytes, size_t at) {
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(bytes[at + i]) << (8 * i));
    return value;
}

// Walks the RIFF chunks, keeps what the format and data chunks hold and skips the others. A file
// that is absent, too short or without the RIFF and WAVE marks gives the zero defaults, which the
// caller's checks on format and rate then reject.
WavContents ReadWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    WavContents wav;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    EXPECT_EQ(LittleEndian<uint32_t>(bytes, 4), bytes.size() - 8) << "the RIFF size";
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = LittleEndian<uint32_t>(bytes, at + 4);
        // The payload starts at at + 8, past the chunk's id and size, so the bit depth at payload
        // offset 14 is read from at + 22.
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            wav.format = LittleEndian<uint16_t>(bytes, at + 8);
            wav.channels = LittleEndian<uint16_t>(bytes, at + 10);
            wav.rate = LittleEndian<uint32_t>(bytes, at + 12);
            wav.bits = LittleEndian<uint16_t>(bytes, at + 22);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            EXPECT_LE(at + 8 + size, bytes.size());
            wav.samples.resize(size / sizeof(float));
            std::memcpy(wav.samples.data(), bytes.data() + at + 8, wav.samples.size() * sizeof(float));
        }
        // A chunk with an odd size is followed by one pad byte that its size doesn't count: size 5
        // moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return wav;
}

// The song's length in frames: the latest end of its label entries (the
// rests around the song carry none).
uint64_t LabelFrames(const AnalyzedLabel& label) {
    // Starting from zero means that an empty label gives 0 and that negative times add nothing.
    double end = 0.0;
    for (uint64_t entry = 0; entry < label.GetSize(); ++entry) end = std::max(end, label.GetEndTime(entry));
    // Adding 0.5 rounds to the nearest frame, so 2.5 s gives 500 even if the product comes out a
    // hair below it.
    return static_cast<uint64_t>(end * kRate / kSingingFramePeriod + 0.5);
}

}  // namespace

TEST(Singing, TheFacadeSingsTheSongIntoSamplesAndAWavFileWithEitherVocoder) {
    for (const TinyVoice::Vocoder vocoder : {TinyVoice::Vocoder::kNone, TinyVoice::Vocoder::kOnnx}) {
        SCOPED_TRACE(vocoder == TinyVoice::Vocoder::kNone ? "MLSA vocoder" : "neural vocoder");
        LoadedTinyVoice voice(vocoder);
        AnalysedSong song;
        NWSinger singer;
        ASSERT_EQ(singer.Initialize(&voice.Facade(), nullptr), 0);
        ASSERT_EQ(singer.SetAnalyzedScore(song.Analysed()), 0);
        std::vector<double> samples;
        const nwsinger2::testing::ScratchFolder folder;
        const std::string path = folder.File("singing-song.wav");
        NWSynthCondition condition;
        // Both outputs are asked of one Synthesize call, so the file can be compared with the
        // samples of the same run.
        condition.SetWaveformBuffer(&samples);
        condition.SetOutputFile(path, 2);
        ASSERT_EQ(singer.Synthesize(condition, false), 0);

        const AnalyzedLabel label = song.Label();
        EXPECT_EQ(samples.size(), LabelFrames(label) * kSingingFramePeriod) << "one frame of samples per label frame";
        // A buffer of the right length could still be all zeros, so exact zeros are counted and
        // must stay under half.
        uint64_t silent = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            ASSERT_TRUE(std::isfinite(samples[i])) << i;
            if (samples[i] == 0.0) ++silent;
        }
        EXPECT_LT(silent, samples.size() / 2) << "the voice sings";

        const WavContents wav = ReadWav(path);
        EXPECT_EQ(wav.format, 3) << "IEEE float";
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 48000u);
        EXPECT_EQ(wav.bits, 32);
        ASSERT_EQ(wav.samples.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(wav.samples[i], ToFloat32Sample(samples[i])) << i;
        std::remove(path.c_str());
    }
}

TEST(Singing, TheLastReadOfTheSongComesShort) {
    LoadedTinyVoice voice;
    AnalysedSong song;
    std::unique_ptr<ISynthesizer> synthesizer = CreateSynthesizer(voice.Voice(), SingingOptions(0));
    ASSERT_NE(synthesizer, nullptr);
    bool changed = false;
    ASSERT_TRUE(synthesizer->SetLabel(song.Label(), &changed));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(synthesizer->Open());
    const uint64_t frames = LabelFrames(song.Label());
    // Leaves ten frames before the end, fewer than the 50 that each Read below asks for.
    ASSERT_EQ(static_cast<uint64_t>(synthesizer->Seek(static_cast<int32_t>(frames - 10), 0)), frames - 10);
    std::vector<double> block(50 * kSingingFramePeriod);
    VectorParameterWrapper<double> out(block.data(), kSingingFramePeriod);
    EXPECT_EQ(synthesizer->Read(50, out), 10u) << "ten frames were left";
    EXPECT_EQ(synthesizer->Read(50, out), 0u) << "nothing after the end";
    EXPECT_TRUE(synthesizer->IsEnd());
}

TEST(Singing, EverySungVowelHasItsNotesPitch) {
    LoadedTinyVoice voice;
    AnalysedSong song;
    std::unique_ptr<ISynthesizer> synthesizer = CreateSynthesizer(voice.Voice(), SingingOptions(0));
    ASSERT_NE(synthesizer, nullptr);
    const AnalyzedLabel label = song.Label();
    ASSERT_TRUE(synthesizer->SetLabel(label, nullptr));
    const std::vector<double> samples = SingAll(*synthesizer);

    // The middle of each vowel's note, where the consonants around it and
    // the pitch's way from the note before are past.
    int vowels = 0;
    for (uint64_t entry = 0; entry < label.GetSize(); ++entry) {
        if (!IsVowel(PhonemeOf(label, entry))) continue;
        double begin = -1.0, end = -1.0;
        // A negative time means the entry carries none. The begin comes from the nearest entry at
        // or before this one that has it, the end from the nearest at or after. Testing e-- > 0
        // from entry + 1 visits entry first and entry 0 last without wrapping the unsigned
        // counter.
        for (uint64_t e = entry + 1; e-- > 0 && begin < 0.0;) begin = label.GetBeginTime(e);
        for (uint64_t e = entry; e < label.GetSize() && end < 0.0; ++e) end = label.GetEndTime(e);
        ASSERT_GE(begin, 0.0) << entry;
        ASSERT_GT(end, begin) << entry;
        ++vowels;
        // The window runs from 35 to 65 percent of the note: for one from 1 s to 2 s, about 14400
        // samples from sample 64800.
        const auto first = static_cast<uint64_t>((begin + 0.35 * (end - begin)) * kRate);
        const auto count = static_cast<uint64_t>(0.3 * (end - begin) * kRate);
        ASSERT_LE(first + count, samples.size());
        const double expected = NoteHertzOf(label, entry);
        const double found = TrackPitch(samples.data() + first, count, kRate);
        // 20 cents is about 1.2 percent, some 5 Hz at 440 Hz.
        EXPECT_NEAR(Cents(found, expected), 0.0, 20.0)
            << "entry " << entry << " " << PhonemeOf(label, entry) << ": " << found << " Hz for " << expected;
    }
    // Without this count the test would pass if IsVowel matched no entry.
    EXPECT_EQ(vowels, 16) << "every vowel of the song was measured";
}

TEST(Singing, TheSamplesAreTheSameWithAndWithoutWorkerThreads) {
    LoadedTinyVoice voice;
    AnalysedSong song;
    const AnalyzedLabel label = song.Label();
    std::vector<std::vector<double>> songs;
    for (const uint64_t threads : {0u, 4u}) {
        std::unique_ptr<ISynthesizer> synthesizer = CreateSynthesizer(voice.Voice(), SingingOptions(threads));
        ASSERT_NE(synthesizer, nullptr) << threads;
        ASSERT_TRUE(synthesizer->SetLabel(label, nullptr));
        // The second argument changes with the thread count, 50 against 7, so the match must hold
        // across that difference too.
        songs.push_back(SingAll(*synthesizer, threads == 0 ? 50 : 7));
    }
    ASSERT_EQ(songs[0].size(), songs[1].size());
    // Compares bit patterns, so even 0.0 against -0.0 would fail. The size check above keeps the
    // comparison within both buffers.
    EXPECT_EQ(std::memcmp(songs[0].data(), songs[1].data(), songs[0].size() * sizeof(double)), 0)
        << "bit for bit";
}

TEST(Singing, EachGlobalVibratoSetterScalesItsOwnCurveOnly) {
    constexpr uint64_t kDepthKind = 9;
    constexpr uint64_t kRateKind = 10;
    constexpr double kOpen = -1e10;
    // The tiny voice sings no vibrato depth but a steady rate: a rate scaled by
    // the depth's setter would show.
    const struct {
        const char* what;
        int (NWSinger::*set)(double);
        double value;
        double rateFactor;
    } cases[] = {
        {"the depth leaves the rate", &NWSinger::SetGlobalVibratoAmplitude, 0.5, 1.0},
        {"the rate scales the rate", &NWSinger::SetGlobalVibratoFrequency, 1.5, 1.5},
    };
    for (const auto& c : cases) {
        LoadedTinyVoice voice;
        AnalysedSong song;
        NWSinger singer;
        ASSERT_EQ(singer.Initialize(&voice.Facade(), nullptr), 0) << c.what;
        ASSERT_EQ(singer.SetAnalyzedScore(song.Analysed()), 0) << c.what;
        std::vector<double> depth, rate, depthAfter, rateAfter;
        // The curves read before the setter runs are the baseline; the same singer is read again
        // afterwards, without setting the score anew.
        ASSERT_EQ(singer.GetParameter(kDepthKind, depth, kOpen, kOpen, true), 0) << c.what;
        ASSERT_EQ(singer.GetParameter(kRateKind, rate, kOpen, kOpen, true), 0) << c.what;
        ASSERT_EQ((singer.*c.set)(c.value), 0) << c.what;
        ASSERT_EQ(singer.GetParameter(kDepthKind, depthAfter, kOpen, kOpen, true), 0) << c.what;
        ASSERT_EQ(singer.GetParameter(kRateKind, rateAfter, kOpen, kOpen, true), 0) << c.what;
        // Expected in both cases: halving a curve that has no depth leaves it as it was.
        EXPECT_EQ(depthAfter, depth) << c.what;
        ASSERT_EQ(rateAfter.size(), rate.size()) << c.what;
        uint64_t sung = 0;
        for (size_t i = 0; i < rate.size(); ++i) {
            if (rate[i] <= 0.0) {  // rests carry no vibrato
                ASSERT_EQ(rateAfter[i], rate[i]) << c.what << " frame " << i;
                continue;
            }
            ++sung;
            ASSERT_DOUBLE_EQ(rateAfter[i], rate[i] * c.rateFactor) << c.what << " frame " << i;
        }
        // Keeps the loop from passing on rests alone.
        EXPECT_GT(sung, rate.size() / 2) << c.what;
    }
}
