#include "app/curves/DurationChangeBuffer.h"
#include "app/curves/DurationPanel.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/IDurationParameter.h"

namespace cantelo {

void DurationPanel::paint(juce::Graphics& g) {
    EnsureValues();
    if (!ValuesUsable() || (buffer && buffer->GetValues().size() != current.size())) return;
    const auto height = static_cast<float>(getHeight());
    auto inView = [this](int tick) {
        return tick >= mainStatus.visibleStartClock && tick <= mainStatus.visibleEndClock;
    };
    const int count = static_cast<int>(current.size());
    for (int i = 0; i < count; ++i) {
        const bool phonemeEnd = i % 5 == 4;
        if (!phonemeEnd && !showStateLines) continue;
        const int d = TickOf(true, i), e = GetDisplayedTick(i);
        const auto xd = static_cast<float>(TickToX(d)), xe = static_cast<float>(TickToX(e));
        g.setColour(phonemeEnd ? phonemeColour : stateColour);
        if (d == e) {
            if (inView(d)) g.fillRect(xd - 0.5f, 0.0f, 1.0f, height);
            continue;
        }
        if (inView(d)) g.fillRect(xd - 0.5f, 0.0f, 1.0f, height / 8.0f);
        if (inView(d) || inView(e)) g.drawLine(xd, height / 8.0f, xe, height / 4.0f, 1.0f);
        if (inView(e)) {
            g.setColour(phonemeEnd ? movedPhonemeColour : movedStateColour);
            g.fillRect(xe - 0.5f, height / 4.0f, 1.0f, height - height / 4.0f);
        }
    }

    std::vector<std::string> labels;
    durationParameter.GetDurationLabels(labels);
    if (labels.size() >= 2) {
        g.setFont(juce::Font("Arial", 15.0f, juce::Font::plain));
        for (int k = 0; k + 1 < static_cast<int>(labels.size()); ++k) {
            const int last = 5 * k + 4;
            if (last >= count) break;
            if (IsSilentLabel(labels[static_cast<size_t>(k)])) continue;
            const int start = k == 0 ? 0 : GetDisplayedTick(5 * k - 1), end = GetDisplayedTick(last);
            const auto x = static_cast<float>(TickToX(start));
            const float w = static_cast<float>(TickToX(end)) - x - 2.0f;
            if (!(inView(start) || inView(end)) || w <= 0.0f) continue;
            g.setColour(labelBackground);
            g.fillRect(x, height - 40.0f, w, 35.0f);
            g.setColour(labelText);
            g.drawText(labels[static_cast<size_t>(k)], juce::Rectangle<float>(x + 2.0f, height - 40.0f, w, 35.0f),
                       juce::Justification::bottomLeft, true);
        }
    }
    if (isEnabled()) PaintCollectiveSelection(g, getHeight());
}

}  // namespace cantelo
