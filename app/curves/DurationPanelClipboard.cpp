/*
 * Moves phoneme timing through the clipboard as offsets in seconds from the analysed boundary
 * times, so the same shift can be laid over other phonemes. Copy gathers the offsets of the
 * selected boundaries, Paste adds them to the analysed times at the target, and Delete writes
 * analysed times back; the last two hand a run of values and its first index to durationParameter.
 * EnsureValues has to run before the value lists are read, as they may have been forgotten.
 */
#include <algorithm>

#include "app/curves/DurationPanel.h"
#include "app/document/Clipboard.h"
#include "app/songtrack/IDurationParameter.h"

namespace cantelo {

namespace {
const juce::Identifier kDurationIndex{"DurationIndex"};
constexpr double kCascadeGap = 0.025;
}  // namespace

void DurationPanel::Copy(Clipboard& clipboard) {
    EnsureValues();
    if (!ValuesUsable()) return;
    const double from = TickToSeconds(ownStart), to = TickToSeconds(ownEnd);
    const auto found = std::find_if(current.begin(), current.end(), [from](double v) { return v >= from; });
    if (found == current.end()) return;
    const auto p = static_cast<int>(found - current.begin());
    std::vector<double> differences;
    for (int i = p; i < static_cast<int>(current.size()) && current[static_cast<size_t>(i)] <= to; ++i)
        differences.push_back(current[static_cast<size_t>(i)] - analysed[static_cast<size_t>(i)]);
    juce::ValueTree tree("ClipboardValue");
    // Keeps the place within the phoneme, so a run that began at place 3 is pasted from place 3.
    tree.setProperty(kDurationIndex, p % 5, nullptr);
    clipboard.Set(Clipboard::kTiming, tree, {{Clipboard::kTiming, differences}});
}

void DurationPanel::Paste(Clipboard& clipboard, double seconds) {
    EnsureValues();
    if (!ValuesUsable() || !clipboard.IsClippedSource(Clipboard::kTiming)) return;
    int kind = -1;
    juce::ValueTree tree;
    Clipboard::CurveMap lists;
    clipboard.Get(kind, tree, lists);
    const auto list = lists.find(Clipboard::kTiming);
    if (!tree.isValid() || list == lists.end() || list->second.empty()) return;
    const auto count = static_cast<int>(analysed.size());
    const auto first = static_cast<int>(std::lower_bound(analysed.begin(), analysed.end(), seconds) - analysed.begin());
    // The target phoneme's first boundary plus the copied place: first 12 and place 3 give 10 + 3
    // = 13.
    const int p = first / 5 * 5 + static_cast<int>(tree.getProperty(kDurationIndex, 0));
    if (p + 1 >= count) return;
    // The run stops short of the last boundary: with 20 boundaries and p = 13 at most six values
    // are kept, for 13 to 18.
    std::vector<double> values(list->second.begin(),
                               list->second.begin() + std::min<size_t>(list->second.size(), size_t(count - p - 1)));
    bool changed = false;
    for (size_t j = 0; j < values.size(); ++j) {
        values[j] = std::max(0.0, analysed[p + j] + values[j]);
        changed = changed || values[j] != current[p + j];
    }
    if (changed) durationParameter.ChangeDurationParameters(values, p);
}

void DurationPanel::Delete() {
    if (ownEnd <= ownStart) return;
    EnsureValues();
    if (!ValuesUsable()) return;
    const double from = TickToSeconds(ownStart), to = TickToSeconds(ownEnd);
    const auto count = static_cast<int>(current.size());
    int b = static_cast<int>(std::lower_bound(current.begin(), current.end(), from) - current.begin());
    int a = b - 1;
    while (a + 1 < count && current[static_cast<size_t>(a + 1)] <= to) ++a;
    // Restoring boundary b could put it on or before a neighbour that stays moved, so the range
    // widens on both sides until 25 ms are free: analysed[b] = 1.00 with current[b - 1] = 0.98
    // takes b - 1 in too.
    if (a < b) return;
    while (b - 1 >= 0 && current[static_cast<size_t>(b - 1)] > analysed[static_cast<size_t>(b)] - kCascadeGap) --b;
    while (a + 1 < count && current[static_cast<size_t>(a + 1)] < analysed[static_cast<size_t>(a)] + kCascadeGap) ++a;
    durationParameter.ChangeDurationParameters(std::vector<double>(analysed.begin() + b, analysed.begin() + a + 1), b);
}

void DurationPanel::Cut(Clipboard& clipboard) {
    Copy(clipboard);
    Delete();
}

void DurationPanel::SelectAll() {
    ownStart = ownEnd = -1;
    EnsureValues();
    if (current.empty()) return;
    ownStart = 0;
    ownEnd = TickOf(false, static_cast<int>(current.size()) - 1);
    repaint();
}

}  // namespace cantelo
