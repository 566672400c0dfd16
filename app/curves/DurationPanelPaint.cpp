#include "app/curves/DurationChangeBuffer.h"
#include "app/curves/DurationPanel.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/look/BandedPaintPass.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/RepeatedRowPaint.h"
#include "app/songtrack/IDurationParameter.h"

namespace cantelo {

bool DurationPanel::InView(int tick) const {
    return tick >= mainStatus.visibleStartClock && tick <= mainStatus.visibleEndClock;
}

bool DurationPanel::AnyMovedLineInView() const {
    const int count = static_cast<int>(current.size());
    for (int i = 0; i < count; ++i) {
        if (i % 5 != 4 && !showStateLines) continue;
        const int d = TickOf(true, i), e = GetDisplayedTick(i);
        if (d != e && (InView(d) || InView(e))) return true;
    }
    return false;
}

bool DurationPanel::AnyMovedLineInViewThisPaint() {
    const std::uint64_t pass = BandedPaintPass::Current();
    if (pass == 0 || pass != movedLinesPass) {
        movedLineInView = AnyMovedLineInView();
        movedLinesPass = pass;
    }
    return movedLineInView;
}

namespace {

// The labels' boxes lie in the strip of this height above the panel's bottom edge, and
// their text within the boxes; the margin above takes in any glyph reaching past its box.
constexpr int kLabelStripHeight = 40;
constexpr int kLabelGlyphMargin = 8;

}  // namespace

// A layer painted in bands paints the panel once a band, clipped to the band's rows: most
// bands lie wholly above the labels.
bool DurationPanel::ClipReachesLabels(const juce::Graphics& g) const {
    const int top = getHeight() - kLabelStripHeight - kLabelGlyphMargin;
    return g.clipRegionIntersects({0, top, getWidth(), getHeight() - top});
}

// The unmoved lines reach from top through the given height; the moved ones keep their
// shape in the panel's own height.
void DurationPanel::PaintStateLines(juce::Graphics& g, float top, float lineHeight) const {
    const auto height = static_cast<float>(getHeight());
    const int count = static_cast<int>(current.size());
    for (int i = 0; i < count; ++i) {
        const bool phonemeEnd = i % 5 == 4;
        if (!phonemeEnd && !showStateLines) continue;
        const int d = TickOf(true, i), e = GetDisplayedTick(i);
        const auto xd = static_cast<float>(TickToX(d)), xe = static_cast<float>(TickToX(e));
        g.setColour(phonemeEnd ? phonemeColour : stateColour);
        if (d == e) {
            if (InView(d)) g.fillRect(xd - 0.5f, top, 1.0f, lineHeight);
            continue;
        }
        if (InView(d)) g.fillRect(xd - 0.5f, 0.0f, 1.0f, height / 8.0f);
        if (InView(d) || InView(e)) g.drawLine(xd, height / 8.0f, xe, height / 4.0f, 1.0f);
        if (InView(e)) {
            g.setColour(phonemeEnd ? movedPhonemeColour : movedStateColour);
            g.fillRect(xe - 0.5f, height / 4.0f, 1.0f, height - height / 4.0f);
        }
    }
}

void DurationPanel::paint(juce::Graphics& g) {
    EnsureValues();
    if (!ValuesUsable() || (buffer && buffer->GetValues().size() != current.size())) return;
    const auto height = static_cast<float>(getHeight());
    // Zoomed out, thousands of unmoved lines reach through the whole height: where nothing
    // lies beneath yet, one screen row of them is painted and copied into the others.
    const auto paintRow = [this](juce::Graphics& row, float top, float rowHeight) {
        PaintStateLines(row, top, rowHeight);
    };
    const bool painted =
        !AnyMovedLineInViewThisPaint() && PaintRepeatedRow(g, getLocalBounds(), paintRow, &keptStateRow);
    if (!painted) PaintStateLines(g, 0.0f, height);
    const int count = static_cast<int>(current.size());

    std::vector<std::string> labels;
    if (ClipReachesLabels(g)) durationParameter.GetDurationLabels(labels);
    if (labels.size() >= 2) {
        g.setFont(juce::Font("Arial", 15.0f, juce::Font::plain));
        const float boxTop = height - static_cast<float>(kLabelStripHeight);
        for (int k = 0; k + 1 < static_cast<int>(labels.size()); ++k) {
            const int last = 5 * k + 4;
            if (last >= count) break;
            if (IsSilentLabel(labels[static_cast<size_t>(k)])) continue;
            const int start = k == 0 ? 0 : GetDisplayedTick(5 * k - 1), end = GetDisplayedTick(last);
            const auto x = static_cast<float>(TickToX(start));
            const float w = static_cast<float>(TickToX(end)) - x - 2.0f;
            if (!(InView(start) || InView(end)) || w <= 0.0f) continue;
            g.setColour(labelBackground);
            FillRectDirect(g, juce::Rectangle<float>(x, boxTop, w, 35.0f));
            g.setColour(labelText);
            g.drawText(labels[static_cast<size_t>(k)], juce::Rectangle<float>(x + 2.0f, boxTop, w, 35.0f),
                       juce::Justification::bottomLeft, true);
        }
    }
    if (isEnabled()) PaintCollectiveSelection(g, getHeight());
}

}  // namespace cantelo
