#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/curves/CurveMarks.h"
#include "app/curves/CurveTrace.h"
#include "app/curves/VibratoBlock.h"
#include "app/editorbase/BasePanel.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/look/PathFills.h"

namespace cantelo {

class IFrameParameter;

// The simple view of the vibrato: each stretch of vibrato is a block over the pitch
// line with its vibrato. Dragging a block's top or bottom edge scales the depth, its
// side edges stretch or shorten it, a drag inside changes the rate; the pencil draws
// a depth envelope, the eraser removes whole blocks. Each edit is one undoable change
// of the song track's vibrato curves.
class SimplifiedVibratoPanel : public BasePanel,
                               public juce::Timer,
                               public MainPanelStatus::CollectiveSelectedRangeListener {
public:
    class ChangeBuffer;
    enum class Mode { Select, BulkSelect, Draw, Line, Erase };

    SimplifiedVibratoPanel(IFrameParameter& frameParameter, const Score& score, bool editable, double playPosition,
                           ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus, double minimum,
                           double maximum);
    ~SimplifiedVibratoPanel() override;

    // Forgets the blocks and every fetched value (the song changed).
    void ResetCurveCaches();
    // Finds the blocks of the visible frames and lays them out.
    void LayoutBlocks();
    // The first block whose laid-out (or dragged) rectangle holds the point; -1 for
    // none or while the panel is disabled.
    int FindBlockAt(juce::Point<double> point, bool byLayout) const;
    // The timer's work: fetches what the visible frames miss, or lays the blocks out
    // once nothing is missing.
    void LoadVisibleCurves();

    const std::vector<VibratoBlock>& GetBlocks() const { return blocks; }
    const std::vector<int>& GetEraseList() const { return eraseList; }
    bool IsTimerRunning() const { return isTimerRunning(); }
    Mode GetMode() const;
    // Where values lie on the panel, as ValueToY places them.
    ValueScale GetValueScale() const;
    double ValueToY(double value) const;
    double YToValue(double y) const;

    void ClearSelection() override;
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
    void SelectAll() override {}

    void CollectiveSelectedRangeChanged(int start, int end) override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // The clipboard kind of the view's copies, which the detailed view does not take.
    static constexpr int kClipboardKind = 9;

private:
    struct Frames {
        int first;
        int end;
    };
    void timerCallback() override;
    Frames GetVisibleFrames() const;
    bool AnyVisibleFrameMissing() const;
    void BuildBlocks();
    void UpdateHoverZone(juce::Point<double> point);
    void ClickSelectBlock(const juce::MouseEvent& e, int index);
    void SelectBlocksInRange(const juce::MouseEvent& e);
    void SelectBlocksInBulkRange(int start, int end);
    void DeselectAll();
    bool IsEnabledWithParent() const;
    // The frames of the selected blocks, [first, end); empty when none is selected.
    Frames GetSelectedFrames() const;

    // Edits (each one change of the song track).
    void CommitBlockEdit(int index);
    void ScaleBlockCurve(VibratoBlock& block, int kind, double lo, double hi, double factor);
    void ChangeBlockLength(VibratoBlock& block, double ratio, bool leftEdge);
    void DrawStroke(const juce::MouseEvent& e);
    void EraseAlongDrag(const juce::MouseEvent& e);
    void EraseBlocks(const std::vector<int>& indices);

    void TracePitchLine(const juce::Graphics& g, Frames frames, const std::vector<double>& userAmplitude,
                        const std::vector<double>& userFrequency);
    void PaintBlocks(juce::Graphics& g);
    void PaintStroke(juce::Graphics& g);

    IFrameParameter& frameParameter;
    const double minimum;
    const double maximum;
    std::vector<double> amplitudeCache, frequencyCache, pitchCache;
    // The pitch line's strokes, with the buffers of their edges kept from one paint to the next.
    PathFills strokes;
    // The pitch line of the last paint, kept for the other bands of a layer painted band after
    // band.
    CurveMarks pitchLine;
    std::vector<VibratoBlock> blocks;
    std::vector<int> eraseList;
    std::unique_ptr<ChangeBuffer> buffer;
    // The press in ticks and value, and the last pixel position of the eraser.
    std::optional<juce::Point<double>> pressPoint;
    juce::Point<float> eraserPosition;
    bool ctrlAtPress = false;
    bool ctrlHeld = false;
    bool buttonDownHere = false;
    int displayMode = 1;
};

}  // namespace cantelo
