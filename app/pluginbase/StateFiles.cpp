/*
 * Saves state through an atomic file write and holds back a newer version's state until its
 * warning is answered. The loading step travels as the apply callback, which either the caller's
 * warning or the message box receives.
 */
#include "app/pluginbase/StateFiles.h"

#include "app/common/AtomicFile.h"
#include "app/pluginbase/InstrumentState.h"

namespace cantelo {

namespace {

void ShowNewerVersionWarningBox(const juce::String& text, std::function<void()> apply) {
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::WarningIcon)
                             .withTitle(TRANS("Warning"))
                             .withMessage(text)
                             .withButton(TRANS("OK"));
    // The button index is ignored: however the box is closed, apply runs.
    juce::AlertWindow::showAsync(options, [apply = std::move(apply)](int) { apply(); });
}

}  // namespace

bool WriteStateFile(const juce::File& file, const std::function<void(juce::OutputStream&)>& write) {
    return AtomicFile::Write(file, [&write](juce::OutputStream& out) {
        write(out);
        // The given writer reports nothing, so this says only that it ran; callers get
        // AtomicFile::Write's result.
        return true;
    });
}

bool WarnBeforeNewerState(const juce::ValueTree& loaded,
                          const std::function<void(const juce::String& text, std::function<void()> apply)>& warning,
                          std::function<void()> apply) {
    const juce::String newer = NewerStateVersion(loaded);
    // On false apply has not been called, so the caller must load the state itself.
    if (newer.isEmpty()) return false;
    const juce::String text = NewerVersionWarningText(newer);
    if (warning)
        warning(text, std::move(apply));
    else
        ShowNewerVersionWarningBox(text, std::move(apply));
    return true;
}

}  // namespace cantelo
