/*
 * Writes state files so that a failed save leaves the old file in place, and puts a warning before
 * a state from a newer version, through the caller's own warning or a message box.
 */
#include "app/instrument/StateFiles.h"

#include "app/instrument/InstrumentState.h"

namespace {

constexpr int kStateFileBufferBytes = 16384;

void ShowNewerVersionWarningBox(const juce::String& text, std::function<void()> apply) {
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::WarningIcon)
                             .withTitle(TRANS("Warning"))
                             .withMessage(text)
                             .withButton(TRANS("OK"));
    // Returns at once; apply runs when the box closes, whatever the result.
    juce::AlertWindow::showAsync(options, [apply = std::move(apply)](int) { apply(); });
}

}  // namespace

bool WriteStateFile(const juce::File& file, const std::function<void(juce::OutputStream&)>& write) {
    juce::TemporaryFile temporary(file);
    {
        juce::FileOutputStream out(temporary.getFile(), kStateFileBufferBytes);
        if (!out.openedOk()) return false;
        write(out);
        // Up to 16384 bytes wait in the buffer, so a full disk may show only after this flush.
        out.flush();
        if (out.getStatus().failed()) return false;
    }
    // The inner scope has closed the stream by now, as an open file may refuse to be moved.
    return temporary.overwriteTargetFileWithTemporary();
}

bool WarnBeforeNewerState(const juce::ValueTree& loaded,
                          const std::function<void(const juce::String& text, std::function<void()> apply)>& warning,
                          std::function<void()> apply) {
    const juce::String newer = NewerStateVersion(loaded);
    // False means apply was not called and the caller must apply the state itself.
    if (newer.isEmpty()) return false;
    const juce::String text = NewerVersionWarningText(newer);
    if (warning)
        warning(text, std::move(apply));
    else
        ShowNewerVersionWarningBox(text, std::move(apply));
    return true;
}
