#include <gtest/gtest.h>

#include <algorithm>

#include "SingerApp/VocalBridgeARA/tests/AraEditorHost.h"
#include "app/songview/MainPanel.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/PlayControlPanel.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/plugincontent/PluginContent.h"
#include "app/singer/Singer.h"
#include "app/editorstate/SongEditorCommandIDs.h"

// What the bound window asks of the host: its transport, and the content changes the
// host collects at its model updates; and the host deleting the bound sequence.

namespace cantelo {

using namespace AraHosting;

namespace {

class AraEditorHostRequests : public ::testing::Test, protected AraEditorHost {};

using Changes = std::vector<HostRequests::ContentChange>;

// Each of the regions, and the audio modification once, with the signal changed and
// notes, timing, tuning and harmonics not.
bool NamesSamplesOf(const Changes& changes, const std::vector<int>& regions) {
    const auto samples = static_cast<ARA::ARAContentUpdateFlags>(ARA::ContentUpdateScopes::samplesAreAffected());
    std::vector<int> named;
    int modifications = 0;
    for (const auto& change : changes) {
        if (change.flags != samples) return false;
        if (change.audioModification)
            ++modifications;
        else
            named.push_back(change.playbackRegion);
    }
    std::sort(named.begin(), named.end());
    return named == regions && modifications == 1;
}

void PressKey(TestWindow& window, const juce::KeyPress& key) {
    window.getPeer()->handleKeyPress(key);
    TestWindow::Pump(30);
}

}  // namespace

TEST_F(AraEditorHostRequests, TheTransportButtonsAskTheHostAndTheKeysRunTheEditorsOwnPlayback) {
    ASSERT_TRUE(song.loaded);
    VocalBridgeARAAudioProcessor* processor = Bind(document.AddRegionSequence());
    VocalBridgeAraRegionSequence* sequence = SequenceOf(processor);
    ASSERT_NE(sequence, nullptr);
    EditorWindow window(*processor, 1024, 576);
    Select(*processor, {sequence});
    PluginContent* content = window.editor->GetContent();
    ASSERT_NE(content, nullptr);
    PluginStatus& status = sequence->GetPluginStatus();
    status.SetPosition(3.0);

    PlayControlPanel& transport = content->GetControlPanel().GetPlayControlPanel();
    document.Requests().Clear();
    for (auto* button : {&transport.GetPlayButton(), &transport.GetStopButton(), &transport.GetToStartButton()}) {
        window.Click(*button);
        TestWindow::Pump(30);
    }
    EXPECT_EQ(document.Requests().Transport(), (std::vector<std::string>{"start", "stop", "position 0.00"}));
    // Only return to start runs its command as well, which moves the editor's position.
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kStopped);
    EXPECT_EQ(status.GetPosition().getTimeInSeconds().orFallback(-1.0), 0.0);

    // The keys run the commands, which play the editor's own playback and leave the
    // host's transport alone.
    document.Requests().Clear();
    status.SetPosition(2.0);
    content->GetMainPanel().GetNoteArea().grabKeyboardFocus();
    const juce::ModifierKeys shift = juce::ModifierKeys::shiftModifier;
    PressKey(window, juce::KeyPress(juce::KeyPress::spaceKey, shift, 0));
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kPlayingFromEditor);
    PressKey(window, juce::KeyPress(juce::KeyPress::numberPad0, shift, 0));
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kStopped);
    PressKey(window, juce::KeyPress('.', shift, 0));
    EXPECT_EQ(status.GetPosition().getTimeInSeconds().orFallback(-1.0), 0.0);
    EXPECT_TRUE(document.Requests().Transport().empty());
}

TEST(AraEditorWithoutHostTransport, TheTransportButtonsAskNothing) {
    AraDocument document({{0.0, 0.0}, {2.0, 4.0}}, InProcessFactory(), false);
    std::deque<MusicalPlayHead> heads;
    VocalBridgeARAAudioProcessor* processor =
        BindInProcess(document, document.AddRegionSequence(), kEditorBlock, heads.emplace_back(kRate), true);
    ASSERT_NE(processor, nullptr);
    ASSERT_NE(processor->GetRegionSequence(), nullptr);
    EditorWindow window(*processor, 1024, 576);
    AraEditorHost::Select(*processor, {processor->GetRegionSequence()});
    ASSERT_NE(window.editor->GetContent(), nullptr);
    PlayControlPanel& transport = window.editor->GetContent()->GetControlPanel().GetPlayControlPanel();
    for (auto* button : {&transport.GetPlayButton(), &transport.GetStopButton(), &transport.GetToStartButton()})
        window.Click(*button);
    TestWindow::Pump(30);
    EXPECT_TRUE(document.Requests().Transport().empty());
    EXPECT_EQ(processor->GetRegionSequence()->GetPluginStatus().GetPlayState(), PluginStatus::kStopped);
}

