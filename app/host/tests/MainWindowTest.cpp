#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/host/HostCommandIDs.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/preferences/PreferenceComponent.h"
#include "app/host/tests/SungPitch.h"
#include "app/processor/SingerProcessor.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace HostTesting;
using namespace SungPitch;

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kBlockMilliseconds = 10;
// The demo song's first three measures: sa ku ra, sa ku ra, ya yo i no.
const int kOpeningNotes[] = {69, 69, 71, 69, 69, 71, 69, 71, 72, 71};

}  // namespace

TEST(MainWindow, FirstStartSingsTheDemoSongAndLaterStartsOpenThePlainDefaultProject) {
    FreshHome();  // its colour mode is the dark one
    {
        // The program's own start with its audio device; whatever device the machine
        // has is closed again, so that none is open, and the test drives the graph by
        // hand where a device would.
        HostWindow host(true);
        MainComponent& main = host.Main();
        main.GetDeviceManager().closeAudioDevice();
        Pump(50);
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
        // No device: the bar says so for as long as it is true, under passing messages.
        EXPECT_EQ(main.GetStatusBar()->GetStandingText(), "No audio output device is open.");
        EXPECT_EQ(main.GetStatusBar()->GetShownText(), "No audio output device is open.");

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
        // A fresh home's defaults read Latin letters as English words, which the demo
        // voice reads with the English lyric data installed beside the program.
        EXPECT_FALSE(song.GetRomajiMode());
        const NoteTrack& notes = song.GetScore().noteTrack;
        ASSERT_EQ(notes.tree.getNumChildren(), 45);
        EXPECT_EQ(notes.GetEvent(0)[ScoreIds::Lyric].toString(), juce::String::fromUTF8("さ"));
        EXPECT_FALSE(host.Controller().GetUndoManager().canUndo());
        ASSERT_NE(host.SongEditorNotes(), nullptr);
        EXPECT_EQ(main.GetEditorPanel()->GetNode(), host.Controller().GetTrackNode(0).get());
        Pump(100);
        SaveScreenshot(host.Snapshot(), "host_first_start_dark");

        // Play without a device does not pretend to play: the transport stays stopped, the
        // bar says why again and a prompt offers the Audio preferences.
        main.GetStatusBar()->SetMessage(StatusBar::Kind::None, {}, 0);
        host.Controller().SetMetronome(false, true);
        host.Click(host.Transport().GetPlayButton());
        main.GetPlayStateRelay().Flush();
        EXPECT_FALSE(host.Controller().IsPlaying());
        EXPECT_FALSE(host.Transport().GetPlayButton().getToggleState());
        EXPECT_TRUE(host.Transport().GetStopButton().getToggleState());
        EXPECT_EQ(main.GetStatusBar()->GetText(), "No audio output device is open.");
        juce::AlertWindow* prompt = main.GetDevicePrompt();
        ASSERT_NE(prompt, nullptr);
        Pump(100);
        SaveScreenshot(prompt->createComponentSnapshot(prompt->getLocalBounds(), true, 1.0f), "host_play_without_device");
        // The key does the same, and shows no second prompt.
        main.PerformCommand(juce::ApplicationCommandTarget::InvocationInfo(HostCommandIDs::Play));
        EXPECT_FALSE(host.Controller().IsPlaying());
        EXPECT_EQ(main.GetDevicePrompt(), prompt);
        juce::Button* toPreferences = nullptr;
        for (auto* child : prompt->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getButtonText() == "Audio Preferences...")
                toPreferences = button;
        ASSERT_NE(toPreferences, nullptr);
        toPreferences->triggerClick();
        ASSERT_TRUE(PumpUntil([&] { return main.GetMainMenu().GetPreferences() != nullptr; }));
        EXPECT_EQ(main.GetDevicePrompt(), nullptr);
        PreferenceComponent& preferences = *main.GetMainMenu().GetPreferences();
        EXPECT_EQ(preferences.getCurrentTabIndex(), PreferenceComponent::Audio);
        // The page lists JACK beside ALSA among the device types.
        const std::function<juce::ComboBox*(juce::Component&)> typeList = [&](juce::Component& parent) -> juce::ComboBox* {
            for (auto* child : parent.getChildren()) {
                if (auto* box = dynamic_cast<juce::ComboBox*>(child)) {
                    juce::StringArray items;
                    for (int i = 0; i < box->getNumItems(); ++i) items.add(box->getItemText(i));
                    if (items.contains("ALSA")) return box;
                }
                if (auto* found = typeList(*child)) return found;
            }
            return nullptr;
        };
        juce::ComboBox* types = typeList(*preferences.getTabContentComponent(PreferenceComponent::Audio));
        ASSERT_NE(types, nullptr);
        juce::StringArray typeNames;
        for (int i = 0; i < types->getNumItems(); ++i) typeNames.add(types->getItemText(i));
        EXPECT_TRUE(typeNames.contains("JACK")) << typeNames.joinIntoString(", ").toStdString();
        Pump(100);
        if (auto* dialog = main.GetMainMenu().GetActiveDialog()) {
            SaveScreenshot(dialog->createComponentSnapshot(dialog->getLocalBounds(), true, 1.0f), "host_audio_preferences_from_play");
            dialog->exitModalState(0);
        }
        Pump(50);

        // From here the test stands in for the device, with the transport started by hand.
        host.Controller().TransportPlay(true, true);
        main.GetPlayStateRelay().Flush();
        EXPECT_TRUE(host.Transport().GetPlayButton().getToggleState());
        EXPECT_FALSE(host.Transport().GetStopButton().getToggleState());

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

    // A later start: the plain default project, with Singer1 selected and its editor
    // shown, ready for notes.
    Config::GetInstance().SetColorMode(1);
    HostWindow host;
    EXPECT_FALSE(host.Main().IsFirstStart());
    ASSERT_EQ(host.Controller().GetTrackCount(), 2);
    EXPECT_EQ(host.Controller().GetSingerProcessor(0)->GetSinger()->GetScore().noteTrack.tree.getNumChildren(), 0);
    EXPECT_FALSE(host.Main().IsDemoSongPending());
    TrackInfo singer;
    ASSERT_TRUE(host.Controller().GetTrackInfo(0, singer));
    EXPECT_EQ(singer.name, "Singer1");
    EXPECT_TRUE(singer.selected);
    ASSERT_TRUE(PumpUntil([&] { return host.Main().GetSongEditor() != nullptr; }));
    EXPECT_EQ(host.Main().GetEditorPanel()->GetNode(), host.Controller().GetTrackNode(0).get());
    Pump(100);
    SaveScreenshot(host.Snapshot(), "host_later_start_light");

    // So does a new project made from the menu.
    host.Controller().SetSelected(1, true);
    host.Main().PerformCommand(juce::ApplicationCommandTarget::InvocationInfo(HostCommandIDs::NewProject));
    ASSERT_TRUE(PumpUntil([&] { return host.Main().GetSongEditor() != nullptr; }));
    ASSERT_TRUE(host.Controller().GetTrackInfo(0, singer));
    EXPECT_TRUE(singer.selected);
    Config::GetInstance().SetColorMode(0);
}

}  // namespace cantelo
