// The content's imports, which PluginImports carries out, and the files dropped on it.
#include "app/editorstate/PluginStatus.h"
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginFileMenu.h"
#include "app/plugincontent/PluginImports.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

const juce::StringArray& PluginContent::ImportExtensions() {
    return PluginImports::Extensions();
}

// The one test that both drag methods below share, read from the live play state at each call.
bool PluginContent::IsRecording() {
    return GetPluginStatus().GetPlayState() == PluginStatus::kRecording;
}

// Recording is tested first, so the file names are not looked at while it runs.
bool PluginContent::isInterestedInFileDrag(const juce::StringArray& files) {
    return !IsRecording() && DroppedScoreFiles::IsInterested(files);
}

void PluginContent::filesDropped(const juce::StringArray& files, int, int) {
    // Recording is tested again because it can start between the hover and the drop. The empty
    // test guards files[0] below.
    if (files.isEmpty() || IsRecording()) return;
    // The first file alone decides: with two files dropped, the second is ignored, and a first
    // file of no known kind ends the drop even if the second is a score.
    const auto kind = DroppedScoreFiles::KindOfPath(files[0]);
    if (kind == DroppedScoreFiles::Kind::None) return;
    // The kind just picks the failure text; the import itself goes by the path again in
    // ImportFileByExtension. The file is made from the path as it stands, without JUCE's check
    // that it is absolute.
    fileMenu->RunSayingFailure([this](const juce::File& file) { return ImportFileByExtension(file.getFullPathName()); },
                               juce::File::createFileWithoutCheckingPath(files[0]), PluginImports::DropFailureOf(kind));
}

bool PluginContent::ImportFileByExtension(const juce::String& path) {
    return imports->ImportFileByExtension(path);
}

bool PluginContent::LoadMusicXML(const juce::String& path) {
    return imports->LoadMusicXML(path);
}

bool PluginContent::LoadFromSVP(const juce::URL& file) {
    return imports->LoadFromSVP(file);
}

bool PluginContent::LoadFromQSP(const juce::URL& file) {
    return imports->LoadFromQSP(file);
}

bool PluginContent::LoadFromUST(const juce::URL& file) {
    return imports->LoadFromUST(file);
}

bool PluginContent::LoadFromMIDI(const juce::URL& file) {
    return imports->LoadFromMIDI(file);
}

bool PluginContent::ImportMobileProject(const juce::String& path) {
    return imports->ImportMobileProject(path);
}

nwsynthesisdata::NWSynthesisDataManager* PluginContent::GetImportData() const {
    return imports->GetImportData();
}

MidiImportSettingComponent* PluginContent::GetMidiImportDialog() const {
    return imports->GetMidiImportDialog();
}

}  // namespace cantelo
