/*
 * Supplies the project code with its questions and messages as a set of callbacks, so that code
 * needs no window of its own. The file choosers and the save question block and return their
 * answer. The warning and the track question return early and continue through the function they
 * are given. Callbacks that need the owner hold a SafePointer, so they can outlive it.
 */
#include "app/host/ProjectPrompts.h"

#include "app/document/Score.h"
#include "app/host/MusicalSymbolMergeComponent.h"
#include "app/hostfiles/ProjectFile.h"

namespace cantelo {

HostProject::Prompts MakeProjectPrompts(juce::Component& owner) {
    const juce::Component::SafePointer<juce::Component> safeOwner(&owner);
    const juce::String pattern = juce::String("*") + ProjectFile::kExtension;
    HostProject::Prompts prompts;
    prompts.chooseSaveFile = [pattern](const juce::File& start) {
        juce::FileChooser chooser(TRANS("Save As"), start, pattern);
        // Cancelling yields an empty File, which the caller must treat as no choice. The true asks
        // for confirmation before an existing file is overwritten.
        return chooser.browseForFileToSave(true) ? chooser.getResult() : juce::File();
    };
    prompts.chooseOpenFile = [pattern] {
        juce::FileChooser chooser(TRANS("Open"), juce::File(), pattern);
        return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
    };
    prompts.askToSave = [safeOwner] {
        const int answer = juce::AlertWindow::showYesNoCancelBox(juce::MessageBoxIconType::QuestionIcon,
                                                                 ProjectFile::kApplicationName,
                                                                 TRANS("Save the current project?"), {}, {}, {},
                                                                 safeOwner.getComponent());
        // JUCE returns 0 for Cancel, 1 for Yes and 2 for No, so the Answer enum must keep these
        // values for the cast to hold.
        return static_cast<HostProject::Prompts::Answer>(answer);
    };
    prompts.warnNewerVersion = [safeOwner](const juce::String& text, std::function<void()> then) {
        const auto options = juce::MessageBoxOptions()
                                 .withIconType(juce::MessageBoxIconType::WarningIcon)
                                 .withTitle(TRANS("Warning"))
                                 .withMessage(text)
                                 .withButton(TRANS("OK"))
                                 .withAssociatedComponent(safeOwner.getComponent());
        // The button index is ignored, so the continuation runs however the box is dismissed. It
        // must not be empty.
        juce::AlertWindow::showAsync(options, [then = std::move(then)](int) { then(); });
    };
    prompts.showFailure = [safeOwner](const juce::String& text) {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, ProjectFile::kApplicationName,
                                               text, {}, safeOwner.getComponent());
    };
    // The names and scores are moved into the dialog, but then is passed as a copy so it can still
    // be called with 0 if the launch fails.
    prompts.chooseMarkTrack = [safeOwner](std::vector<juce::String> names, std::vector<std::unique_ptr<Score>> scores,
                                          std::function<void(int)> then) {
        // A question that cannot be shown refuses the load, which leaves everything as it was.
        if (safeOwner == nullptr || AskForMarkTrack(*safeOwner, std::move(names), std::move(scores), then) == nullptr)
            then(0);
    };
    prompts.showTitle = [safeOwner](const juce::String& title) {
        if (safeOwner == nullptr) return;
        // Looks the window up on each call, so no pointer to it is kept. The search starts at the
        // owner's parent, and an owner outside a DocumentWindow leaves the title unchanged.
        if (auto* window = safeOwner->findParentComponentOfClass<juce::DocumentWindow>()) window->setName(title);
    };
    return prompts;
}

}  // namespace cantelo
