/*
 * Checks the offline WAV render against the graph's own output. ExportRig holds a controller with
 * two synthetic tracks whose samples depend only on the play head position. Its Export runs the
 * jobs between BeginOfflineRender and EndOfflineRender, and its Reference drives the same graph by
 * hand, block by block, so the two can be compared sample by sample. ReadBack loads a written file
 * with its format. The tests cover bit depth, length, rate conversion, routing, cancelling and
 * failure, and several also check that the graph comes back to its real-time state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/hostfiles/WavExportRender.h"

namespace cantelo {

using namespace HostAudioTesting;

namespace {

// A track node whose samples follow the play head: a slow ramp per channel, so a
// block rendered at the wrong position or twice shows.
class RampSource : public PlainAudioProcessor {
public:
    explicit RampSource(float scale)
        : PlainAudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
          gain(scale) {}
    const juce::String getName() const override { return "RampSource"; }
    void prepareToPlay(double, int) override {}
    // Sample n is gain * sin(n * 0.01), with n taken from the play head and not from a counter, so
    // the source keeps no state between blocks. At n = 100 and gain 0.3 the left channel gets 0.3
    // * 0.841 = 0.252 and the right channel half of that. Without a play head or a time in
    // samples, each block starts again at n = 0.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override {
        juce::int64 at = 0;
        if (auto* head = getPlayHead())
            if (const auto position = head->getPosition()) at = position->getTimeInSamples().orFallback(0);
        for (int i = 0; i < buffer.getNumSamples(); ++i) {
            const float value = gain * std::sin(static_cast<float>(at + i) * 0.01f);
            buffer.setSample(0, i, value);
            if (buffer.getNumChannels() > 1) buffer.setSample(1, i, value * 0.5f);
        }
    }
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

private:
    float gain;
};

// One controller with a song track at index 0 and an audio track at index 1, the metronome off,
// and a play head of its own for offline rendering. The two gains differ, so a file holding the
// wrong track does not match its reference.
struct ExportRig {
    ExportRig() {
        controller().PrepareToPlay(kBlock, kRate);
        controller().SetMetronome(false, false);
        engine.AddTrack(std::make_unique<RampSource>(0.3f), {"Vocal", ITrackControl::SongTrack});
        engine.AddTrack(std::make_unique<RampSource>(0.2f), {"Take", ITrackControl::AudioTrack});
        // The offline head is separate from the controller's and has to be given the rate and set
        // playing here, before Export hands it to the graph.
        head.SetSampleRate(controller().GetPlayHead().GetSampleRate());
        head.transportPlay(true);
    }
    AudioController& controller() { return engine.controller; }

    // Renders the jobs as the export does; shouldExit may stop it.
    int Export(WavExportRender::Settings settings, std::function<bool()> shouldExit = [] { return false; }) {
        // The settings came by value and are moved into the render, so a caller can still read its
        // own job list afterwards. EndOfflineRender must follow the run, also when the run was
        // cancelled or failed, because the later checks expect a real-time graph.
        controller().BeginOfflineRender(head);
        WavExportRender render(controller(), head, std::move(settings));
        render.Run(shouldExit, nullptr);
        controller().EndOfflineRender();
        return render.GetWrittenCount();
    }

    // The graph's own output over whole blocks from a start in samples, routed as given.
    juce::AudioBuffer<float> Reference(juce::int64 start, int blocks, int alone) {
        // A fresh head keeps the reference independent of where an earlier Export left the rig's
        // head.
        HostAudioPlayHead reference(&controller().GetTempoTrack(), &controller().GetTimeSignatureTrack());
        reference.SetSampleRate(kRate);
        reference.transportPlay(true);
        controller().BeginOfflineRender(reference);
        // A track index routes that track alone, while -1 leaves the full mix. The loop after the
        // render wires every track normally again, so one Reference call does not affect the next.
        if (alone >= 0) controller().ConnectTrackToOutput(alone, true);
        juce::AudioBuffer<float> all(2, blocks * kBlock);
        juce::MidiBuffer midi;
        reference.SetPositionInSamples(start);
        for (int b = 0; b < blocks; ++b) {
            // The graph renders into the buffer it is given, so each round starts from a cleared
            // one.
            juce::AudioBuffer<float> block(2, kBlock);
            block.clear();
            controller().GetGraph().processBlock(block, midi);
            for (int channel = 0; channel < 2; ++channel) all.copyFrom(channel, b * kBlock, block, channel, 0, kBlock);
            // The head does not move by itself here. Without this step every block would be
            // rendered from the same start position.
            reference.Advance(kBlock);
        }
        for (int i = 0; i < controller().GetTrackCount(); ++i) controller().ConnectTrackToOutput(i, false);
        controller().EndOfflineRender();
        return all;
    }

    // Builds settings with one job, from start to end in seconds. Track -1 asks for a mixdown.
    // Fields not set here keep their defaults, and tests add further jobs or change the format
    // afterwards.
    static WavExportRender::Settings Settings(const juce::File& file, double start, double end, int track = -1) {
        WavExportRender::Settings settings;
        settings.start = start;
        settings.end = end;
        settings.jobs.push_back({file, track});
        return settings;
    }

    // The order of these members matters: head takes pointers into the engine's controller, and
    // folder is made from folderHolder's name.
    HostEngine engine;
    HostAudioPlayHead head{&engine.controller.GetTempoTrack(), &engine.controller.GetTimeSignatureTrack()};
    juce::TemporaryFile folderHolder{"export"};
    juce::File folder = [this] {
        folderHolder.getFile().createDirectory();
        return folderHolder.getFile();
    }();
};

// Loads a whole WAV file into memory together with its rate, depth and sample type. If no reader
// can be made, ok stays false and the audio stays empty, so tests check ok before they rely on the
// samples.
struct ReadBack {
    explicit ReadBack(const juce::File& file) {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(file.createInputStream().release(), true));
        if (reader == nullptr) return;
        rate = reader->sampleRate;
        bits = static_cast<int>(reader->bitsPerSample);
        floating = reader->usesFloatingPointData;
        audio.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
        reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        ok = true;
    }
    bool ok = false;
    double rate = 0.0;
    int bits = 0;
    bool floating = false;
    juce::AudioBuffer<float> audio;
};

}  // namespace

TEST(WavExportRender, AMixdownHoldsWholeBlocksOfTheGraphsOutputAtEveryDepth) {
    ExportRig rig;
    const double start = 0.25;
    const double end = 1.0;
    const double length = (end - start) * kRate;
    // The render goes on in whole blocks until it has passed the end, hence the floor plus one. A
    // length of 10.5 blocks gives 11, and one of exactly 10 also gives 11.
    const int blocks = static_cast<int>(std::floor(length / kBlock)) + 1;
    const auto reference = rig.Reference(static_cast<juce::int64>(start * kRate), blocks, -1);

    struct Case {
        int bits;
        bool mono;
        float tolerance;
    };
    // The tolerance follows the depth: one step of 1/32768 at 16 bits, two steps of 1/8388608 at
    // 24 bits, and an exact match for 32-bit float.
    for (const Case c : {Case{16, false, 1.0f / 32768.0f}, Case{24, false, 1.0f / 8388608.0f * 2.0f},
                         Case{32, false, 0.0f}, Case{16, true, 1.0f / 32768.0f}}) {
        SCOPED_TRACE(testing::Message() << c.bits << (c.mono ? " mono" : " stereo"));
        // Each case writes to the same target, so from the second case on the export also has to
        // replace an existing file.
        const juce::File target = rig.folder.getChildFile("take.wav");
        auto settings = ExportRig::Settings(target, start, end);
        settings.bitsPerSample = c.bits;
        settings.mono = c.mono;
        ASSERT_EQ(rig.Export(settings), 1);
        const ReadBack file(target);
        ASSERT_TRUE(file.ok);
        EXPECT_EQ(file.rate, kRate);
        EXPECT_EQ(file.bits, c.bits);
        EXPECT_EQ(file.floating, c.bits == 32);
        ASSERT_EQ(file.audio.getNumChannels(), c.mono ? 1 : 2);
        ASSERT_EQ(file.audio.getNumSamples(), blocks * kBlock);
        float energy = 0.0f;
        for (int i = 0; i < file.audio.getNumSamples(); ++i) {
            const float left = reference.getSample(0, i);
            const float right = reference.getSample(1, i);
            energy += left * left;
            if (c.mono) {
                // Mono is the mean of both channels, not their sum or the left channel alone.
                ASSERT_NEAR(file.audio.getSample(0, i), (left + right) * 0.5f, c.tolerance) << i;
            } else {
                ASSERT_NEAR(file.audio.getSample(0, i), left, c.tolerance) << i;
                ASSERT_NEAR(file.audio.getSample(1, i), right, c.tolerance) << i;
            }
        }
        // Matching silence would pass the loop above, so the reference must carry real signal.
        EXPECT_GT(energy, 1.0f);
    }
    // Afterwards the graph is back in real time on the controller's play head.
    EXPECT_FALSE(rig.controller().GetGraph().isNonRealtime());
    EXPECT_EQ(rig.controller().GetGraph().getPlayHead(), &rig.controller().GetPlayHead());
}

TEST(WavExportRender, ARangeOfWholeBlocksRendersOneMoreAndAnInvertedRangeWritesAnEmptyFile) {
    ExportRig rig;
    const juce::File exact = rig.folder.getChildFile("exact.wav");
    // The range is exactly four blocks long, and the render still adds one, which gives five.
    ASSERT_EQ(rig.Export(ExportRig::Settings(exact, 0.0, 4.0 * kBlock / kRate)), 1);
    EXPECT_EQ(ReadBack(exact).audio.getNumSamples(), 5 * kBlock);

    const juce::File inverted = rig.folder.getChildFile("inverted.wav");
    // The end lies before the start, yet the job counts as written: the result is a valid WAV file
    // with no samples.
    ASSERT_EQ(rig.Export(ExportRig::Settings(inverted, 1.0, 0.5)), 1);
    const ReadBack empty(inverted);
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.audio.getNumSamples(), 0);
}

TEST(WavExportRender, AnotherRateHasTheRatiosLengthPlusTheResamplerFlush) {
    ExportRig rig;
    const juce::File target = rig.folder.getChildFile("cd.wav");
    auto settings = ExportRig::Settings(target, 0.0, 1.0);
    settings.sampleRate = 44100.0;
    ASSERT_EQ(rig.Export(settings), 1);
    const ReadBack file(target);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.rate, 44100.0);
    // The resampler skips its own delay, so the flush brings out exactly the tail.
    const int blocks = static_cast<int>(std::floor(kRate / kBlock)) + 1;
    // The expected length is the rendered whole blocks, not the requested second, times 44100 /
    // 48000 = 0.91875. Two samples either way are allowed for rounding.
    EXPECT_NEAR(file.audio.getNumSamples(), blocks * kBlock * 44100.0 / 48000.0, 2.0);

    // The converted ramp keeps its level: the same energy per second within a few percent.
    const auto reference = rig.Reference(0, blocks, -1);
    double referenceEnergy = 0.0;
    for (int i = 0; i < reference.getNumSamples(); ++i) referenceEnergy += std::pow(reference.getSample(0, i), 2.0);
    double fileEnergy = 0.0;
    for (int i = 0; i < file.audio.getNumSamples(); ++i) fileEnergy += std::pow(file.audio.getSample(0, i), 2.0);
    // The files differ in sample count, so each energy is divided by its own count before they are
    // compared.
    EXPECT_NEAR(fileEnergy / file.audio.getNumSamples(), referenceEnergy / reference.getNumSamples(),
                0.05 * referenceEnergy / reference.getNumSamples());
}

TEST(WavExportRender, PerTrackFilesHoldEachTrackAloneAndTheMetronomeOnlyInAMixdown) {
    ExportRig rig;
    rig.controller().SetMetronome(true, false);
    // Job 0 is the mixdown and jobs 1 and 2 are tracks 0 and 1, which is why the loop below looks
    // up the file at track + 1.
    WavExportRender::Settings settings = ExportRig::Settings(rig.folder.getChildFile("mix.wav"), 0.0, 1.0);
    settings.jobs.push_back({rig.folder.getChildFile("0_Vocal.wav"), 0});
    settings.jobs.push_back({rig.folder.getChildFile("1_Take.wav"), 1});
    ASSERT_EQ(rig.Export(settings), 3);

    const int blocks = static_cast<int>(std::floor(kRate / kBlock)) + 1;
    // The metronome goes off only after the export, so the references hold no clicks. The track
    // files must match them although the metronome was on while they were rendered.
    rig.controller().SetMetronome(false, false);
    const auto tracksOnly = rig.Reference(0, blocks, -1);
    for (int track = 0; track < 2; ++track) {
        const auto alone = rig.Reference(0, blocks, track);
        const ReadBack file(settings.jobs[static_cast<size_t>(track + 1)].file);
        ASSERT_TRUE(file.ok);
        ASSERT_EQ(file.audio.getNumSamples(), blocks * kBlock);
        for (int i = 0; i < file.audio.getNumSamples(); ++i)
            ASSERT_NEAR(file.audio.getSample(0, i), alone.getSample(0, i), 1.0f / 32768.0f) << track << " " << i;
    }
    // The mixdown differs from the tracks alone by the clicks.
    const ReadBack mix(settings.jobs[0].file);
    double clicks = 0.0;
    for (int i = 0; i < mix.audio.getNumSamples(); ++i)
        clicks += std::abs(mix.audio.getSample(0, i) - tracksOnly.getSample(0, i));
    EXPECT_GT(clicks, 1.0);

    // Every track wired again and the metronome not bypassed.
    for (int track = 0; track < 2; ++track)
        EXPECT_FALSE(rig.controller().GetTrackNode(track)->isBypassed()) << track;
    EXPECT_FALSE(rig.controller().GetMetronomeNode()->isBypassed());
}

TEST(WavExportRender, CancellingTheThirdOfFiveJobsKeepsTwoFilesAndTheThirdTargetAsItWas) {
    ExportRig rig;
    WavExportRender::Settings settings;
    settings.end = 0.5;
    for (int i = 0; i < 5; ++i) settings.jobs.push_back({rig.folder.getChildFile(juce::String(i) + ".wav"), -1});
    // The 13 bytes are the text without its terminating zero.
    const juce::MemoryBlock before("previous take", 13);
    ASSERT_TRUE(settings.jobs[2].file.replaceWithData(before.getData(), before.getSize()));

    int asked = 0;
    const int blocksPerJob = static_cast<int>(std::floor(0.5 * kRate / kBlock)) + 1;
    // Asked once before each job and once per block: cancel a few blocks into the third.
    const int cancelAt = 2 * (blocksPerJob + 1) + 1 + 3;
    EXPECT_EQ(rig.Export(settings, [&] { return ++asked > cancelAt; }), 2);
    EXPECT_TRUE(settings.jobs[0].file.existsAsFile());
    EXPECT_TRUE(settings.jobs[1].file.existsAsFile());
    juce::MemoryBlock after;
    ASSERT_TRUE(settings.jobs[2].file.loadFileAsData(after));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(settings.jobs[3].file.exists());
    EXPECT_FALSE(settings.jobs[4].file.exists());
    // The three files are the two finished takes and the earlier third one, so the cancelled job
    // leaves no partial file behind.
    EXPECT_EQ(rig.folder.findChildFiles(juce::File::findFiles, false).size(), 3);
}

TEST(WavExportRender, AnUnwritableFolderWritesNothingAndLeavesTheGraphAsItWas) {
    ExportRig rig;
    // A folder that is a file cannot be written into, whatever the rights.
    const juce::File locked = rig.folder.getChildFile("locked");
    ASSERT_TRUE(locked.replaceWithText("not a folder"));
    WavExportRender::Settings settings = ExportRig::Settings(locked.getChildFile("0_Vocal.wav"), 0.0, 0.5, 0);
    // This second target could be written. A count of 0 therefore shows that the run ends at the
    // first failing job instead of going on to the next.
    settings.jobs.push_back({rig.folder.getChildFile("1_Take.wav"), 1});
    EXPECT_EQ(rig.Export(settings), 0);
    // Only the file named "locked" is left in the folder.
    EXPECT_EQ(rig.folder.findChildFiles(juce::File::findFiles, false).size(), 1);
    for (int track = 0; track < 2; ++track)
        EXPECT_FALSE(rig.controller().GetTrackNode(track)->isBypassed()) << track;
    EXPECT_FALSE(rig.controller().GetMetronomeNode()->isBypassed());
    EXPECT_FALSE(rig.controller().GetGraph().isNonRealtime());
}

TEST(WavExportRender, TheDeviceLeavesTheGraphAloneWhileItRendersOffline) {
    ExportRig rig;
    // The transport is started first, so that the silence and the unmoved position below come from
    // the offline render and not from a stopped transport.
    rig.controller().TransportPlay(true, false);
    rig.controller().BeginOfflineRender(rig.head);
    const juce::int64 before = rig.controller().GetPlayHead().GetPositionInSamples();
    const auto block = rig.engine.Block();
    EXPECT_EQ(block.getMagnitude(0, kBlock), 0.0f);
    EXPECT_EQ(rig.controller().GetPlayHead().GetPositionInSamples(), before);
    rig.controller().EndOfflineRender();
    // Once the offline render has ended, the next block sounds again without the transport being
    // restarted.
    EXPECT_GT(rig.engine.Block().getMagnitude(0, kBlock), 0.0f);
}

}  // namespace cantelo
