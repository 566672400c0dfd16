#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

#include "app/editorbase/ClippedField.h"
#include "app/editorbase/CustomMouseCursor.h"
#include "app/editorbase/PlayPositionBroadcaster.h"
#include "app/editorbase/TickAxis.h"
#include "app/marks/MarkStripLayout.h"
#include "app/marks/SubMusicalSymbolPanel.h"
#include "app/editorstate/MainPanelStatus.h"

namespace cantelo {

class ControlPanelStatus;
class IMusicalMark;
class Score;

// The strip above the notes: the measure ruler with the bar and beat grid, then the
// tempo, time-signature, key and dynamics lanes, with their names in a title column
// on the left. A plain click asks for the play position; at most one lane holds a
// selection, which the listeners hear of; the editing commands reach the lanes
// through the clipboard operations. In the plug-ins a toggle in the tempo lane's
// title lets the tempo follow the host.
class MusicalSymbolPanel : public juce::Component,
                           public juce::ChangeBroadcaster,
                           public juce::ChangeListener,
                           public ClippedField,
                           public MainPanelStatus::CollectiveSelectedRangeListener,
                           public PlayPositionBroadcaster,
                           public CustomMouseCursor {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Copies of one lane's selected marks and their indices in the lane; both empty
        // when nothing is selected.
        virtual void SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) = 0;
    };

    class TempoSyncButton : public juce::Button {
    public:
        TempoSyncButton();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    MusicalSymbolPanel(IMusicalMark& marks, bool editable, const Score& score, double playPosition,
                       const MainPanelStatus& mainStatus, const ControlPanelStatus& controlStatus,
                       juce::ApplicationCommandManager& commands, bool tempoSyncOffered, bool tempoSyncOn);
    ~MusicalSymbolPanel() override;

    void LayoutLanes();
    void SetLaneVisible(int index, bool visible);
    void SetEditable(bool editable);
    void SetTempoSync(bool on);
    void SetTempoSyncAvailable(bool offered);
    bool HasSelection() const;
    void ClearSelection();
    void UpdateAllMarkPositions();
    int XToTick(int x) const;
    int TickToX(int tick) const;
    // The voice's recommended tempo range; equal values mean none is known.
    void SetRecommendedTempo(int lowest, int highest);
    void CheckRecommendedTempo(const std::vector<juce::ValueTree>& marks);
    // The strip's height for the lanes shown now.
    int GetPreferredHeight() const;

    SubMusicalSymbolPanel& GetLane(int index) { return *lanes[static_cast<size_t>(index)]; }
    TempoSyncButton& GetTempoSyncButton() { return tempoSyncButton; }
    // The editing menu a right click on the ruler opens.
    juce::PopupMenu BuildEditMenu();

    void AddListener(Listener* listener) { listeners.add(listener); }
    void RemoveListener(Listener* listener) { listeners.remove(listener); }
    // Asks the main panel to scroll its view by the ticks.
    std::function<void(int ticks)> onScrollRequest;

    // ClippedField
    void Delete() override;
    void Cut(Clipboard& clipboard) override;
    void Copy(Clipboard& clipboard) override;
    void Paste(Clipboard& clipboard, double seconds) override;
    void SelectAll() override;
    void SetPosition(double seconds) override;

    void CollectiveSelectedRangeChanged(int start, int end) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override { LayoutLanes(); }
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void modifierKeysChanged(const juce::ModifierKeys& mods) override;
    juce::MouseCursor getMouseCursor() override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    TickAxis LaneAxis() const;
    SubMusicalSymbolPanel* FirstLaneWithSelection() const;
    void TellListeners(std::vector<juce::ValueTree> marks, std::vector<int> indices);
    void PaintBackdrop(juce::Graphics& g);
    void PaintRuler(juce::Graphics& g);
    void PaintTitleColumn(juce::Graphics& g);
    void UpdateTempoSyncTooltip();
    void UpdateTitles();
    bool IsTempoLaneEditable(bool editable) const;

    const Score& score;
    const MainPanelStatus& mainStatus;
    const ControlPanelStatus& controlStatus;
    juce::ApplicationCommandManager& commands;
    std::array<std::unique_ptr<SubMusicalSymbolPanel>, MarkStripLayout::kNumLanes> lanes;
    TempoSyncButton tempoSyncButton;
    bool tempoSyncOffered;
    bool tempoSyncOn;
    bool editableAtConstruction;
    bool ctrlNow = false;
    bool ctrlAtDown = false;
    bool buttonDown = false;
    bool mouseInside = false;
    int mouseX = -1;
    int recommendedLowest = 0;
    int recommendedHighest = 0;
    juce::ListenerList<Listener> listeners;
};

}  // namespace cantelo
