/*
 * Moves the selected stretch of one frame parameter between the track and the clipboard, or blanks
 * it. The selection, ownStart to ownEnd, is in ticks and ten ticks make one frame, so the bounds
 * are divided by 10 before frames are read or written. Deleting writes NoEditValue, which lets the
 * analysed values apply again.
 */
#include <algorithm>

#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/CurveValues.h"
#include "app/document/Clipboard.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

void AcousticFeaturePanel::Copy(Clipboard& clipboard) {
    // An empty or unset selection returns here, so the clipboard keeps what it held.
    if (ownEnd - ownStart <= 0 || ownStart < 0) return;
    std::vector<double> values;
    // Each bound is divided on its own: ticks 25 to 58 give frame 2 and a count of 5 - 2 = 3.
    frameParameter.GetFrameParameters(static_cast<int>(descriptor.kind), values, false, ownStart / 10,
                                      ownEnd / 10 - ownStart / 10, false);
    if (values.empty()) return;
    clipboard.Set(descriptor.clipboardKind, juce::ValueTree("ClipboardValue"), {{descriptor.clipboardKind, values}});
}

void AcousticFeaturePanel::Delete() {
    if (ownStart < 0 || ownEnd <= ownStart) return;
    const int first = ownStart / 10;
    const int end = std::min(ownEnd / 10, frameParameter.GetFrameCount());
    if (end <= first) return;
    frameParameter.ChangeFrameParameters(static_cast<int>(descriptor.kind),
                                         std::vector<double>(static_cast<size_t>(end - first), curvevalue::NoEditValue),
                                         first);
}

void AcousticFeaturePanel::Cut(Clipboard& clipboard) {
    // Copy has to come first, because Delete overwrites the values it reads.
    Copy(clipboard);
    Delete();
}

void AcousticFeaturePanel::Paste(Clipboard& clipboard, double seconds) {
    if (!editable || !clipboard.IsClippedSource(descriptor.clipboardKind)) return;
    const int frameCount = frameParameter.GetFrameCount();
    const int frame = static_cast<int>(SecondsToTick(seconds)) / 10;
    if (frame < 0 || frame >= frameCount) return;
    int kind = -1;
    juce::ValueTree content;
    Clipboard::CurveMap curves;
    clipboard.Get(kind, content, curves);
    const auto found = curves.find(descriptor.clipboardKind);
    if (found == curves.end() || found->second.empty()) return;
    std::vector<double> values = found->second;
    // Values that would run past the last frame are dropped: with 100 frames and a paste at frame
    // 95, at most 5 remain. The check on frame above keeps the difference positive.
    values.resize(std::min(values.size(), static_cast<size_t>(frameCount - frame)));
    frameParameter.ChangeFrameParameters(static_cast<int>(descriptor.kind), values, frame);
}

void AcousticFeaturePanel::SelectAll() {
    ownStart = 0;
    ownEnd = 10 * std::max(0, frameParameter.GetFrameCount());
    repaint();
}

}  // namespace cantelo
