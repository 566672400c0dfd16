#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/curves/AcousticFeatureChangeBuffer.h"
#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/CurveValues.h"
#include "app/songeditor/MainPanelStatus.h"
#include "app/songtrack/IFrameParameter.h"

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
    juce::Path path, area;
    const auto width = static_cast<float>(getWidth()), height = static_cast<float>(getHeight());
    auto emit = [&](juce::Point<float> p) {
        path.lineTo(p);
        if (areaBelow != nullptr) area.lineTo(p);
    };
    // Zoomed out, many frames share a pixel column: of those after the column's first
    // point only the lowest, the highest and the last are drawn, in frame order.
    struct Sample {
        juce::Point<float> p;
        int k;
    };
    int runLength = 0, column = 0;
    bool pending = false;
    Sample lowest{}, highest{}, latest{};
    auto flush = [&] {
        if (!pending) return;
        Sample samples[] = {lowest, highest, latest};
        std::sort(std::begin(samples), std::end(samples), [](const Sample& a, const Sample& b) { return a.k < b.k; });
        int emitted = -1;
        for (const auto& sample : samples) {
            if (sample.k == emitted) continue;
            emit(sample.p);
            emitted = sample.k;
        }
        pending = false;
    };
    auto endRun = [&] {
        flush();
        if (runLength == 0) return;
        if (runLength == 1) path.lineTo(latest.p.translated(2.0f, 0.0f));
        if (areaBelow != nullptr) {
            area.lineTo(runLength == 1 ? latest.p.x + 2.0f : latest.p.x, height);
            area.closeSubPath();
        }
        runLength = 0;
    };
    for (int k = first; k < end; ++k) {
        const auto x = static_cast<float>(TickToX(10.0 * k));
        if (x >= width) break;
        const double v = valueAt(k);
        if (!IsValid(v)) {
            endRun();
            continue;
        }
        const Sample sample{{x, static_cast<float>(ValueToY(v))}, k};
        const auto sampleColumn = static_cast<int>(std::floor(x));
        if (runLength == 0) {
            path.startNewSubPath(sample.p);
            if (areaBelow != nullptr) {
                area.startNewSubPath(sample.p.x, height);
                area.lineTo(sample.p);
            }
            column = sampleColumn;
        } else if (sampleColumn == column) {
            if (!pending) {
                lowest = highest = sample;
                pending = true;
            }
            if (sample.p.y > lowest.p.y) lowest = sample;
            if (sample.p.y < highest.p.y) highest = sample;
        } else {
            flush();
            emit(sample.p);
            column = sampleColumn;
        }
        latest = sample;
        ++runLength;
    }
    endRun();
    if (areaBelow != nullptr) *areaBelow = std::move(area);
    return path;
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
    auto analysedAt = [&](int k) { return cache[static_cast<size_t>(k)]; };
    const bool enabled = isEnabled();
    const bool altDraw = IsAltDrawMode();
    juce::Path area;
    juce::Path base, edit, none;
    if (enabled && !altDraw) {
        base = TraceFrames(first, end, analysedAt, &area);
        auto editAt = [&](int k) { return buffer ? buffer->GetValueAt(k) : userAt(k); };
        edit = TraceFrames(first, end, editAt, nullptr);
        none = TraceFrames(
            first, end,
            [&](int k) {
                const double a = analysedAt(k);
                return IsValid(a) && editAt(k) == NoneValue ? a : NoEditValue;
            },
            nullptr);
    } else {
        base = TraceFrames(
            first, end,
            [&](int k) {
                const double v = userAt(k);
                return v == NoEditValue || v == NotLoadedValue ? analysedAt(k) : v;
            },
            enabled ? &area : nullptr);
        if (enabled && buffer && buffer->HasData()) {
            const int from = buffer->GetStart(), to = from + static_cast<int>(buffer->GetEdited().size());
            edit = TraceFrames(
                first, end, [&](int k) { return k >= from && k < to ? buffer->GetValueAt(k) : NoEditValue; }, nullptr);
        }
    }
    g.setColour(curveColour);
    g.strokePath(base, juce::PathStrokeType(GetCurveWidth()));
    if (!enabled) return;
    const auto height = static_cast<float>(getHeight());
    juce::ColourGradient gradient(curveColour.withAlpha(static_cast<juce::uint8>(0x21)), 0.0f, 0.0f,
                                  juce::Colours::transparentBlack, 0.0f, height, false);
    gradient.addColour(0.65, curveColour.withAlpha(static_cast<juce::uint8>(0x1a)));
    g.setGradientFill(gradient);
    g.fillPath(area);
    g.setColour(juce::Colour(altDraw ? 0xffff0000u : 0xffffa500u));
    g.strokePath(edit, juce::PathStrokeType(2.0f));
    g.setColour(juce::Colours::white);
    g.strokePath(none, juce::PathStrokeType(2.5f));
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
    const juce::Path path = TraceFrames(
        first, end, [this](int k) { return cache[static_cast<size_t>(k)]; }, nullptr);
    g.setColour(curveColour);
    g.strokePath(path, juce::PathStrokeType(GetCurveWidth()));
}
