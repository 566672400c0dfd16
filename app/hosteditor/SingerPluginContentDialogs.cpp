/*
 * Opens the measures and tuning pitch dialogs for the current track and keeps whichever window
 * opened last in openDialog.
 */
#include "app/hosteditor/SingerPluginContent.h"
#include "app/marks/EditMeasuresSettingsComponent.h"
#include "app/marks/TuningPitchContent.h"
#include "app/singer/Singer.h"

namespace cantelo {

void SingerPluginContent::OpenMeasuresDialog(bool insert) {
    const int tick = PlayPositionTick();
    openDialog = insert ? ShowInsertMeasuresDialog(*this, GetSinger(), tick)
                        : ShowDeleteMeasuresDialog(*this, GetSinger(), tick);
}

void SingerPluginContent::OpenTuningPitchDialog() {
    // The previous content goes first, closing a dialog that still shows it.
    tuningPitchContent.reset();
    tuningPitchContent = ShowTuningPitchDialog(*this, GetSinger());
    // The content already sits inside its dialog when it comes back, so the window is found by
    // walking up its parents.
    openDialog = tuningPitchContent->findParentComponentOfClass<juce::DialogWindow>();
}

}  // namespace cantelo
