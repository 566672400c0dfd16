/*
 * Clicks through the instrument's editor in a host window and checks the outcome in three places:
 * pixels grabbed from the window, the state the host would save, and the parameter that signals
 * state changes. Click points come from the application's own layout code, computed for the
 * default editor size. A recording test alternates clicks on the Transfer dot with blocks played
 * through HostedInstrument, pumping messages in between so that the editor and the instance can
 * react. Each window refers to a hosted instance and is declared after it, so it closes first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "SingerApp/tests/InstrumentHost.h"
#include "SingerApp/tests/PluginEditorHostWindow.h"
#include "app/common/Config.h"
#include "app/plugincontent/ControlPanelLayout.h"
#include "app/plugincontent/PluginContentLayout.h"
#include "app/plugincontent/RecordingButtons.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/widgets/tests/VirtualDisplay.h"

// The instrument's editor as a VST3 host shows it: the bundle's own window inside a
// window of the test host, seen and clicked through the display.

namespace cantelo {

using namespace InstrumentHosting;

namespace {

// The size a new editor is expected to open at. The click points below hold for this size only,
// not for a resized window.
constexpr int kWidth = 1024;
constexpr int kHeight = 576;

// Counts value changes and ignores gestures. It has to be removed from the parameter before it is
// destroyed.
struct StateParameterLog : juce::AudioProcessorParameter::Listener {
    void parameterValueChanged(int, float value) override {
        ++changes;
        last = value;
    }
    void parameterGestureChanged(int, bool) override {}
    int changes = 0;
    float last = 0.0f;
};

// The host's window with the instance's editor in it.
struct HostWindow : PluginEditorHostWindow {
    explicit HostWindow(HostedInstrument& hosted, bool dark = true) : PluginEditorHostWindow(*hosted.instance, dark) {}
};

PluginContentLayout::Result ContentLayout() {
    PluginContentLayout::Input input;
    input.width = kWidth;
    input.height = kHeight;
    input.statusBarHeight = PluginContentLayout::StatusBarHeight(kHeight);
    return PluginContentLayout::Compute(input);
}

// The middle of the Transfer button's dot in a 1024 x 576 editor.
juce::Point<int> TransferDot() {
    const auto column = ContentLayout().controlPanel;
    const auto row = plugincontent::ControlPanelLayout::Compute(column.getWidth(), column.getHeight(), true).transfer;
    // Each rectangle is relative to its parent, so the positions add up: a column at (10, 40), a
    // row at (0, 100) and a dot centre at (12, 12) would give (22, 152).
    return column.getPosition() + row.getPosition() +
           plugincontent::TransferButton::DotArea(row.getWidth(), row.getHeight()).getCentre();
}

// The limits leave room for slight colour shifts on the display: (230, 30, 30) counts as red,
// (220, 0, 0) does not, as the comparisons are strict.
bool IsRecordingRed(juce::Colour colour) {
    return colour.getRed() > 220 && colour.getGreen() < 40 && colour.getBlue() < 40;
}

// Samples every seventh pixel in both directions, which for a 1024 x 576 image means 147 x 83 =
// 12201 pixels. An empty image gives 0.
int DistinctColours(const juce::Image& image) {
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7) colours.insert(image.getPixelAt(x, y).getARGB());
    return static_cast<int>(colours.size());
}

// The notes of the song in the instance's state, as the host keeps it.
int NotesInState(HostedInstrument& hosted) {
    const juce::MemoryBlock state = hosted.State();
    const juce::ValueTree tree = juce::ValueTree::readFromData(state.getData(), state.getSize());
    int notes = 0;
    // A std::function, since the lambda has to call itself to reach notes at any depth. A state
    // that can't be read gives an invalid tree and so a count of 0.
    std::function<void(const juce::ValueTree&)> count = [&](const juce::ValueTree& node) {
        if (node.hasType("Note")) ++notes;
        for (const auto& child : node) count(child);
    };
    count(tree);
    return notes;
}

// The host plays from the quarter note to the other, sending a note-on at each quarter
// in ons and a note-off at each in offs (note 60 + the quarter).
void PlayQuarters(HostedInstrument& hosted, int from, int to, const std::vector<int>& ons,
                  const std::vector<int>& offs) {
    constexpr int block = 480;
    // 48000 * 60 / 120 = 24000 samples, or exactly 50 blocks of 480. Every quarter therefore falls
    // on the start of a block, and events can sit at sample 0. Another block size must divide the
    // quarter too, or the test for a quarter's start would miss some.
    constexpr juce::int64 quarter = 24000;  // at 120 BPM and 48 kHz
    for (juce::int64 position = from * quarter; position < to * quarter; position += block) {
        juce::MidiBuffer midi;
        const int at = static_cast<int>(position / quarter);
        if (position % quarter == 0) {
            // An off at quarter q ends the note begun at q - 1: the off at 2 releases note 61,
            // which started at 1. Offs go in first, so that note ends before note 62 starts in the
            // same block.
            for (const int q : offs)
                if (q == at) midi.addEvent(juce::MidiMessage::noteOff(1, 60 + q - 1), 0);
            for (const int q : ons)
                if (q == at) midi.addEvent(juce::MidiMessage::noteOn(1, 60 + q, 0.8f), 0);
        }
        hosted.Play(position, block, true, midi);
        // Lets the message thread run between blocks, since the offline host would otherwise play
        // on without giving the editor a turn.
        TestWindow::Pump(2);
    }
    TestWindow::Pump(100);
}

}  // namespace

TEST(InstrumentEditorInHost, ARecordingDrivenByClicksTransfersItsNotesAndAHostStopEndsItToo) {
    ReferenceSong song;
    ASSERT_TRUE(song.loaded);
    HostedInstrument hosted(2, 480);
    ASSERT_NE(hosted.instance, nullptr);
    HostWindow window(hosted);
    ASSERT_NE(window.editor, nullptr);
    TestWindow::Pump(300);
    // A new instance starts without notes, so the later counts are made up of transferred notes
    // alone.
    ASSERT_EQ(NotesInState(hosted), 0);

    window.ClickAt(TransferDot());
    // The same point serves for the click and for the pixel, as the grabbed image shares the
    // editor's origin.
    ASSERT_TRUE(IsRecordingRed(window.Grab().getPixelAt(TransferDot().x, TransferDot().y)));
    // Notes 61 and 62 each last one quarter, from 1 to 2 and from 2 to 3, and the playing goes on
    // to quarter 5. The recording is ended by the click that follows, while the host has sent no
    // stop.
    PlayQuarters(hosted, 0, 5, {1, 2}, {2, 3});
    window.ClickAt(TransferDot());
    EXPECT_FALSE(IsRecordingRed(window.Grab().getPixelAt(TransferDot().x, TransferDot().y)));
    EXPECT_EQ(NotesInState(hosted), 2);

    // The host stops while the next recording runs: it transfers by itself.
    window.ClickAt(TransferDot());
    ASSERT_TRUE(IsRecordingRed(window.Grab().getPixelAt(TransferDot().x, TransferDot().y)));
    PlayQuarters(hosted, 6, 9, {7}, {8});
    // The loop above ended just before sample 216000, so this block continues there with the play
    // head stopped. Nothing is clicked: the stop alone has to end the recording.
    hosted.Play(9 * 24000, 480, false);
    // The transfer may need the message loop, hence the wait. Note 67 joins the two notes of the
    // first recording, which makes 3.
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return NotesInState(hosted) == 3; }));
    EXPECT_FALSE(IsRecordingRed(window.Grab().getPixelAt(TransferDot().x, TransferDot().y)));
    window.PointerAway();
}

TEST(InstrumentEditorInHost, OpensAt1024x576AndRecordsFromItsTransferButtonInBothColourModes) {
    ReferenceSong song;  // installs the tiny voice, which a new instance takes
    ASSERT_TRUE(song.loaded);
    for (const int colorMode : {0, 1}) {
        // Chosen before the instance and its window exist, so that the editor is created under
        // this mode; 0 goes with the dark host window, 1 with the light one.
        Config::GetInstance().SetColorMode(colorMode);
        HostedInstrument hosted(2, 480);
        ASSERT_NE(hosted.instance, nullptr);
        ASSERT_TRUE(hosted.instance->hasEditor());
        HostWindow window(hosted, colorMode == 0);
        ASSERT_NE(window.editor, nullptr);
        EXPECT_EQ(window.editor->getWidth(), kWidth);
        EXPECT_EQ(window.editor->getHeight(), kHeight);
        const juce::String mode = colorMode == 0 ? "dark" : "light";

        window.PointerAway();
        const juce::Image idle = window.Grab();
        ASSERT_TRUE(idle.isValid());
        EXPECT_GT(DistinctColours(idle), 10);  // the editor's picture, not an empty window
        // The dot must not be red beforehand, or the check after the click would prove nothing.
        EXPECT_FALSE(IsRecordingRed(idle.getPixelAt(TransferDot().x, TransferDot().y)));
        EXPECT_TRUE(SaveScreenshot(idle, "hosted_instrument_editor_" + mode));

        window.ClickAt(TransferDot());
        window.PointerAway();
        const juce::Image recording = window.Grab();
        EXPECT_TRUE(IsRecordingRed(recording.getPixelAt(TransferDot().x, TransferDot().y)));
        EXPECT_TRUE(SaveScreenshot(recording, "hosted_instrument_editor_recording_" + mode));
        window.ClickAt(TransferDot());
        EXPECT_FALSE(IsRecordingRed(window.Grab().getPixelAt(TransferDot().x, TransferDot().y)));
        window.PointerAway();  // the next window must not open under the pointer
    }
    // Config is a singleton shared by the tests of this process, so the dark mode is put back for
    // those that follow.
    Config::GetInstance().SetColorMode(0);
}

TEST(InstrumentEditorInHost, APanelChangeTellsTheHostThroughTheStateParameter) {
    HostedInstrument hosted(2, 480);
    ASSERT_NE(hosted.instance, nullptr);
    auto* parameter = hosted.instance->getParameters()[0];
    ASSERT_NE(parameter, nullptr);
    StateParameterLog log;
    // Listening starts before the window opens, so the count of exactly 1 after the first click
    // also covers changes made by opening it.
    parameter->addListener(&log);
    {
        HostWindow window(hosted);
        const float before = parameter->getValue();
        const auto tempoButton = ContentLayout().barButtons[PluginContentLayout::TempoBar];
        window.ClickAt(tempoButton.getCentre());
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return log.changes > 0; }));
        EXPECT_EQ(log.changes, 1);
        // The parameter's range is 0 to 1, and a state change moves it by one step of
        // 1/2147483647, about 4.7e-10. Multiplying by 2147483647 turns the difference back into
        // steps. A float resolves so small a step only near zero, so the check relies on the value
        // being low.
        EXPECT_NEAR((parameter->getValue() - before) * 2147483647.0, 1.0, 0.01);
        window.ClickAt(tempoButton.getCentre());
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return log.changes > 1; }));
        // Still measured from the value before the first click, so two clicks make two steps.
        EXPECT_NEAR((parameter->getValue() - before) * 2147483647.0, 2.0, 0.01);
    }
    // The log was declared after the instance and is destroyed before it, so it must be detached
    // here.
    parameter->removeListener(&log);
}

TEST(InstrumentEditorInHost, TheSizeTheHostSavedReopensInANewInstanceAndAnAraStateOpensAtTheDefault) {
    juce::MemoryBlock saved;
    {
        HostedInstrument hosted(2, 480);
        ASSERT_NE(hosted.instance, nullptr);
        HostWindow window(hosted);
        ASSERT_NE(window.editor, nullptr);
        window.editor->setSize(1200, 700);
        TestWindow::Pump(300);
        // The state is taken while the resized window is still open. The window and its instance
        // are then gone before the next block, so the size can only come back through these bytes.
        saved = hosted.State();
    }
    {
        HostedInstrument reopened(2, 480);
        ASSERT_NE(reopened.instance, nullptr);
        // The state goes in before the window is created, because the size is checked as the
        // editor opens, without a later resize.
        reopened.SetState(saved);
        HostWindow window(reopened);
        ASSERT_NE(window.editor, nullptr);
        EXPECT_EQ(window.editor->getWidth(), 1200);
        EXPECT_EQ(window.editor->getHeight(), 700);
    }
    ReferenceSong song;
    HostedInstrument fromAra(2, 480);
    ASSERT_NE(fromAra.instance, nullptr);
    // These bytes were written by the song's track, not by an instance whose editor had been
    // sized, and the editor is expected at 1024 x 576.
    fromAra.SetState(song.State());
    HostWindow window(fromAra);
    ASSERT_NE(window.editor, nullptr);
    EXPECT_EQ(window.editor->getWidth(), kWidth);
    EXPECT_EQ(window.editor->getHeight(), kHeight);
}

}  // namespace cantelo
