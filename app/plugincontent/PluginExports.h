#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

class IAudioProcessor;
class PluginContent;

// The exports a plug-in content writes itself: the WAV file chosen in the export dialog
// (rendered behind the progress overlay, with its timing labels beside it when asked
// for), the timing labels beside a WAV file, MusicXML, and the mobile project that
// carries the track's whole state. The content owns it.
class PluginExports {
public:
    PluginExports(PluginContent& content, IAudioProcessor& processor);
    ~PluginExports();

    void ShowWavExportDialog();
    bool ExportLabFile(const juce::File& wavFile);
    bool ExportMusicXML(const juce::File& file);
    bool ExportMobileProject(const juce::File& file);

private:
    PluginContent& content;
    IAudioProcessor& processor;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginExports)
    JUCE_DECLARE_NON_COPYABLE(PluginExports)
};

}  // namespace cantelo
