#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editorbase/ClippedField.h"
#include "app/editorbase/CollectiveSelectionPanel.h"
#include "app/editorbase/CustomMouseCursor.h"

namespace cantelo {

class Score;
class ControlPanelStatus;
class MainPanelStatus;

// The base of every editing panel of the song editor: one coordinate system (ticks
// across the main panel's horizontal view, seconds through the score's tempo track),
// the panel's own selected range, the editable flag, the shared cursors, the
// clipboard entry points and the connection to the song-wide bulk selection.
class BasePanel : public juce::Component,
                  public juce::SettableTooltipClient,
                  public juce::ChangeBroadcaster,
                  public ClippedField,
                  public CustomMouseCursor,
                  public CollectiveSelectionPanel::RangeSelector {
public:
    BasePanel(const Score& score, bool editable, double playPosition, ControlPanelStatus& controlStatus,
              MainPanelStatus& mainStatus);

    virtual void SetEditable(bool isEditable) { editable = isEditable; }
    bool IsEditable() const { return editable; }
    // Clears the own range and the remembered panel range.
    virtual void ClearSelection();
    // Drops an edit in progress without committing it.
    virtual void CancelEdit() {}
    virtual juce::String GetAccessibleValueText() const { return {}; }
    virtual bool IsLoading() const { return false; }
    virtual juce::String GetValueTextAtPosition() const { return {}; }
    // True unless Alt is held.
    virtual bool ShouldSnap(const juce::MouseEvent& e) const;
    // The tick of a point (x clamped into the panel), snapped to the quantize grid
    // when asked; the base knows no values and gives 0.
    virtual void PointToTickAndValue(juce::Point<float> point, bool snap, double& tick, double& value) const;
    virtual double GetPixelsPerUnit() const { return 0.0; }

    // An empty view (first tick = last tick) or a panel without width maps every x to
    // the view's first tick and every tick to x 0.
    double GetPixelsPerTick() const;
    double TickToX(double tick) const;
    double XToTick(double x) const;
    double TickToSeconds(double tick) const;
    double SecondsToTick(double seconds) const;

    void SetName(const juce::String& name);
    const juce::String& GetName() const { return panelName; }
    void UpdateTitle();
    // The own range from the anchor of the mouse-down to the tick under the mouse.
    void DragOwnRange(const juce::MouseEvent& e);
    std::pair<int, int> GetOwnRange() const { return {ownStart, ownEnd}; }
    juce::String GetSelectedRangeText() const;
    void PaintCollectiveSelection(juce::Graphics& g, int height) const;
    // Tells accessibility clients of the value once loading has finished.
    void NotifyLoadingFinished(bool wasLoading);

    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // "a.aasec - b.bbsec"
    static juce::String FormatSecondsRange(double from, double to);

protected:
    const Score& score;
    ControlPanelStatus& controlStatus;
    MainPanelStatus& mainStatus;
    double anchorTick = 0.0;
    double anchorValue = 0.0;
    bool anchorSet = false;
    int ownStart = -1;
    int ownEnd = -1;

public:
    bool editable;

private:
    juce::String panelName;
};

// A handler with the static-text role whose read-only value is the getter's text.
std::unique_ptr<juce::AccessibilityHandler> MakeValueAccessibilityHandler(juce::Component& component,
                                                                          std::function<juce::String()> getter);

}  // namespace cantelo
