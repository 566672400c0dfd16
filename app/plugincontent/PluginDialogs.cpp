/*
 * Builds the measure, tuning pitch and export dialogs, hands each to the content to show, and
 * wires their callbacks back to the content and its singer. The callbacks capture a weak reference
 * to this object and test it first, so an answer that arrives late finds null instead of a
 * destroyed object. The measure and tuning dialogs post their close to the message queue, so the
 * close runs after the callback has returned.
 */
#include "app/plugincontent/PluginDialogs.h"

#include <cmath>

#include "app/editorbase/StatusBar.h"
#include "app/editorstate/TuningPitch.h"
#include "app/marks/EditMeasuresSettingsComponent.h"
#include "app/marks/TuningPitchContent.h"
#include "app/plugincontent/ExportSettingComponent.h"
#include "app/plugincontent/PluginContent.h"
#include "app/singer/Singer.h"

namespace cantelo {

PluginDialogs::PluginDialogs(PluginContent& owner) : content(owner) {}

PluginDialogs::~PluginDialogs() {
    // Turns the outstanding weak references null before the members go, so a close still waiting
    // in the message queue stops at its null test.
    masterReference.clear();
}

bool PluginDialogs::EditMeasures(bool insert, int count) {
    const int tick = content.PlayPositionTick();
    // A negative count would wrap to a huge unsigned value, so callers must pass 0 or more.
    // ShowMeasures returns before this point for a count below 1.
    const auto measures = static_cast<unsigned>(count);
    return insert ? content.GetSinger().InsertMeasure(tick, measures)
                  : content.GetSinger().DeleteMeasure(tick, measures);
}

void PluginDialogs::ShowMeasures(bool insert) {
    auto* dialog = new EditMeasuresSettingsComponent(insert ? TRANS("Insert") : TRANS("Delete"));
    const juce::WeakReference<PluginDialogs> self(this);
    dialog->onOk = [self, insert](int count) {
        auto* dialogs = self.get();
        if (dialogs == nullptr) return;
        // The dialog goes with the layer's content: nothing of it is touched after this.
        juce::MessageManager::callAsync([self] {
            if (auto* alive = self.get()) alive->content.CloseDialogPanel();
        });
        // The close is already posted, so a count below 1 still closes the dialog, but it edits
        // nothing and reports no failure.
        if (count < 1) return;
        if (!dialogs->EditMeasures(insert, count))
            dialogs->content.ShowStatusMessage(
                StatusBar::Kind::Failure,
                insert ? TRANS("Failed to insert measures.") : TRANS("Failed to delete measures."), 0);
    };
    dialog->onCancel = [self] {
        juce::MessageManager::callAsync([self] {
            if (auto* alive = self.get()) alive->content.CloseDialogPanel();
        });
    };
    content.ShowDialog(dialog);
}

void PluginDialogs::ShowTuningPitch() {
    auto* dialog = new TuningPitchContent(SingerConstants::TuningPitchFromLog(content.GetSinger().GetTuningPitch()));
    const juce::WeakReference<PluginDialogs> self(this);
    dialog->onChange = [self](double hertz) {
        auto* dialogs = self.get();
        if (dialogs == nullptr) return;
        juce::MessageManager::callAsync([self] {
            if (auto* alive = self.get()) alive->content.CloseDialogPanel();
        });
        // The singer takes the pitch as the natural logarithm of its ratio to kConcertPitch: the
        // concert pitch itself gives 0, and twice that frequency gives about 0.693. The value must
        // be above 0 for the logarithm to be finite. TuningPitchFromLog does the way back when the
        // dialog is opened.
        dialogs->content.GetSinger().ChangeTuningPitch(std::log(hertz / TuningPitchContent::kConcertPitch));
    };
    dialog->onCancel = [self] {
        juce::MessageManager::callAsync([self] {
            if (auto* alive = self.get()) alive->content.CloseDialogPanel();
        });
    };
    content.ShowDialog(dialog);
}

ExportSettingComponent& PluginDialogs::ShowExport(std::function<void(const juce::File&, bool, int)> exportAction) {
    auto* dialog = new ExportSettingComponent(TRANS("Export"));
    const juce::WeakReference<PluginDialogs> self(this);
    dialog->onCancel = [self] {
        if (self != nullptr) self->content.CloseDialogPanel();
    };
    dialog->onExport = [self, exportAction](const juce::File& file, bool timing, int bitDepth) {
        if (self == nullptr) return;
        self->content.CloseDialogPanel();
        if (exportAction) exportAction(file, timing, bitDepth);
    };
    content.ShowDialog(dialog);
    // The dialog has already been handed to the content, so the reference is good only as long as
    // the content keeps the dialog.
    return *dialog;
}

}  // namespace cantelo
