/*
 * Sends a song and an audio event out of an engine as a mobile project tree and back in again, and
 * requires an import of damaged data to add nothing. The helpers build the inputs: a WAV computed
 * from a formula, trees with chosen audio data, and a FLAC stream with a forged length. The round
 * trip runs from the controller to a tree, through a file, and into the same controller at another
 * tempo, so ticks, seconds and samples can be compared with known values. Tests that write to disk
 * share one folder, which outlives a run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/hostaudio/AudioFileProcessor.h"
#include "app/hostaudio/MobileAudioFlac.h"
#include "app/common/MobileProjectFile.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

// At 44100 Hz, 30011 samples last about 0.68 seconds. The odd length matches no round block size,
// so a codec path that padded or cut the last block would fail the length check.
constexpr double kMobileRate = 44100.0;
constexpr int kMobileLength = 30011;

juce::File MobileFolder() {
    const juce::File folder = FreezeFolder().getSiblingFile("host-mobile");
    folder.createDirectory();
    return folder;
}

// A pure function of channel and index, so the expected samples can be computed again after the
// round trip instead of being stored. The channels differ in level, sign and frequency, so swapped
// or merged channels would not pass.
float MobileSample(int channel, int i) {
    return (channel == 0 ? 0.4f : -0.3f) * static_cast<float>(std::sin(0.01 * i * (channel + 1)));
}

// A 16-bit stereo WAV of kMobileLength samples.
juce::File MobileWav() {
    const juce::File file = MobileFolder().getChildFile("take.wav");
    // A juce::FileOutputStream opens an existing file at its end, so a WAV left by an earlier run
    // would be appended to rather than replaced.
    file.deleteFile();
    juce::AudioBuffer<float> samples(2, kMobileLength);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < kMobileLength; ++i) samples.setSample(channel, i, MobileSample(channel, i));
    juce::WavAudioFormat wav;
    // The writer owns the stream and completes the file when it is destroyed on return, so callers
    // may open the file at once.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), kMobileRate, 2, 16, {}, 0));
    EXPECT_NE(writer, nullptr);
    if (writer != nullptr) writer->writeFromAudioSampleBuffer(samples, 0, kMobileLength);
    return file;
}

juce::ValueTree MobileTreeWithAudio(const juce::var& audioData) {
    // One byte that decodes to no singer state. Cases that need a good singer must overwrite it,
    // as withAudio does below; the damaged state case relies on it.
    juce::MemoryBlock state{"x", 1};
    juce::ValueTree root(MobileProject::kRoot);
    juce::ValueTree singer(MobileProject::kSinger);
    singer.setProperty(MobileProject::kSingerData, juce::var(state), nullptr);
    root.appendChild(singer, nullptr);
    juce::ValueTree audio(MobileProject::kAudio);
    audio.setProperty(MobileProject::kOffset, 0, nullptr);
    audio.setProperty(MobileProject::kVolume, 0.0, nullptr);
    audio.setProperty(MobileProject::kAudioData, audioData, nullptr);
    root.appendChild(audio, nullptr);
    return root;
}

// A real mono FLAC stream of a tenth of a second whose header then claims an hour.
juce::MemoryBlock FlacClaimingAnHour(juce::MemoryBlock& real) {
    juce::AudioBuffer<float> samples(1, 4410);
    for (int i = 0; i < samples.getNumSamples(); ++i) samples.setSample(0, i, MobileSample(0, i));
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        flac.createWriterFor(new juce::MemoryOutputStream(real, false), kMobileRate, 1, 16, {}, 0));
    EXPECT_NE(writer, nullptr);
    if (writer != nullptr) writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples());
    // Destroying the writer finishes the stream and trims the block to the bytes written. Copying
    // before this would take an incomplete stream.
    writer.reset();
    juce::MemoryBlock crafted(real);
    // The stream's sample count is the low 36 bits of the eight bytes at offset 18.
    auto* bytes = static_cast<juce::uint8*>(crafted.getData());
    // 44100 * 3600 = 158760000, or 0x09767C40. Spread over 36 bits, the loop writes a zero low
    // half into byte 21, then 09, 76, 7C and 40 into bytes 22 to 25.
    const juce::uint64 hour = static_cast<juce::uint64>(kMobileRate) * 3600;
    for (int i = 0; i < 5; ++i) {
        const int shift = 8 * (4 - i);
        // The high four bits of byte 21 belong to the field before the sample count, so they are
        // kept; overwriting them would damage more than the length.
        const juce::uint8 keep = i == 0 ? static_cast<juce::uint8>(bytes[21] & 0xf0) : 0;
        bytes[21 + i] = static_cast<juce::uint8>(keep | ((hour >> shift) & (i == 0 ? 0x0f : 0xff)));
    }
    return crafted;
}

}  // namespace

TEST(MobileProject, AFlacHeaderClaimingMoreSamplesThanItsBytesCanHoldIsRefused) {
    juce::MemoryBlock real;
    const juce::MemoryBlock crafted = FlacClaimingAnHour(real);
    // The untouched stream must open, which shows that the refusal below comes from the forged
    // count and not from the way the stream was made.
    const auto reader = MobileProject::OpenFlacStream(real);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 4410);
    // JUCE's own reader accepts the forged header and reports the full hour, so the refusal has to
    // come from OpenFlacStream itself.
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> raw(
        flac.createReaderFor(new juce::MemoryInputStream(crafted, false), true));
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(raw->lengthInSamples, static_cast<juce::int64>(kMobileRate) * 3600);
    EXPECT_EQ(MobileProject::OpenFlacStream(crafted), nullptr);
}

TEST(MobileProject, AnImportedAudioFileGoesAgainUnlessKept) {
    const juce::File folder = MobileFolder().getChildFile("written_Audio");
    // Starting without the folder makes PrepareFolder create it, which is the condition for the
    // folder going away together with the unkept file.
    folder.deleteRecursively();
    {
        MobileProject::ImportedAudioFile written(folder);
        ASSERT_TRUE(written.PrepareFolder().wasOk());
        ASSERT_TRUE(written.GetTarget().replaceWithText("x"));
    }
    EXPECT_FALSE(folder.exists());

    juce::File kept;
    {
        MobileProject::ImportedAudioFile written(folder);
        ASSERT_TRUE(written.PrepareFolder().wasOk());
        ASSERT_TRUE(written.GetTarget().replaceWithText("x"));
        // Copied out because the path is needed after the object that owns it has gone out of
        // scope.
        kept = written.GetTarget();
        written.Keep();
    }
    EXPECT_TRUE(kept.existsAsFile());
    {
        // The folder was there before: it stays, and so does what it held.
        MobileProject::ImportedAudioFile written(folder);
        ASSERT_TRUE(written.PrepareFolder().wasOk());
        ASSERT_TRUE(written.GetTarget().replaceWithText("x"));
        // A second import into the same folder has to pick another name; with the same one it
        // would overwrite the kept file and then delete it.
        EXPECT_NE(written.GetTarget(), kept);
    }
    EXPECT_TRUE(kept.existsAsFile());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);
    folder.deleteRecursively();
}

TEST(MobileProject, ASongAndAnAudioEventGoOutAndComeBackWithTheirNotesSamplesAndTimes) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 480, kKu)}, {"Lead"});
    const juce::File wav = MobileWav();
    ASSERT_TRUE(controller.AddTrack(ITrackControl::AudioTrack, -1, ""));
    ASSERT_TRUE(controller.AddEvent(1, wav.getFullPathName(), 2.0));
    double tempo = 0.0;
    // The tick figure below depends on this tempo: 2 seconds at 120 beats a minute are 4 beats,
    // and at 960 ticks a beat that makes 3840.
    controller.GetTempoTrack().GetTempoAt(0, tempo);
    ASSERT_EQ(tempo, 120.0);

    juce::ValueTree none;
    // An audio track of -1 exports the song alone, so the tree has a singer child and no audio
    // child.
    controller.ExportMobileProjectData(0, -1, 0, none);
    EXPECT_EQ(none.getNumChildren(), 1);
    EXPECT_TRUE(none.getChildWithName(MobileProject::kSinger).isValid());

    juce::ValueTree exported;
    controller.ExportMobileProjectData(0, 1, 0, exported);
    ASSERT_EQ(exported.getNumChildren(), 2);
    const juce::ValueTree audio = exported.getChild(1);
    EXPECT_TRUE(audio.hasType(MobileProject::kAudio));
    EXPECT_EQ(static_cast<int>(audio[MobileProject::kOffset]), 3840);
    ASSERT_TRUE(audio[MobileProject::kAudioData].isString());

    const juce::File file = MobileFolder().getChildFile("song.nwmsln");
    ASSERT_TRUE(MobileProject::Write(exported, file).wasOk());
    const juce::ValueTree read = MobileProject::ReadFile(file);
    ASSERT_TRUE(read.isEquivalentTo(exported));

    // Halving the tempo before the import tells ticks from seconds: the stored 3840 ticks are
    // still 4 beats, but now last 4.0 seconds instead of 2.0.
    ASSERT_TRUE(controller.GetTempoTrack().Replace(0, TempoTrack::MakeEvent(0, 60.0), nullptr));
    // Clears the steps recorded while the tracks were set up, so the descriptions checked below
    // can hold nothing but the import.
    controller.GetUndoManager().clearUndoHistory();
    const juce::File base = MobileFolder().getChildFile("base");
    base.deleteRecursively();
    ASSERT_TRUE(controller.ImportMobileProjectData(read, "song", base, true).wasOk());
    // Two tracks were there before; the imported song lands at index 2 and its audio track at
    // index 3.
    ASSERT_EQ(controller.GetTrackCount(), 4);
    EXPECT_EQ(controller.GetUndoManager().getUndoDescriptions().joinIntoString("|"), "Load nwmsln");
    auto* imported = controller.GetSingerProcessor(2);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(Clocks(imported->GetSinger()->GetScore().noteTrack), (std::vector<int>{0, 960}));
    EXPECT_EQ(Ends(imported->GetSinger()->GetScore().noteTrack), (std::vector<int>{960, 1440}));

    AudioEventInfo event;
    ASSERT_TRUE(controller.GetEventInfo(3, 0, event));
    EXPECT_NEAR(event.offset, 4.0, 1e-9);
    const juce::File flacFile(event.path);
    EXPECT_EQ(flacFile.getParentDirectory(), base.getChildFile("song_Audio"));
    EXPECT_EQ(flacFile.getFileExtension(), ".flac");
    EXPECT_EQ(flacFile.getFileNameWithoutExtension().length(), 32);
    EXPECT_TRUE(flacFile.getFileNameWithoutExtension().containsOnly("0123456789abcdef"));

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(flac.createReaderFor(new juce::FileInputStream(flacFile), true));
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->lengthInSamples, kMobileLength);
    ASSERT_EQ(reader->numChannels, 2u);
    juce::AudioBuffer<float> samples(2, kMobileLength);
    ASSERT_TRUE(reader->read(&samples, 0, kMobileLength, 0, true, true));
    // Checks every seventh sample, 4288 in each channel. The tolerance is one 16-bit step, which
    // allows for rounding in the 16-bit WAV.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < kMobileLength; i += 7)
            ASSERT_NEAR(samples.getSample(channel, i), MobileSample(channel, i), 1.0f / 32768.0f) << channel << " " << i;

    // Both imported tracks came in as a single undo step, so one undo takes the count from 4 back
    // to 2.
    controller.GetUndoManager().undo();
    EXPECT_EQ(controller.GetTrackCount(), 2);
}

TEST(MobileProject, DamagedProjectsAddNothingAndSayWhy) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa)}, {"Lead"});
    juce::ValueTree good;
    controller.ExportMobileProjectData(0, -1, 0, good);
    const juce::MemoryBlock notFlac{"not a flac stream", 17};
    juce::MemoryBlock realFlac;
    const juce::MemoryBlock flacClaimingAnHour = FlacClaimingAnHour(realFlac);

    juce::ValueTree anotherRoot("StateInformation");
    // A ValueTree is a handle to shared data, so without the copy this edit would also damage the
    // good tree, which later cases and the last import use.
    juce::ValueTree stringSinger = good.createCopy();
    stringSinger.getChild(0).setProperty(MobileProject::kSingerData, "StateInformation", nullptr);
    juce::ValueTree damagedState = MobileTreeWithAudio(juce::var());
    damagedState.getChild(1).removeProperty(MobileProject::kAudioData, nullptr);
    // Takes the singer's properties from the good export, so whatever fails in these cases is the
    // audio text and not the song.
    const auto withAudio = [&](const juce::var& data) {
        juce::ValueTree tree = MobileTreeWithAudio(data);
        tree.getChild(0).copyPropertiesFrom(good.getChild(0), nullptr);
        return tree;
    };
    struct Case {
        const char* name;
        juce::ValueTree tree;
    };
    // Audio text is a byte count, a dot and the encoded bytes. In 999999999.AAAA the four
    // characters carry 3 bytes, far fewer than the count claims.
    const Case cases[] = {
        {"another root", anotherRoot},
        {"singer data as text", stringSinger},
        {"singer data that is no state", damagedState},
        {"characters outside base-64", withAudio("12.!!!!!!!!!!!!!!!!")},
        {"a count the text does not carry", withAudio("999999999.AAAA")},
        {"a count beyond the limit", withAudio("9999999999999.AAAA")},
        {"no count", withAudio(".AAAA")},
        {"base-64 that is no FLAC", withAudio(notFlac.toBase64Encoding())},
        {"a FLAC header claiming more than its bytes hold", withAudio(flacClaimingAnHour.toBase64Encoding())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.GetUndoManager().clearUndoHistory();
        const juce::Result result =
            controller.ImportMobileProjectData(c.tree, "damaged", MobileFolder().getChildFile("damaged"), false);
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.getErrorMessage().isNotEmpty());
        // In the audio cases the song itself is good, yet it must not stay behind when its audio
        // fails: tracks, undo history and folder end as they began.
        EXPECT_EQ(controller.GetTrackCount(), 1);
        EXPECT_TRUE(controller.GetUndoManager().getUndoDescriptions().isEmpty());
        EXPECT_FALSE(MobileFolder().getChildFile("damaged").getChildFile("damaged_Audio").exists());
    }

    // Without audio the song alone comes in.
    ASSERT_TRUE(controller.ImportMobileProjectData(good, "solo", MobileFolder(), true).wasOk());
    EXPECT_EQ(controller.GetTrackCount(), 2);

    juce::MemoryBlock decoded;
    // Decoding judges the text alone. These bytes decode without error although they are no FLAC
    // stream; the import refuses them at a later step, as the case above shows.
    EXPECT_TRUE(MobileProject::DecodeAudioText(notFlac.toBase64Encoding(), decoded));
    EXPECT_EQ(decoded, notFlac);
    for (const char* text : {"", "17", "17.", "x7.AAAA", "-3.AAAA", "999999999.AAAA", "9999999999999.AAAA"})
        EXPECT_FALSE(MobileProject::DecodeAudioText(text, decoded)) << text;

    // The empty block hands Read a null pointer with size 0. In the second block the escape ends
    // before the j, which is no hex digit, so it holds five bytes.
    for (const juce::MemoryBlock& bytes : {juce::MemoryBlock(), juce::MemoryBlock("\x05junk", 5), notFlac})
        EXPECT_FALSE(MobileProject::Read(bytes.getData(), bytes.getSize()).isValid());
}

}  // namespace cantelo
