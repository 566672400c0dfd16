#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/processor/SingerProcessor.h"
#include "app/widgets/tests/Screenshots.h"

using namespace HostTesting;

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kBlockMilliseconds = 10;
// The demo song's first three measures: sa ku ra, sa ku ra, ya yo i no.
const int kOpeningNotes[] = {69, 69, 71, 69, 69, 71, 69, 71, 72, 71};

// The fundamental of a stretch of singing by the cumulative-mean-normalised difference
// (YIN): the first lag under the threshold, refined by a parabola; 0 when unvoiced.
double FundamentalOf(const std::vector<float>& samples, size_t start, size_t length) {
    // The song lies between B3 and C5: lags of 80 to 600 Hz.
    const int minLag = static_cast<int>(kRate / 600.0), maxLag = static_cast<int>(kRate / 80.0);
    if (start + length + static_cast<size_t>(maxLag) > samples.size()) return 0.0;
    std::vector<double> difference(static_cast<size_t>(maxLag) + 2, 0.0);
    for (int lag = 1; lag <= maxLag + 1; ++lag) {
        double sum = 0.0;
        for (size_t i = 0; i < length; ++i) {
            const double d = samples[start + i] - samples[start + i + static_cast<size_t>(lag)];
            sum += d * d;
        }
        difference[static_cast<size_t>(lag)] = sum;
    }
    std::vector<double> normalised(difference.size(), 1.0);
    double running = 0.0;
    for (size_t lag = 1; lag < difference.size(); ++lag) {
        running += difference[lag];
        normalised[lag] = running > 0.0 ? difference[lag] * static_cast<double>(lag) / running : 1.0;
    }
    for (int lag = minLag; lag <= maxLag; ++lag) {
        auto best = static_cast<size_t>(lag);
        if (normalised[best] >= 0.2) continue;
        while (best + 1 < normalised.size() - 1 && normalised[best + 1] < normalised[best]) ++best;
        const double a = normalised[best - 1], b = normalised[best], c = normalised[best + 1];
        const double shift = (a - c) / (2.0 * (a - 2.0 * b + c));
        return kRate / (static_cast<double>(best) + (std::isfinite(shift) ? shift : 0.0));
    }
    return 0.0;
}

double CentsBetween(double frequency, int midiNote) {
    const double expected = 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
    return 1200.0 * std::log2(frequency / expected);
}

}  // namespace

