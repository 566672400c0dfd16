#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editorbase/ClippedField.h"
#include "app/editorstate/MainPanelStatus.h"

namespace cantelo {

class NWSingerWrapper;
class Score;
class ControlPanelStatus;

// The bulk selection: one tick range shared by every panel of an editor, kept in
// MainPanelStatus, drawn by this transparent overlay above the panels and edited
// through the RangeSelector every panel carries. Its clipboard operations act on the
// notes and every adjustment value inside the range at once.
class CollectiveSelectionPanel : public juce::Component,
                                 public ClippedField,
                                 public MainPanelStatus::CollectiveSelectedRangeListener {
public:
    // The panels' side: mouse gestures that edit the bulk range on the overlay, which
    // the main panel points it at (nothing happens before).
    class RangeSelector {
    public:
        virtual ~RangeSelector() = default;
        void SetCollectiveSelectionPanel(CollectiveSelectionPanel* panel) { overlay = panel; }
        CollectiveSelectionPanel* GetCollectiveSelectionPanel() const { return overlay; }
        // A mouse-down: a new range at the mouse, or with Shift one extended from the anchor.
        void BeginSelection(const juce::MouseEvent& e);
        void DragSelection(const juce::MouseEvent& e);
        // A note clicked with the bulk tool: its range, unless the bulk range holds it already.
        void UpdateRange(const juce::ValueTree& note);

    private:
        CollectiveSelectionPanel* overlay = nullptr;
    };

    CollectiveSelectionPanel(NWSingerWrapper& wrapper, const Score& score, bool editable, double playPosition,
                             ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus, bool keepTempo);
    ~CollectiveSelectionPanel() override;

    // Clears the bulk range as well.
    void SetEditable(bool isEditable);
    bool IsEditable() const { return editable; }
    void CollectiveSelectedRangeChanged(int start, int end) override;

    double XToTick(double x) const;
    // The tick of x for a range edge: inside a note its nearer boundary (a tie takes the
    // start), otherwise the raw or grid tick unless a note boundary lies nearer.
    double XToSnappedTick(double x, bool snap) const;
    bool WasCtrlDown() const { return ctrlAtMouseDown; }

    void Delete() override;
    void Cut(Clipboard& clipboard) override;
    void Copy(Clipboard& clipboard) override;
    void Paste(Clipboard& clipboard, double seconds) override;
    void SelectAll() override;

    void paint(juce::Graphics& g) override;

private:
    friend class RangeSelector;
    bool AcceptsGesture(const juce::MouseEvent& e) const;
    // The x of an event of another component, in the overlay.
    double LocalX(const juce::MouseEvent& e) const;
    void Store(int start, int end);

    NWSingerWrapper& wrapper;
    const Score& score;
    ControlPanelStatus& controlStatus;
    MainPanelStatus& mainStatus;
    int anchorStart = 0;
    int anchorEnd = 0;
    bool editable;
    bool keepTempo;
    bool ctrlAtMouseDown = false;
};

}  // namespace cantelo