TEST_F(AraEditorHostRequests, EditsMarkTheSamplesOfEachRegionOfTheBoundSequenceAndRestoringMarksNothing) {
    ASSERT_TRUE(song.loaded);
    const int two = document.AddRegionSequence();
    document.AddPlaybackRegion(two);
    const int other = document.AddRegionSequence();
    VocalBridgeARAAudioProcessor* processor = Bind(two);
    VocalBridgeARAAudioProcessor* otherProcessor = Bind(other);
    VocalBridgeAraRegionSequence* bound = SequenceOf(processor);
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(SequenceOf(otherProcessor), nullptr);
    ASSERT_EQ(bound->getPlaybackRegions().size(), 2u);
    EditorWindow window(*processor, 1024, 576);
    Select(*processor, {bound});
    ASSERT_EQ(window.editor->GetBoundRegionSequence(), bound);
    document.CollectModelUpdates();

    // Binding the other sequence and this one again restores their status: nothing to tell.
    Select(*processor, {SequenceOf(otherProcessor)});
    Select(*processor, {bound});
    document.CollectModelUpdates();
    EXPECT_TRUE(document.Requests().ContentChanges().empty());

    // An edit of the song: the samples of both its regions, not those of the other sequence.
    juce::ApplicationCommandManager& commands = window.editor->GetCommandManager();
    ASSERT_TRUE(commands.invokeDirectly(SongEditorCommandIDs::InsertMeasure, false));
    TestWindow::Pump(60);
    EXPECT_EQ(bound->GetSinger().GetUndoManager().getUndoDescription(), "Insert Measure");
    document.CollectModelUpdates();
    EXPECT_TRUE(NamesSamplesOf(document.Requests().ContentChanges(), document.RegionsOf(two)));

    // A change of the window's status alone tells the host the same.
    ASSERT_TRUE(commands.invokeDirectly(SongEditorCommandIDs::EditVolume, false));
    TestWindow::Pump(30);
    document.CollectModelUpdates();
    EXPECT_TRUE(NamesSamplesOf(document.Requests().ContentChanges(), document.RegionsOf(two)));
    document.CollectModelUpdates();
    EXPECT_TRUE(document.Requests().ContentChanges().empty());
}

TEST_F(AraEditorHostRequests, TheHostDeletingTheBoundSequenceEmptiesTheWindow) {
    ASSERT_TRUE(song.loaded);
    const int doomed = document.AddRegionSequence();
    const int kept = document.AddRegionSequence();
    VocalBridgeARAAudioProcessor* processor = Bind(doomed);
    VocalBridgeARAAudioProcessor* keptProcessor = Bind(kept);
    ASSERT_NE(SequenceOf(processor), nullptr);
    ASSERT_NE(SequenceOf(keptProcessor), nullptr);
    EditorWindow window(*processor, 1024, 576);
    VocalBridgeARAAudioProcessorEditor& editor = *window.editor;
    Select(*processor, {SequenceOf(processor)});
    ASSERT_NE(editor.GetContent(), nullptr);

    // Commands the sequence sent just before it went arrive after it.
    editor.CommandRecieved(ProcessorCommandIDs::StateLoaded);
    editor.CommandRecieved(ProcessorCommandIDs::PositionChanged);
    document.DestroyRegionSequence(doomed);
    EXPECT_EQ(editor.GetContent(), nullptr);
    EXPECT_EQ(editor.GetBoundRegionSequence(), nullptr);
    EXPECT_EQ(processor->GetRegionSequence(), nullptr);
    TestWindow::Pump(60);
    (void)window.Snapshot();

    // Commands look up their plain entries and do nothing; the host's blocks pass unchanged.
    juce::ApplicationCommandInfo info(PluginCommandTable::Play);
    editor.getCommandInfo(PluginCommandTable::Play, info);
    EXPECT_EQ(info.shortName, "Play");
    for (const juce::CommandID id : std::vector<juce::CommandID>{PluginCommandTable::Play, PluginCommandTable::Stop,
                                                                 juce::StandardApplicationCommandIDs::undo})
        editor.GetCommandManager().invokeDirectly(id, false);
    editor.StartPlayback();
    editor.StopPlayback();
    TestWindow::Pump(30);
    juce::AudioBuffer<float> block(2, kEditorBlock);
    block.clear();
    juce::MidiBuffer midi;
    processor->processBlock(block, midi);
    EXPECT_EQ(block.getMagnitude(0, kEditorBlock), 0.0f);

    // The host's next selection binds the sequence that is left.
    Select(*processor, {SequenceOf(keptProcessor)});
    EXPECT_EQ(editor.GetBoundRegionSequence(), SequenceOf(keptProcessor));
    ASSERT_NE(editor.GetContent(), nullptr);
    TestWindow::Pump(30);
}

}  // namespace cantelo
