/*
 * Hosts one PluginContent in the plug-in window and links it to the processor. Processor commands
 * arrive in CommandRecieved, hop to the message thread and end in handleCommandMessage, which
 * answers three itself and gives the rest to the content. The content may be absent before
 * ShowContent and after RemoveContent, so most paths test it first. The subclass supplies the
 * services and the track's state.
 */
#include "app/plugincontent/PluginContentEditor.h"

#include "app/plugincontent/PluginCommandTable.h"
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginEditorServices.h"

namespace cantelo {

PluginContentEditor::PluginContentEditor(juce::AudioProcessor& processor) : juce::AudioProcessorEditor(processor) {}

void PluginContentEditor::ShowContent(std::unique_ptr<PluginContent> made,
                                      std::shared_ptr<FermataApiClient> apiClient) {
    content = std::move(made);
    addAndMakeVisible(*content);
    // The callback may outlive the window, so it holds a SafePointer that turns null instead of a
    // bare this.
    const juce::Component::SafePointer<PluginContentEditor> self(this);
    content->onGUIStatusChanged = [self] {
        if (self != nullptr) self->NotifyGUIStatusChanged();
    };
    // The check may still run when the editor closes: it keeps the client with it.
    PluginEditorServices::ConnectUpdateCheck(*content, std::move(apiClient));
    UpdateContentBounds();
    // Comes last: the check needs the client connected above.
    content->StartAutomaticUpdateCheck();
}

void PluginContentEditor::RemoveContent() {
    if (content != nullptr) removeChildComponent(content.get());
    content.reset();
}

void PluginContentEditor::UpdateContentBounds() {
    if (content != nullptr) content->setBounds(getLocalBounds());
}

void PluginContentEditor::ApplyColorAdjustment() {
    Services().ApplyColorAdjustment();
}

void PluginContentEditor::lookAndFeelChanged() {
    Services().FollowSettings();
}

// Needs a content. The callback is taken off while the panels are restored, then put back; without
// this the restore would be reported as a change of the user's.
void PluginContentEditor::RestoreContentQuietly(const juce::ValueTree& state) {
    const auto notify = content->onGUIStatusChanged;
    content->onGUIStatusChanged = nullptr;
    content->RestoreGUIStatus(state);
    content->onGUIStatusChanged = notify;
}

void PluginContentEditor::getAllCommands(juce::Array<juce::CommandID>& ids) {
    ids.addArray(PluginCommandTable::AllIds());
}

bool PluginContentEditor::perform(const InvocationInfo&) {
    return true;
}

void PluginContentEditor::CommandRecieved(ProcessorCommandIDs::CommandID id) {
    const juce::Component::SafePointer<PluginContentEditor> self(this);
    // The id is copied into the message, and a window closed in the meantime drops it.
    juce::MessageManager::callAsync([self, id] {
        if (self != nullptr) self->handleCommandMessage(id);
    });
}

void PluginContentEditor::handleCommandMessage(int command) {
    switch (command) {
        case ProcessorCommandIDs::StateLoaded: RestoreGUIStatus(); return;
        case ProcessorCommandIDs::MusicalContextChanged:
            // Reads the track now rather than when the command was sent, so late or repeated
            // messages still end with the current value.
            if (content != nullptr && HasTrack()) content->SetHostTempoAvailable(TrackHasMusicalContext());
            return;
        case ProcessorCommandIDs::TempoSyncChanged:
            if (content != nullptr && HasTrack()) content->SetTempoSyncState(TrackFollowsTempo());
            return;
        default:
            if (content != nullptr) content->handleCommandMessage(command);
            return;
    }
}

}  // namespace cantelo
