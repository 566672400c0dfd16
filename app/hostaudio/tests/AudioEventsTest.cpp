/*
 * Writes small audio files, places them as events on a controller's audio tracks, and checks what
 * is played, listed and drawn. EventHost supplies a prepared controller with one empty audio
 * track; BlockAt moves the play head and pulls a block, and Offsets reads back an event list after
 * edits and undo. The samples come from simple functions, so the expected output at a timeline
 * position follows from the event's offset. Messages are pumped between a change and the block
 * that depends on it, because the graph takes up changes that way.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/hostaudio/AudioFileProcessor.h"
#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

// Long enough for 1000 samples before an edge and 1048 after it in a single block.
constexpr int kEventBlock = 2048;

// The folder is shared and stays between runs, so each test uses file names of its own.
juce::File EventFolder() {
    const juce::File folder = FreezeFolder().getSiblingFile("host-audio-events");
    folder.createDirectory();
    return folder;
}

// A mono file of the given samples, written with the format's own writer.
juce::File WriteAudioFile(const juce::String& name, juce::AudioFormat& format, double rate,
                          const std::function<float(int)>& sampleAt, int length) {
    const juce::File file = EventFolder().getChildFile(name);
    // An output stream on an existing file writes on from its end, so an older file has to go
    // first.
    file.deleteFile();
    juce::AudioBuffer<float> samples(1, length);
    for (int i = 0; i < length; ++i) samples.setSample(0, i, sampleAt(i));
    // The writer owns the stream and completes the file when it is destroyed on return. At 24 bits
    // the rounding stays far below the tests' tolerance of 0.00001.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(new juce::FileOutputStream(file), rate, 1, 24, {}, 0));
    EXPECT_NE(writer, nullptr);
    writer->writeFromAudioSampleBuffer(samples, 0, length);
    return file;
}

// Rises from 0.0005 to 0.5 over 1000 samples and repeats. It is never zero, so it can't be
// mistaken for silence, and neighbouring samples differ by at least 0.0005, so a shift by one
// sample is noticed.
float Ramp(int i) {
    return static_cast<float>((i % 1000) + 1) / 2000.0f;
}

// A new controller for each test. The constructor body may use the engine although it is declared
// last, as members are built before the body runs.
struct EventHost {
    EventHost() {
        Controller().PrepareToPlay(kEventBlock, kRate);
        Controller().SetMetronome(false, false);
        // Adds an audio track (kind 2) at the end, which index -1 stands for; the empty path
        // leaves it without events.
        EXPECT_TRUE(Controller().AddTrack(2, -1, {}));
        PumpMessagesFor(10);
    }
    AudioController& Controller() { return engine.controller; }
    juce::UndoManager& Undo() { return engine.controller.GetUndoManager(); }
    // The event offsets of a track.
    std::vector<double> Offsets(int track) {
        std::vector<double> offsets;
        AudioEventInfo info;
        // Stops at the first index with no event. The offsets come in the list's own order, which
        // need not be the order in time.
        for (int i = 0; Controller().GetEventInfo(track, i, info); ++i) offsets.push_back(info.offset);
        return offsets;
    }
    // Plays one block at the timeline sample, after the graphs have taken their changes.
    juce::AudioBuffer<float> BlockAt(juce::int64 sample) {
        // Without this a block could still play the graph as it was before the latest edit.
        PumpMessagesFor(10);
        Controller().GetPlayHead().SetPositionInSamples(sample);
        // Playback is started once and goes on; later calls just move the play head.
        if (!Controller().IsPlaying()) Controller().TransportPlay(true, false);
        return engine.Block(kEventBlock);
    }
    HostEngine engine;
};

}  // namespace

TEST(AudioEvents, AnEventSoundsFromItsOffsetOnTheTimeline) {
    EventHost host;
    juce::WavAudioFormat wav;
    const juce::File file = WriteAudioFile("ramp.wav", wav, kRate, Ramp, 48000);
    ASSERT_TRUE(host.Controller().AddEvent(0, file.getFullPathName(), 2.0));
    EXPECT_EQ(host.Undo().getUndoDescription(), "Import Audio File");

    // The event starts at sample 96000 (2 s), so this block holds 1000 silent samples and then the
    // first 1048 of the file.
    juce::AudioBuffer<float> out = host.BlockAt(95000);
    EXPECT_EQ(out.getMagnitude(0, 0, 1000), 0.0f);
    for (int i = 0; i < 1048; ++i) ASSERT_NEAR(out.getSample(0, 1000 + i), Ramp(i), 1e-5f) << i;
    out = host.BlockAt(96000);
    // The right channel is read here: a mono file has to sound on both sides.
    for (int i = 0; i < kEventBlock; ++i) ASSERT_NEAR(out.getSample(1, i), Ramp(i), 1e-5f) << i;
    // The length runs to the end of the last event: an offset of 2 s and a file of 1 s.
    EXPECT_NEAR(host.Controller().GetTrackLength(0), 3.0, 1e-9);
}

// A single block has to be filled from two places in the file, with no gap at the join.
TEST(AudioEvents, ABlockThatReachesTheLoopEndGoesOnFromTheLoopStartInTheFile) {
    EventHost host;
    juce::WavAudioFormat wav;
    const juce::File file = WriteAudioFile("looped.wav", wav, kRate, Ramp, 48000);
    ASSERT_TRUE(host.Controller().AddEvent(0, file.getFullPathName(), 1.0));
    host.Controller().SetLoopRange({1.0, 1.5});
    host.Controller().TransportLoop(true, false);
    // 1000 samples before the loop end at 72000, then from the file's start again.
    const juce::AudioBuffer<float> out = host.BlockAt(71000);
    for (int i = 0; i < 1000; ++i) ASSERT_NEAR(out.getSample(0, i), Ramp(23000 + i), 1e-5f) << i;
    for (int i = 0; i < kEventBlock - 1000; ++i) ASSERT_NEAR(out.getSample(0, 1000 + i), Ramp(i), 1e-5f) << i;
    // The 1048 samples after the wrap put the play head at 49048.
    EXPECT_EQ(host.Controller().GetPlayHead().GetPositionInSamples(), 48000 + kEventBlock - 1000);
}

TEST(AudioEvents, AFileAtAnotherRateKeepsItsPitch) {
    EventHost host;
    juce::WavAudioFormat wav;
    // 1000 Hz at the file's own rate. Played without conversion at 48000 it would come out near
    // 1088 Hz, well outside the tolerance of 10.
    const auto tone = [](int i) { return 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 44100.0)); };
    const juce::File file = WriteAudioFile("tone.wav", wav, 44100.0, tone, 88200);
    ASSERT_TRUE(host.Controller().AddEvent(0, file.getFullPathName(), 0.0));
    std::vector<float> played;
    // Starts a little into the file, away from its beginning, and asks for blocks that follow on
    // from each other. The 24 blocks give 49152 samples, which are then cut to one second.
    for (juce::int64 at = 4096; at < 4096 + 48000; at += kEventBlock) {
        const juce::AudioBuffer<float> out = host.BlockAt(at);
        for (int i = 0; i < kEventBlock; ++i) played.push_back(out.getSample(0, i));
    }
    played.resize(48000);
    int crossings = 0;
    // Counts changes of sign, of which a sine has two in each cycle.
    for (size_t i = 1; i < played.size(); ++i) crossings += (played[i - 1] < 0.0f) != (played[i] < 0.0f) ? 1 : 0;
    EXPECT_NEAR(crossings / 2.0, 1000.0, 10.0);  // cycles in one second of the device
}

TEST(AudioEvents, OffsetsKeepWholeMillisecondsAndAMissingFileIsASilentEventOfNoLength) {
    EventHost host;
    const juce::String missing = EventFolder().getChildFile("missing.wav").getFullPathName();
    // Adding succeeds although the file doesn't exist; the event keeps its path, and its offset is
    // cut to 1.234 instead of going up to 1.235.
    ASSERT_TRUE(host.Controller().AddEvent(0, missing, 1.2345));
    AudioEventInfo info;
    ASSERT_TRUE(host.Controller().GetEventInfo(0, 0, info));
    EXPECT_EQ(info.offset, 1.234);
    EXPECT_EQ(info.length, 0.0);
    EXPECT_EQ(info.path, missing);
    EXPECT_FALSE(host.Controller().GetEventInfo(0, 1, info));
    // 59232 is 1.234 s at 48000, the very start of the event, where a file would be heard.
    EXPECT_EQ(host.BlockAt(59232).getMagnitude(0, kEventBlock), 0.0f);
    EXPECT_EQ(host.Controller().GetTrackCount(), 1);
}

TEST(AudioEvents, EventsAreAddedMovedAndRemovedInUndoableSteps) {
    EventHost host;
    juce::WavAudioFormat wav;
    const juce::File file = WriteAudioFile("short.wav", wav, kRate, Ramp, 4800);
    for (const double offset : {1.0, 2.0, 3.0, 4.0})
        ASSERT_TRUE(host.Controller().AddEvent(0, file.getFullPathName(), offset));

    // Moving 4.0 back by 10 s stops at 0. The event keeps its place in the list, so the offsets
    // are no longer in order of time.
    ASSERT_TRUE(host.Controller().MoveEvents(0, {3}, 0, -10.0));
    EXPECT_EQ(host.Undo().getUndoDescription(), "Move Audio File");
    EXPECT_EQ(host.Offsets(0), (std::vector<double>{1.0, 2.0, 3.0, 0.0}));
    ASSERT_TRUE(host.Undo().undo());
    EXPECT_EQ(host.Offsets(0), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));

    // The indices come unsorted and refer to the list as it was before the call, so removing one
    // must not shift the meaning of the others. Undo has to put each event back in its old place.
    ASSERT_TRUE(host.Controller().RemoveEvents(0, {1, 3, 2}));
    EXPECT_EQ(host.Undo().getUndoDescription(), "Delete Audio File");
    EXPECT_EQ(host.Offsets(0), std::vector<double>{1.0});
    ASSERT_TRUE(host.Undo().undo());
    EXPECT_EQ(host.Offsets(0), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    // With no events to remove the call reports failure.
    EXPECT_FALSE(host.Controller().RemoveEvents(0, {}));

    ASSERT_TRUE(host.Controller().RemoveEvents(0, {0}));
    EXPECT_EQ(host.Offsets(0), (std::vector<double>{2.0, 3.0, 4.0}));
    ASSERT_TRUE(host.Undo().undo());

    // Undoing an import removes the event it appended.
    ASSERT_TRUE(host.Controller().AddEvent(0, file.getFullPathName(), 7.0));
    ASSERT_TRUE(host.Undo().undo());
    EXPECT_EQ(host.Offsets(0), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));

    // To another audio track: removed here, added there, later events first.
    ASSERT_TRUE(host.Controller().AddTrack(2, -1, {}));
    // The events at 1.0 and 2.0 move by 0.5 s and are appended to track 1 with the later one
    // first, hence 2.5 before 1.5.
    ASSERT_TRUE(host.Controller().MoveEvents(0, {0, 1}, 1, 0.5));
    EXPECT_EQ(host.Offsets(0), (std::vector<double>{3.0, 4.0}));
    EXPECT_EQ(host.Offsets(1), (std::vector<double>{2.5, 1.5}));
    // Index 0 is now the event at 3.0; moved by -4 s it stops at 0 on the other track as well.
    ASSERT_TRUE(host.Controller().MoveEvents(0, {0}, 1, -4.0));
    EXPECT_EQ(host.Offsets(1), (std::vector<double>{2.5, 1.5, 0.0}));
    EXPECT_FALSE(host.Controller().AddEvent(5, file.getFullPathName(), 0.0));
}

TEST(AudioEvents, AudioTracksAreAddedWithTheirFileCopiedAndDeletedWithTheirEvents) {
    EventHost host;
    juce::WavAudioFormat wav;
    const juce::File file = WriteAudioFile("track.wav", wav, kRate, Ramp, 4800);
    // Inserted at index 0, ahead of the host's own track, with its file as an event at 0 s.
    ASSERT_TRUE(host.Controller().AddTrack(2, 0, file.getFullPathName()));
    EXPECT_EQ(host.Offsets(0), std::vector<double>{0.0});
    host.Controller().AddEvent(0, file.getFullPathName(), 2.0);
    // Copying works on the selection, and the copy lands right after its source, at index 1.
    host.Controller().SetSelected(0, true);
    ASSERT_TRUE(host.Controller().CopySelectedTracks());
    EXPECT_EQ(host.Offsets(1), (std::vector<double>{0.0, 2.0}));
    TrackInfo info;
    host.Controller().GetTrackInfo(1, info);
    // The host's first track took the name Audio1, so the one copied here was Audio2.
    EXPECT_EQ(info.name, "Audio2_copy");

    ASSERT_TRUE(host.Controller().DeleteTrack(0));
    EXPECT_EQ(host.Controller().GetTrackCount(), 2);
    // Undo must bring back the track's events along with the track itself.
    ASSERT_TRUE(host.Undo().undo());
    ASSERT_EQ(host.Controller().GetTrackCount(), 3);
    EXPECT_EQ(host.Offsets(0), (std::vector<double>{0.0, 2.0}));
}

TEST(AudioEvents, FlacBytesBecomeAFileAndOtherBytesNone) {
    juce::FlacAudioFormat flac;
    const juce::File source = WriteAudioFile("source.flac", flac, kRate, Ramp, 4800);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(source.loadFileAsData(bytes));
    const juce::File target = EventFolder().getChildFile("written.flac");
    // A file left from an earlier run would make the write below fail, as an existing target is
    // refused.
    target.deleteFile();
    ASSERT_TRUE(AudioController::WriteFlacFile(target, bytes));
    // The reader takes over the stream; the true has the stream deleted as well if no reader can
    // be made.
    std::unique_ptr<juce::AudioFormatReader> reader(flac.createReaderFor(new juce::FileInputStream(target), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 4800);
    EXPECT_FALSE(AudioController::WriteFlacFile(target, bytes));  // never appended to

    const juce::File refused = EventFolder().getChildFile("refused.flac");
    refused.deleteFile();
    const juce::MemoryBlock text("not flac at all", 15);
    EXPECT_FALSE(AudioController::WriteFlacFile(refused, text));
    // Refused bytes must not leave an empty or partial file behind.
    EXPECT_FALSE(refused.exists());
}

TEST(AudioEvents, AnEventsWaveformIsReadInTheBackgroundAndDrawnWhereItSounds) {
    EventHost host;
    juce::WavAudioFormat wav;
    // Half a second of silence, then half a second at full scale.
    const juce::File file = WriteAudioFile(
        "half.wav", wav, kRate, [](int i) { return i < 24000 ? 0.0f : (i % 2 == 0 ? 0.9f : -0.9f); }, 48000);
    ASSERT_TRUE(host.Controller().AddEvent(0, file.getFullPathName(), 1.0));
    ASSERT_TRUE(host.Controller().AddEvent(0, EventFolder().getChildFile("absent.wav").getFullPathName(), 0.0));
    ASSERT_TRUE(PumpMessagesUntil([&] { return host.Controller().IsEventThumbnailReady(0, 0); }));
    // An event whose file is absent has nothing to read and counts as ready, as does an index with
    // no event, so a caller that waits for it is not held up.
    EXPECT_TRUE(host.Controller().IsEventThumbnailReady(0, 1));
    for (const auto& [track, event] : {std::pair{0, 2}, std::pair{0, -1}, std::pair{3, 0}})
        EXPECT_TRUE(host.Controller().IsEventThumbnailReady(track, event)) << track << " " << event;

    // 0 to 3 s over 300 pixels: the sound lies from 1.5 to 2 s, pixels 150 to 200.
    juce::Image image(juce::Image::ARGB, 300, 100, true);
    {
        // The graphics context ends with this block, so the drawing is complete before the pixels
        // are read.
        juce::Graphics g(image);
        g.setColour(juce::Colours::white);
        host.Controller().GetAudioTrackProcessor(0)->DrawEvent(0, g, image.getBounds(), 0.0, 3.0);
    }
    // Silence is a line through the middle at most; the loud half reaches the edges.
    const auto loud = [&](int x) {
        // In a height of 100, samples of 0.9 and -0.9 reach to about rows 5 and 95, so rows 10 and
        // 90 are covered by loud sound and not by a line in the middle.
        return image.getPixelAt(x, 10).getAlpha() > 0 && image.getPixelAt(x, 90).getAlpha() > 0;
    };
    // The columns on either side of 150 and 200 keep 5 pixels away, which leaves room for the
    // waveform's coarser steps. The others lie before the event, in its silent half, in its loud
    // half or after its end.
    for (const int x : {5, 60, 120, 145, 155, 175, 195, 205, 250, 295}) EXPECT_EQ(loud(x), x > 150 && x < 200) << x;
}

}  // namespace cantelo
