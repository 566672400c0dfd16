// The editor area below the track view: a processor's own editor, else a song track's
// piano roll.
#include <gtest/gtest.h>

#include "app/hostaudio/PlainAudioProcessor.h"
#include "app/trackview/EditorPanel.h"
#include "app/trackview/tests/TrackViewFixture.h"

namespace cantelo {

namespace {

// The smallest processor that has an editor of its own: one stereo output, no sound and no saved
// state.
class ProcessorWithEditor : public PlainAudioProcessor {
public:
    ProcessorWithEditor()
        : PlainAudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)) {}
    const juce::String getName() const override { return "WithEditor"; }
    void prepareToPlay(double, int) override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor(*this); }
};

using EditorArea = TrackViewFixture;

// One panel is led through a chain of nodes, and each step starts from what the step before left
// showing, so the order of the blocks matters.
TEST_F(EditorArea, ShowsTheProcessorsEditorElseTheSongTracksPianoRoll) {
    EditorPanel panel(commands);
    window->addAndMakeVisible(panel);
    panel.setBounds(0, 0, 600, 300);
    auto& graph = engine.controller.GetGraph();
    auto withEditor = graph.addNode(std::make_unique<ProcessorWithEditor>());
    bool changed = false;
    panel.SetNode(withEditor.get(), changed);
    EXPECT_TRUE(changed);
    ASSERT_NE(panel.GetEditor(), nullptr);
    EXPECT_EQ(panel.GetEditor()->getBounds(), panel.getLocalBounds());
    EXPECT_EQ(withEditor->getProcessor()->getActiveEditor(), panel.GetEditor());
    EXPECT_EQ(panel.GetPianoRoll(), nullptr);
    // The flag still holds true from the first call, so reading false proves that the panel writes
    // it even when the node stays the same.
    panel.SetNode(withEditor.get(), changed);
    EXPECT_FALSE(changed);

    const int song = engine.AddStandInSongTrack({SongTrackTesting::JapaneseNote(0, 960, SongTrackTesting::kSa)});
    panel.SetNode(engine.controller.GetTrackNode(song).get(), changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(panel.GetEditor(), nullptr);
    // JUCE clears the active editor when that editor is destroyed, so null here shows that the
    // panel deleted it and did not just hide it.
    EXPECT_EQ(withEditor->getProcessor()->getActiveEditor(), nullptr);
    ASSERT_NE(panel.GetPianoRoll(), nullptr);

    // An editor already active elsewhere is not made twice: the panel shows nothing.
    std::unique_ptr<juce::AudioProcessorEditor> elsewhere(withEditor->getProcessor()->createEditorIfNeeded());
    panel.SetNode(withEditor.get(), changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(panel.GetEditor(), nullptr);
    EXPECT_EQ(panel.GetPianoRoll(), nullptr);
    // The editor refers to its processor, so it has to go before the node is removed below.
    elsewhere.reset();
    // The panel lets go of the node before the graph drops it. This counts as a change although
    // nothing was on show.
    panel.SetNode(nullptr, changed);
    EXPECT_TRUE(changed);
    graph.removeNode(withEditor->nodeID);
}

}  // namespace

}  // namespace cantelo
