#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/document/AllTrackNotesMap.h"
#include "app/pianoroll/PianoRollView.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"

namespace cantelo {

class SingerProcessor;

// The lower area of the main window: the editor of the selected song track's processor
// when it has one, else the track's piano roll; empty while no song track is selected.
// Like a song editor's main panel the piano roll moves the selected notes on the move
// commands while the keyboard focus is inside it.
class EditorPanel : public juce::Component, private juce::ApplicationCommandManagerListener {
public:
    explicit EditorPanel(juce::ApplicationCommandManager& commandManager);
    ~EditorPanel() override;

    // Shows the editor of the node's processor (nothing for null, nor while another
    // editor of that processor is active); changed says whether another node is held now.
    void SetNode(juce::AudioProcessorGraph::Node* node, bool& changed);
    void SetNode(juce::AudioProcessorGraph::Node* node);
    juce::AudioProcessorGraph::Node* GetNode() const { return node.get(); }
    PianoRollView* GetPianoRoll() { return pianoRoll.get(); }
    juce::AudioProcessorEditor* GetEditor() { return editor.get(); }
    MainPanelStatus& GetViewStatus() { return view; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
    void applicationCommandListChanged() override {}
    void ScrollBy(double clockDelta, double verticalDelta);
    void DropEditor();
    void ShowPianoRoll(SingerProcessor& processor);

    juce::ApplicationCommandManager& commandManager;
    juce::AudioProcessorGraph::Node::Ptr node;
    std::shared_ptr<AllTrackNotesMap> notesMap = AllTrackNotesMap::GetShared();
    ControlPanelStatus control;
    MainPanelStatus view;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<PianoRollView> pianoRoll;
};

}  // namespace cantelo