TEST(MainWindow, FirstStartSingsTheDemoSongAndLaterStartsOpenThePlainDefaultProject) {
    FreshHome();  // its colour mode is the dark one
    {
        HostWindow host;
        MainComponent& main = host.Main();
        EXPECT_TRUE(main.IsFirstStart());
        EXPECT_EQ(host.window->getName(), "(New Project) - Cantelo");
        ASSERT_EQ(host.Controller().GetTrackCount(), 2);
        TrackInfo singer, audio;
        ASSERT_TRUE(host.Controller().GetTrackInfo(0, singer));
        ASSERT_TRUE(host.Controller().GetTrackInfo(1, audio));
        EXPECT_EQ(singer.name, "Singer1");
        EXPECT_TRUE(singer.selected);
        EXPECT_EQ(audio.name, "Audio1");
        EXPECT_EQ(audio.type, ITrackControl::AudioTrack);
        EXPECT_EQ(main.GetStatusBar()->GetText(), "No audio output device is open.");

        // The demo voice installed and listed, the demo song loaded into Singer1 once the
        // voice is ready, shown in the editor area, and nothing to undo.
        ASSERT_TRUE(PumpUntil([&] { return !main.IsDemoSongPending(); }));
        ASSERT_EQ(main.GetVoiceCatalogue().speakers.size(), 1u);
        EXPECT_EQ(main.GetVoiceCatalogue().speakers[0].speakerName, "Tiny");
        EXPECT_TRUE(SongTrackTesting::VoicesFolder().getChildFile("Tiny/1.0.0/Tiny.nvv").existsAsFile());
        SingerProcessor* track = host.Controller().GetSingerProcessor(0);
        ASSERT_NE(track, nullptr);
        Singer& song = *track->GetSinger();
        EXPECT_EQ(song.GetVoiceInformation()["CharacterName"].toString(), "Tiny");
        const NoteTrack& notes = song.GetScore().noteTrack;
        ASSERT_EQ(notes.tree.getNumChildren(), 45);
        EXPECT_EQ(notes.GetEvent(0)[ScoreIds::Lyric].toString(), juce::String::fromUTF8("さ"));
        EXPECT_FALSE(host.Controller().GetUndoManager().canUndo());
        ASSERT_NE(main.GetEditorPanel()->GetPianoRoll(), nullptr);
        EXPECT_EQ(main.GetEditorPanel()->GetNode(), host.Controller().GetTrackNode(0).get());
        Pump(100);
        SaveScreenshot(host.Snapshot(), "host_first_start_dark");

        // Play without a device says so again; the buttons show the transport at once.
        main.GetStatusBar()->SetMessage(StatusBar::None, {}, 0);
        host.Controller().SetMetronome(false, true);
        host.Click(host.Transport().GetPlayButton());
        EXPECT_TRUE(host.Controller().IsPlaying());
        EXPECT_TRUE(host.Transport().GetPlayButton().getToggleState());
        EXPECT_FALSE(host.Transport().GetStopButton().getToggleState());
        EXPECT_EQ(main.GetStatusBar()->GetText(), "No audio output device is open.");

        // The graph driven by hand as the device would: each opening note sung at its pitch.
        main.prepareToPlay(kBlock, kRate);
        host.Controller().SetPlayPosition(0.0);
        const juce::ValueTree& tempo = song.GetScore().tempoTrack->tree;
        const double end = CommonUtilities::TickToSecondsInTempoTree(
            notes.GetEvent(static_cast<int>(std::size(kOpeningNotes)))[ScoreIds::Clock], tempo);
        // Only what the play head passed over counts: a block the track has not rendered
        // yet stays silent and leaves the play head where it was.
        std::vector<float> sung;
        juce::AudioBuffer<float> buffer(2, kBlock);
        const auto endSample = static_cast<juce::int64>((end + 0.2) * kRate);
        const juce::uint32 giveUp = juce::Time::getMillisecondCounter() + 60000;
        while (host.Controller().GetPlayHead().GetPositionInSamples() < endSample &&
               juce::Time::getMillisecondCounter() < giveUp) {
            const juce::int64 before = host.Controller().GetPlayHead().GetPositionInSamples();
            main.getNextAudioBlock(juce::AudioSourceChannelInfo(buffer));
            const auto advanced = static_cast<int>(host.Controller().GetPlayHead().GetPositionInSamples() - before);
            juce::Thread::sleep(advanced > 0 ? kBlockMilliseconds : 2);  // a device's pace
            sung.insert(sung.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + juce::jmax(0, advanced));
        }
        ASSERT_GE(static_cast<juce::int64>(sung.size()), endSample);

        for (size_t i = 0; i < std::size(kOpeningNotes); ++i) {
            const juce::ValueTree note = notes.GetEvent(static_cast<int>(i));
            const int clock = note[ScoreIds::Clock];
            const double from = CommonUtilities::TickToSecondsInTempoTree(clock, tempo);
            const double to = CommonUtilities::TickToSecondsInTempoTree(clock + static_cast<int>(note[ScoreIds::Duration]), tempo);
            const auto centre = static_cast<size_t>((from + to) / 2.0 * kRate);
            const double f0 = FundamentalOf(sung, centre - 1024, 2048);
            ASSERT_GT(f0, 0.0) << "note " << i;
            EXPECT_LT(std::abs(CentsBetween(f0, kOpeningNotes[i])), 20.0) << "note " << i << " at " << f0 << " Hz";
        }

        // The buttons follow the transport's notifications; the read-out its position.
        host.Controller().TransportPlay(false, true);
        main.GetPlayStateRelay().Flush();
        EXPECT_FALSE(host.Transport().GetPlayButton().getToggleState());
        EXPECT_TRUE(host.Transport().GetStopButton().getToggleState());
        host.Click(host.Transport().GetStopButton());
        EXPECT_EQ(host.Controller().GetPlayPosition(), 0.0) << "stop while stopped returns to the start";
        host.Click(host.Transport().GetLoopButton());
        EXPECT_FALSE(host.Transport().GetLoopButton().getToggleState()) << "no loop range";
        main.GetPlayStateRelay().PlayPositionChanged(125.4567);
        main.GetPlayStateRelay().Flush();
        EXPECT_EQ(host.Transport().GetTimeReadOut().getText(), "02:05.456");
        host.Controller().SetMetronome(true, true);
        main.GetPlayStateRelay().Flush();
        EXPECT_TRUE(host.Transport().GetMetronomeButton().getToggleState());
    }

    // A later start: the plain default project, nothing selected.
    Config::GetInstance().SetColorMode(1);
    HostWindow host;
    EXPECT_FALSE(host.Main().IsFirstStart());
    ASSERT_EQ(host.Controller().GetTrackCount(), 2);
    EXPECT_EQ(host.Controller().GetSingerProcessor(0)->GetSinger()->GetScore().noteTrack.tree.getNumChildren(), 0);
    EXPECT_FALSE(host.Main().IsDemoSongPending());
    EXPECT_EQ(host.Main().GetEditorPanel()->GetPianoRoll(), nullptr);
    Pump(100);
    SaveScreenshot(host.Snapshot(), "host_later_start_light");
    Config::GetInstance().SetColorMode(0);
}
