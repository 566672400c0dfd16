/*
 * Fills one area with either the editor that a graph node's processor makes or, for a singer
 * without one, a piano roll. SetNode is the way in: it drops what showed before, keeps a counted
 * reference to the new node and builds the matching child, so at most one of editor and pianoRoll
 * is set. The visible clocks and heights live in the panel and SetNode leaves them alone, so the
 * scroll position carries over from one track to the next.
 */
#include "app/trackview/EditorPanel.h"

#include "app/common/TickTime.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/processor/SingerProcessor.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

// Eight bars of 4/4 across, and two and a half octaves around the middle of the
// singing range.
constexpr int kVisibleClocks = 8 * TickTime::kTicksPerWholeNote;
constexpr double kVisibleTop = -0.18;
constexpr double kVisibleBottom = 0.12;
constexpr int kEighthsQuantize = 5;

}  // namespace

EditorPanel::EditorPanel(juce::ApplicationCommandManager& commands) : commandManager(commands) {
    control.editTool = ControlPanelStatus::Selection;
    control.SetQuantize(kEighthsQuantize);
    view.visibleStartClock = 0;
    view.visibleEndClock = kVisibleClocks;
    view.visibleTop = kVisibleTop;
    view.visibleBottom = kVisibleBottom;
    commandManager.addListener(this);
}

EditorPanel::~EditorPanel() {
    commandManager.removeListener(this);
    SetNode(nullptr);
}

void EditorPanel::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) {
    if (pianoRoll == nullptr || !hasKeyboardFocus(true)) return;
    namespace Id = SongEditorCommandIDs;
    NoteLabelSequence& notes = pianoRoll->GetNoteArea();
    // The note area's directions: up, down, left, right, an octave up, an octave down.
    switch (info.commandID) {
        case Id::MoveUp: notes.MoveSelectedNotes(0); break;
        case Id::MoveDown: notes.MoveSelectedNotes(1); break;
        case Id::MoveLeft: notes.MoveSelectedNotes(2); break;
        case Id::MoveRight: notes.MoveSelectedNotes(3); break;
        case Id::MoveUpAnOctave: notes.MoveSelectedNotes(4); break;
        case Id::MoveDownAnOctave: notes.MoveSelectedNotes(5); break;
        case Id::SelectSeriesRight: notes.SelectSeries(true); break;
        case Id::SelectSeriesLeft: notes.SelectSeries(false); break;
        default: break;
    }
}

void EditorPanel::SetNode(juce::AudioProcessorGraph::Node* newNode) {
    bool changed = false;
    SetNode(newNode, changed);
}

void EditorPanel::SetNode(juce::AudioProcessorGraph::Node* newNode, bool& changed) {
    changed = newNode != node.get();
    if (!changed) return;
    // The old editor has to go before node is assigned, because the assignment may release the
    // last reference to the old node and with it the processor that the editor belongs to.
    DropEditor();
    node = newNode;
    if (node != nullptr) {
        juce::AudioProcessor* processor = node->getProcessor();
        // A processor that reports an editor does not fall back to the piano roll, even when no
        // editor was made; the area stays empty then.
        if (processor->hasEditor()) {
            // While another editor of the processor is active nothing shows: JUCE 7 would hand
            // that one out, which belongs to someone else.
            if (processor->getActiveEditor() == nullptr) editor.reset(processor->createEditorIfNeeded());
            if (editor != nullptr) addAndMakeVisible(*editor);
        } else if (auto* song = dynamic_cast<SingerProcessor*>(processor); song != nullptr && song->GetSinger()) {
            ShowPianoRoll(*song);
        }
    }
    // The panel's own size has not changed, so JUCE would not call this by itself and the new
    // child would not get the panel's bounds.
    resized();
    repaint();
}

// The editor's destructor tells its processor that it is no longer active.
void EditorPanel::DropEditor() {
    if (editor != nullptr) removeChildComponent(editor.get());
    editor.reset();
    // This needs no explicit removal, since a JUCE component leaves its parent in its destructor.
    pianoRoll.reset();
}

// The caller must have checked GetSinger(), which is dereferenced here.
void EditorPanel::ShowPianoRoll(SingerProcessor& processor) {
    Singer& singer = *processor.GetSinger();
    pianoRoll = std::make_unique<PianoRollView>(singer, singer.GetScore(), control, view, commandManager,
                                                processor.GetKeyboardState(), notesMap);
    // The callback captures the panel, which owns the piano roll and so outlives it.
    pianoRoll->GetNoteArea().onScrollRequest = [this](double clockDelta, double verticalDelta) {
        ScrollBy(clockDelta, verticalDelta);
    };
    addAndMakeVisible(*pianoRoll);
}

void EditorPanel::ScrollBy(double clockDelta, double verticalDelta) {
    // Both ends move by the same rounded amount, so the visible span cannot drift: a delta of 10.6
    // moves both by 11 clocks, one of 0.4 moves neither.
    view.visibleStartClock += juce::roundToInt(clockDelta);
    view.visibleEndClock += juce::roundToInt(clockDelta);
    view.visibleTop += verticalDelta;
    view.visibleBottom += verticalDelta;
    if (pianoRoll != nullptr) pianoRoll->ViewChanged();
}

void EditorPanel::paint(juce::Graphics& g) { g.fillAll(findColour(LookAndFeel_NW::Background)); }

void EditorPanel::resized() {
    if (editor != nullptr) editor->setBounds(getLocalBounds());
    if (pianoRoll != nullptr) pianoRoll->setBounds(getLocalBounds());
}

}  // namespace cantelo
