#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

class PluginContent;

// The renders of a plug-in content's track to a file, behind the content's progress
// overlay: freezing (cancelled: the track is unfrozen) and the WAV export (cancelled:
// the render stops; its timing labels are written beside a whole file only). It follows
// a render that a content before this one started, polls the render's progress and,
// when it ends, hides the overlay, says a failed export and sets the freeze button.
// The content owns it.
class TrackRenders : private juce::Timer {
public:
    explicit TrackRenders(PluginContent& content);
    ~TrackRenders() override;

    // Shows the overlay over a freeze or export already running, or hides it.
    void Resume();
    void Freeze();
    void Unfreeze();
    // Starts the WAV export (16, 24 or 32 bits); false when it did not start.
    bool ExportWav(const juce::File& file, int bitDepth);
    void CancelExport();
    void CancelFreeze();

private:
    void Poll();
    void timerCallback() override;

    PluginContent& content;
    // A WAV export followed by the progress overlay, and whether its Cancel was pressed.
    bool followingWavExport = false;
    bool wavExportCancelled = false;
};

}  // namespace cantelo
