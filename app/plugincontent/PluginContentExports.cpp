// The song track's exports that the content writes itself, which PluginExports carries
// out; the WAV render is TrackRenders'.
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginExports.h"
#include "app/plugincontent/TrackRenders.h"

namespace cantelo {

void PluginContent::ShowWavExportDialog() {
    exports->ShowWavExportDialog();
}

bool PluginContent::ExportWav(const juce::File& file, int bitDepth) {
    return renders->ExportWav(file, bitDepth);
}

bool PluginContent::ExportLabFile(const juce::File& wavFile) {
    return exports->ExportLabFile(wavFile);
}

bool PluginContent::ExportMusicXML(const juce::File& file) {
    return exports->ExportMusicXML(file);
}

bool PluginContent::ExportMobileProject(const juce::File& file) {
    return exports->ExportMobileProject(file);
}

}  // namespace cantelo
