#pragma once

#include "app/curves/AcousticFeatureChangeBuffer.h"
#include "app/curves/DetailedVibratoPanel.h"

namespace cantelo {

// The stroke of one vibrato row. Committing it writes the drawn curve, kept within
// its range, together with the other curve over the same frames (filled where the
// user and the engine have no value) as one change of the song track.
class DetailedVibratoPanel::ChangeBuffer : public AcousticFeaturePanel::ChangeBuffer {
public:
    ChangeBuffer(int kind, IFrameParameter& frameParameter, IGlobalParameter& globals, std::vector<double> startValues,
                 bool altMode, juce::int64 time, double tick, double value);
    ~ChangeBuffer() override;

private:
    IGlobalParameter& globals;
};

// One row of the detailed view: a curve panel whose strokes commit both curves.
class DetailedVibratoPanel::Row : public AcousticFeaturePanel {
public:
    Row(IFrameParameter& frameParameter, IGlobalParameter& globals, const Score& score, bool editable,
        double playPosition, ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus,
        const FrameParameterDescriptor& descriptor);
    void SetOwnRange(int start, int end) {
        ownStart = start;
        ownEnd = end;
    }

protected:
    std::unique_ptr<AcousticFeaturePanel::ChangeBuffer> MakeChangeBuffer(std::vector<double> userValues, bool altMode,
                                                                         juce::int64 time, double tick,
                                                                         double value) override;

private:
    IGlobalParameter& globals;
};

}  // namespace cantelo
