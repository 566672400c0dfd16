/*
 * Commits a drawn vibrato stroke together with its partner curve, so amplitude and frequency are
 * written in one change. Row creates this buffer in place of the base one, and the commit happens
 * when the buffer is destroyed. The drawn values are limited to their range, the partner's values
 * are read for the same frames and filled in, and both go to ChangeVibrato.
 */
#include "app/curves/DetailedVibratoChangeBuffer.h"

#include <algorithm>

#include "app/curves/CurveValues.h"
#include "app/curves/VibratoPartner.h"
#include "app/curves/VibratoValues.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

DetailedVibratoPanel::ChangeBuffer::ChangeBuffer(int kindOfCurve, IFrameParameter& parameter,
                                                 IGlobalParameter& globalParameters, std::vector<double> userValues,
                                                 bool alt, juce::int64 time, double tick, double value)
    : AcousticFeaturePanel::ChangeBuffer(kindOfCurve, parameter, std::move(userValues), alt, time, tick, value),
      globals(globalParameters) {}

DetailedVibratoPanel::ChangeBuffer::~ChangeBuffer() {
    if (!hasData || start < 0 || edited.empty()) return;
    // Runs before the clamping, so the rule sees the values as they were drawn.
    if (altMode) ApplyCrossingRule();
    // The base commits nothing once the data is taken here.
    hasData = false;
    const int drawnKind = static_cast<int>(kind);
    // Only real values are clamped. The markers for no edit and no value lie far outside the range
    // and would otherwise turn into the minimum.
    for (double& v : edited)
        if (curvevalue::IsValid(v)) v = std::clamp(v, vibrato::Minimum(drawnKind), vibrato::Maximum(drawnKind));
    const int partnerKind = drawnKind == vibrato::kAmplitude ? vibrato::kFrequency : vibrato::kAmplitude;
    const auto n = static_cast<int>(edited.size());
    std::vector<double> user, analysed;
    // The first read takes the partner's user values, the second its analysed ones, both over the
    // stroke's frames.
    frameParameter.GetFrameParameters(partnerKind, user, false, start, n, false);
    frameParameter.GetFrameParameters(partnerKind, analysed, true, start, n, false);
    // All three lists are used frame by frame, so the shortest sets the length: 12, 10 and 12
    // values commit 10 frames. With none in common, nothing is written.
    const size_t count = std::min({user.size(), analysed.size(), edited.size()});
    if (count == 0) return;
    edited.resize(count);
    const std::vector<double> partner =
        vibrato::FillPartner(edited, user, analysed, vibrato::DefaultValue(partnerKind, globals));
    frameParameter.ChangeVibrato(drawnKind, edited, start, partnerKind, partner, start);
}

DetailedVibratoPanel::Row::Row(IFrameParameter& parameter, IGlobalParameter& globalParameters, const Score& songScore,
                               bool isEditable, double playPosition, ControlPanelStatus& control,
                               MainPanelStatus& main, const FrameParameterDescriptor& rowDescriptor)
    : AcousticFeaturePanel(parameter, songScore, isEditable, playPosition, control, main, rowDescriptor),
      globals(globalParameters) {}

// Overriding this is what routes a row's strokes through the paired commit. The globals are passed
// along because the partner's default value is looked up at commit time.
std::unique_ptr<AcousticFeaturePanel::ChangeBuffer> DetailedVibratoPanel::Row::MakeChangeBuffer(
    std::vector<double> userValues, bool altMode, juce::int64 time, double tick, double value) {
    return std::make_unique<DetailedVibratoPanel::ChangeBuffer>(static_cast<int>(descriptor.kind), frameParameter,
                                                                globals, std::move(userValues), altMode, time, tick,
                                                                value);
}

}  // namespace cantelo
