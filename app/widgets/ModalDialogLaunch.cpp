/*
 * Launches a dialog asynchronously, dresses it like its owner and routes the modal result back.
 */
#include "app/widgets/ModalDialogLaunch.h"

#include "app/widgets/SharedComponentEffect.h"

namespace cantelo {

juce::DialogWindow* LaunchModalDialog(juce::DialogWindow::LaunchOptions& options, juce::Component& owner,
                                      std::function<void(int result)> onResult) {
    juce::DialogWindow* dialog = options.launchAsync();
    if (dialog == nullptr) return nullptr;
    dialog->setLookAndFeel(&owner.getLookAndFeel());
    ShareComponentEffect(*dialog, *owner.getTopLevelComponent());
    // The callback can run long after this function returns, so it holds a safe pointer that turns
    // null when owner is deleted.
    juce::Component::SafePointer<juce::Component> ownerAlive(&owner);
    juce::ModalComponentManager::getInstance()->attachCallback(
        dialog, juce::ModalCallbackFunction::create([ownerAlive, onResult = std::move(onResult)](int result) {
            if (ownerAlive != nullptr && onResult) onResult(result);
        }));
    return dialog;
}

void EndEnclosingDialog(juce::Component& content, int result) {
    // False asks whether the dialog is modal at all, even with another modal component in front of
    // it.
    if (auto* dialog = content.findParentComponentOfClass<juce::DialogWindow>())
        if (dialog->isCurrentlyModal(false)) dialog->exitModalState(result);
}

}  // namespace cantelo
