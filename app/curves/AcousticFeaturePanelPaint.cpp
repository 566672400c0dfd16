#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/curves/AcousticFeatureChangeBuffer.h"
#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/CurveTrace.h"
#include "app/curves/CurveValues.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/look/GradientAreaFill.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

using namespace curvevalue;

namespace {
constexpr int kTimerIntervalMs = 100;
}  // namespace

AcousticFeaturePanel::FrameRange AcousticFeaturePanel::GetFramesToLoad() const {
    const int frameCount = static_cast<int>(cache.size());
    FrameRange range{mainStatus.visibleStartClock / 10, std::min(frameCount, mainStatus.visibleEndClock / 10)};
    if (isEnabled() && ownStart >= 0 && ownEnd > ownStart) {
        range.first = std::min(range.first, ownStart / 10);
        range.end = std::max(range.end, std::min(frameCount, ownEnd / 10));
    }
    return range;
}

void AcousticFeaturePanel::UpdateLoadingTimer(FrameRange range) {
    const int first = std::max(0, range.first), end = std::min(range.end, static_cast<int>(cache.size()));
    const bool missing = std::any_of(cache.begin() + std::min(first, end), cache.begin() + end,
                                     [](double v) { return v == NotLoadedValue; });
    if (!missing) {
        stopTimer();
    } else if (!isTimerRunning()) {
        startTimer(kTimerIntervalMs);
    }
}

void AcousticFeaturePanel::LoadMissingValues() {
    const bool wasLoading = IsLoading();
    const FrameRange range = GetFramesToLoad();
    const int first = std::max(0, range.first);
    if (isVisible() && first < static_cast<int>(cache.size())) {
        int n = first;
        while (n < range.end && cache[static_cast<size_t>(n)] != NotLoadedValue) ++n;
        if (n < range.end) {
            std::vector<double> fetched;
            frameParameter.GetFrameParameters(static_cast<int>(descriptor.kind), fetched, true, n, range.end - n, true);
            if (!fetched.empty()) {
                std::copy_n(fetched.begin(), std::min(static_cast<int>(fetched.size()), range.end - n),
                            cache.begin() + n);
                repaint();
            }
        } else {
            stopTimer();
        }
    } else {
        stopTimer();
    }
    NotifyLoadingFinished(wasLoading);
}

juce::Path AcousticFeaturePanel::TraceFrames(int first, int end, const std::function<double(int)>& valueAt,
                                             juce::Path* areaBelow) const {
    const double x0 = TickToX(0.0);
    return TraceCurve(
        first, end, static_cast<float>(getWidth()), static_cast<float>(getHeight()), x0, TickToX(10.0) - x0, valueAt,
        [this](double v) { return ValueToY(v); }, areaBelow);
}

void AcousticFeaturePanel::StrokeFrames(juce::Graphics& g, int first, int end, const std::function<double(int)>& valueAt,
                                        float thickness, juce::Path* areaBelow) const {
    // Zoomed out, columns draw the curve far quicker than a stroked line.
    if (GetPixelsPerTick() * 10.0 < 0.5) {
        const double x0 = TickToX(0.0);
        FillCurveColumns(g, CurveColumns(first, end, static_cast<float>(getWidth()), thickness, x0, TickToX(10.0) - x0,
                                    valueAt, [this](double v) { return ValueToY(v); }));
        if (areaBelow != nullptr) TraceFrames(first, end, valueAt, areaBelow);
        return;
    }
    g.strokePath(TraceFrames(first, end, valueAt, areaBelow), juce::PathStrokeType(thickness));
}

void AcousticFeaturePanel::paint(juce::Graphics& g) {
    const FrameRange range = GetFramesToLoad();
    const int first = std::max(0, mainStatus.visibleStartClock / 10);
    const int end = std::min(static_cast<int>(cache.size()), mainStatus.visibleEndClock / 10);
    if (range.first >= static_cast<int>(cache.size()) || first >= end) {
        stopTimer();
        return;
    }
    std::vector<double> user;
    frameParameter.GetFrameParameters(static_cast<int>(descriptor.kind), user, false, first, end - first, false);
    if (user.empty()) return;
    UpdateLoadingTimer(range);

    auto userAt = [&](int k) {
        const auto i = static_cast<size_t>(k - first);
        return i < user.size() ? user[i] : NoEditValue;
    };
    const std::function<double(int)> analysedAt = [&](int k) { return cache[static_cast<size_t>(k)]; };
    const bool enabled = isEnabled();
    const bool altDraw = IsAltDrawMode();
    std::function<double(int)> base, edit, none;
    auto editAt = [&](int k) { return buffer ? buffer->GetValueAt(k) : userAt(k); };
    if (enabled && !altDraw) {
        base = analysedAt;
        edit = editAt;
        none = [&](int k) {
            const double a = analysedAt(k);
            return IsValid(a) && editAt(k) == NoneValue ? a : NoEditValue;
        };
    } else {
        base = [&](int k) {
            const double v = userAt(k);
            return v == NoEditValue || v == NotLoadedValue ? analysedAt(k) : v;
        };
        if (enabled && buffer && buffer->HasData()) {
            const int from = buffer->GetStart(), to = from + static_cast<int>(buffer->GetEdited().size());
            edit = [&, from, to](int k) { return k >= from && k < to ? buffer->GetValueAt(k) : NoEditValue; };
        }
    }
    g.setColour(curveColour);
    juce::Path area;
    StrokeFrames(g, first, end, base, GetCurveWidth(), enabled ? &area : nullptr);
    if (!enabled) return;
    const auto height = static_cast<float>(getHeight());
    juce::ColourGradient gradient(curveColour.withAlpha(static_cast<juce::uint8>(0x21)), 0.0f, 0.0f,
                                  juce::Colours::transparentBlack, 0.0f, height, false);
    gradient.addColour(0.65, curveColour.withAlpha(static_cast<juce::uint8>(0x1a)));
    FillPathWithGradient(g, area, gradient);
    // Without a stroke in progress the user's curve shows only where it has values.
    const bool anyEdit = buffer != nullptr || std::any_of(user.begin(), user.end(), [](double v) { return IsValid(v); });
    const bool anyNone = buffer != nullptr || std::find(user.begin(), user.end(), NoneValue) != user.end();
    g.setColour(juce::Colour(altDraw ? 0xffff0000u : 0xffffa500u));
    if (edit && anyEdit) StrokeFrames(g, first, end, edit, 2.0f, nullptr);
    g.setColour(juce::Colours::white);
    if (none && anyNone) StrokeFrames(g, first, end, none, 2.5f, nullptr);
    PaintCollectiveSelection(g, getHeight());
}

void LogF0WithVibratoPanel::paint(juce::Graphics& g) {
    const FrameRange range = GetFramesToLoad();
    const int first = std::max(0, mainStatus.visibleStartClock / 10);
    const int end = std::min(static_cast<int>(cache.size()), mainStatus.visibleEndClock / 10);
    if (cache.empty() || range.first >= static_cast<int>(cache.size()) || first >= end) {
        stopTimer();
        return;
    }
    UpdateLoadingTimer(range);
    g.setColour(curveColour);
    StrokeFrames(
        g, first, end, [this](int k) { return cache[static_cast<size_t>(k)]; }, GetCurveWidth(), nullptr);
}

}  // namespace cantelo
