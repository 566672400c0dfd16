#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/curves/AcousticFeaturePanel.h"
#include "app/editorbase/BasePanel.h"

namespace cantelo {

class IFrameParameter;
class IGlobalParameter;

// The detailed view of the vibrato: the depth in cents over the upper half and the
// rate in hertz over the lower half, each drawn, erased and shifted like a curve
// panel over the engine's analysed curve. A gesture on either row commits both
// curves over the same frames as one "Change Vibrato". The rows share one selected
// range, which the clipboard commands act on.
class DetailedVibratoPanel : public BasePanel, private juce::ChangeListener {
public:
    class ChangeBuffer;
    class Row;

    DetailedVibratoPanel(IFrameParameter& frameParameter, IGlobalParameter& globals, const Score& score,
                         bool editable, double playPosition, ControlPanelStatus& controlStatus,
                         MainPanelStatus& mainStatus);
    ~DetailedVibratoPanel() override;

    // Forgets the analysed values of both rows (the song changed).
    void ResetCaches();
    // The row of the depth (0) or of the rate (1).
    AcousticFeaturePanel& GetRow(int index);

    void SetEditable(bool isEditable) override;
    void ClearSelection() override;
    void CancelEdit() override;
    juce::String GetAccessibleValueText() const override;
    bool IsLoading() const override;
    juce::String GetValueTextAtPosition() const override;
    void PointToTickAndValue(juce::Point<float> point, bool snap, double& tick, double& value) const override;

    void Delete() override;
    void Cut(Clipboard& clipboard) override;
    void Copy(Clipboard& clipboard) override;
    void Paste(Clipboard& clipboard, double seconds) override;
    void SelectAll() override;
    void SetPosition(double seconds) override;

    void resized() override;
    void paintOverChildren(juce::Graphics& g) override;
    void enablementChanged() override;
    void lookAndFeelChanged() override;

    // The clipboard kind of the view's copies, which the simplified view does not take.
    static constexpr int kClipboardKind = 8;

private:
    struct RangeFollower;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { sendChangeMessage(); }
    // The range selected on one row becomes the range of the view and of the other row.
    void ShareRangeOf(const juce::Component* row);

    IFrameParameter& frameParameter;
    std::unique_ptr<Row> rows[2];
    std::unique_ptr<RangeFollower> follower;
};

}  // namespace cantelo
