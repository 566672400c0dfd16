#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

#include "app/songview/DroppedScoreFiles.h"

namespace cantelo {

class IAudioProcessor;
class MidiImportSettingComponent;
class PluginContent;
struct MidiPreview;

}  // namespace cantelo

namespace nwsynthesisdata {
class NWSynthesisDataManager;
}

namespace cantelo {

// Imports into a plug-in content's song track, from its file menu and from files dropped
// on it: each file's kind by its extension, its import dialog in the content's dialog
// layer, and one undo step for the load. Nothing is imported while a recording runs;
// failures are shown in the content's status line. The content owns it.
class PluginImports {
public:
    PluginImports(PluginContent& content, IAudioProcessor& processor);
    ~PluginImports();

    static const juce::StringArray& Extensions();
    // What a dropped file of the kind that did not load says when its load said nothing.
    static const char* DropFailureOf(DroppedScoreFiles::Kind kind);

    // The import of the file's kind by its extension; false for no kind.
    bool ImportFileByExtension(const juce::String& path);
    bool LoadFromSVP(const juce::URL& file);
    bool LoadFromQSP(const juce::URL& file);
    bool LoadFromMIDI(const juce::URL& file);
    bool LoadFromUST(const juce::URL& file);
    bool LoadMusicXML(const juce::String& path);
    bool ImportMobileProject(const juce::String& path);

    // What the last import dialog or project read left, kept until the next one.
    nwsynthesisdata::NWSynthesisDataManager* GetImportData() const;
    MidiImportSettingComponent* GetMidiImportDialog() const { return midiImportDialog.get(); }

private:
    bool IsRecording();
    void CloseTrackChoice();
    bool LoadSongData(const juce::URL& file, bool qsp);
    bool LoadSingerTrack(uint64_t entry, bool qsp);
    void MidiImportChosen(int result);

    PluginContent& content;
    IAudioProcessor& processor;
    std::unique_ptr<nwsynthesisdata::NWSynthesisDataManager> importData;
    std::unique_ptr<MidiImportSettingComponent> midiImportDialog;
    std::unique_ptr<MidiPreview> midiImportFile;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginImports)
    JUCE_DECLARE_NON_COPYABLE(PluginImports)
};

}  // namespace cantelo
