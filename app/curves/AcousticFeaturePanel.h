#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/curves/CurveMarks.h"
#include "app/curves/CurveTrace.h"
#include "app/curves/FrameParameterDescriptor.h"
#include "app/editorbase/BasePanel.h"
#include "app/look/BandedPaintPass.h"
#include "app/look/PathFills.h"

namespace cantelo {

class IFrameParameter;

// One curve of the song track on the 10-tick frame grid (volume, pitch, age or
// huskiness): the analysed curve, the user's edits over it and the edit in
// progress. The user draws freehand or in lines, erases, shifts a selected stretch
// up or down, and copies and pastes ranges; every gesture is one undoable change
// of the song track. The analysed values are fetched lazily, for the visible and
// selected frames only, and kept until ResetCache.
class AcousticFeaturePanel : public BasePanel, public juce::Timer {
public:
    class ChangeBuffer;
    enum class Action { Select, Draw, Line, Erase, None };

    AcousticFeaturePanel(IFrameParameter& frameParameter, const Score& score, bool editable, double playPosition,
                         ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus,
                         const FrameParameterDescriptor& descriptor, std::function<double()> offsetSource = {});
    ~AcousticFeaturePanel() override;

    // Forgets every fetched value (the song changed) and re-reads the display offset.
    void ResetCache();

    void CancelEdit() override;
    juce::String GetAccessibleValueText() const override;
    bool IsLoading() const override;
    juce::String GetValueTextAtPosition() const override;
    void PointToTickAndValue(juce::Point<float> point, bool snap, double& tick, double& value) const override;
    double GetPixelsPerUnit() const override;

    void Delete() override;
    void Cut(Clipboard& clipboard) override;
    void Copy(Clipboard& clipboard) override;
    void Paste(Clipboard& clipboard, double seconds) override;
    void SelectAll() override;

    // The number shown for an analysed value a and a user value b in the current
    // display mode, two decimals, with the descriptor's unit.
    juce::String FormatValue(double analysed, double user) const;
    static juce::String GetLoadingText(int displayMode);

    // Where values lie on the panel, as ValueToY places them.
    ValueScale GetValueScale() const;

    double YToValue(double y) const;
    double ValueToY(double value) const;
    Action GetAction() const;
    bool IsAltDrawMode() const;

    const FrameParameterDescriptor& GetDescriptor() const { return descriptor; }
    const std::vector<double>& GetCache() const { return cache; }
    bool IsTimerRunning() const { return isTimerRunning(); }
    const juce::Label& GetValueLabel() const { return valueLabel; }
    int GetDisplayMode() const { return displayMode; }
    // Runs the timer's work now.
    void LoadMissingValues();

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics& g) override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;

protected:
    struct FrameRange {
        int first;
        int end;
    };
    // The visible frames, widened to the own range while the panel is enabled.
    FrameRange GetFramesToLoad() const;
    // Runs the timer while a frame of the range is not loaded, stops it otherwise.
    void UpdateLoadingTimer(FrameRange range);
    // The curve of frames [first, end) placed on the panel, up to its right edge.
    template <typename ValueAt>
    CurvePoints PlaceFrames(int first, int end, const ValueAt& valueAt) const {
        const double x0 = TickToX(0.0);
        return PlaceCurve(first, end, static_cast<float>(getWidth()), x0, TickToX(10.0) - x0, valueAt, GetValueScale());
    }
    // Marks the placed curve's stroke, and traces the area below it when asked.
    void StrokeCurve(const juce::Graphics& g, const CurvePoints& points, float thickness, juce::Path* areaBelow) const;
    // The same for the curve of frames [first, end): drawn as columns where the view is
    // zoomed out that far and no area is asked for, placed straight into the columns.
    template <typename ValueAt>
    void StrokeFrames(const juce::Graphics& g, int first, int end, const ValueAt& valueAt, float thickness,
                      juce::Path* areaBelow) const {
        if (areaBelow == nullptr && DrawsColumns()) {
            const double x0 = TickToX(0.0);
            marks.AddColumns(PlaceCurveColumns(first, end, static_cast<float>(getWidth()), x0, TickToX(10.0) - x0,
                                               valueAt, GetValueScale(), thickness));
            return;
        }
        StrokeCurve(g, PlaceFrames(first, end, valueAt), thickness, areaBelow);
    }
    // Draws the marks trace works out (it returns whether the collective selection shows
    // over them): worked out once for all the bands of a layer painted band after band.
    template <typename Trace>
    void PaintMarks(juce::Graphics& g, const Trace& trace) {
        const std::uint64_t pass = BandedPaintPass::Current();
        if (!marks.KeptFor(pass)) {
            marks.Start(pass);
            selectionShown = trace();
        }
        marks.Draw(g, strokes);
        if (selectionShown) PaintCollectiveSelection(g, getHeight());
    }
    bool DrawsColumns() const { return DrawsCurveAsColumns(GetPixelsPerTick()); }
    float GetCurveWidth() const { return isEnabled() ? 2.0f : 1.5f; }
    // The change buffer of a new gesture over the user values it starts from.
    virtual std::unique_ptr<ChangeBuffer> MakeChangeBuffer(std::vector<double> userValues, bool altMode,
                                                           juce::int64 time, double tick, double value);

    IFrameParameter& frameParameter;
    const FrameParameterDescriptor descriptor;
    // The curves' strokes, with the buffers of their edges kept from one paint to the next.
    mutable PathFills strokes;
    // The marks of the last paint, and whether the selection showed over them.
    mutable CurveMarks marks;
    bool selectionShown = false;
    std::vector<double> cache;
    juce::Colour curveColour;

private:
    void timerCallback() override { LoadMissingValues(); }
    bool IsCtrlForGesture() const;
    bool HitTestCurve(juce::Point<float> point, double& analysed, double& user) const;
    void StartChangeBuffer(juce::int64 time, double tick, double value);
    void DrawStroke(const juce::MouseEvent& e);
    void ShiftRangeVertically(const juce::MouseEvent& e);
    void ShowValueLabel(const juce::MouseEvent& e, const std::vector<double>& values, int first);
    bool TickInSelection(double tick) const;
    int FrameAtTick(double tick) const;
    void ReadLook();
    // The marks of the panel's curves and the area below them; whether the selection
    // shows over them.
    bool TraceMarks(const juce::Graphics& g);

    std::function<double()> offsetSource;
    double displayOffset = 0.0;
    bool altHeld = false;
    bool ctrlHeld = false;
    bool ctrlAtMouseDown = false;
    bool buttonHeldHere = false;
    bool hoverInRange = false;
    std::unique_ptr<ChangeBuffer> buffer;
    juce::Label valueLabel;
    int displayMode = 1;
};

// The final pitch curve with vibrato, read-only.
class LogF0WithVibratoPanel : public AcousticFeaturePanel {
public:
    using AcousticFeaturePanel::AcousticFeaturePanel;
    void paint(juce::Graphics& g) override;
};

}  // namespace cantelo
