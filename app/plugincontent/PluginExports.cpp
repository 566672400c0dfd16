/*
 * Writes a plug-in content's exports, either through its singer or, for the mobile project, from
 * the processor's saved state. The WAV export runs in a callback of the export dialog, which
 * reaches this object through a weak reference and ends quietly once it is gone. The other exports
 * run at once and report success as a bool, leaving the message to the caller.
 */
#include "app/plugincontent/PluginExports.h"

#include "app/common/Config.h"
#include "app/common/MobileProjectFile.h"
#include "app/plugincontent/ExportSettingComponent.h"
#include "app/plugincontent/IAudioProcessor.h"
#include "app/plugincontent/PluginContent.h"
#include "app/singer/Singer.h"

namespace cantelo {

PluginExports::PluginExports(PluginContent& owner, IAudioProcessor& audioProcessor)
    : content(owner), processor(audioProcessor) {}

PluginExports::~PluginExports() {
    masterReference.clear();
}

void PluginExports::ShowWavExportDialog() {
    const juce::WeakReference<PluginExports> self(this);
    content.ShowExportDialog([self](const juce::File& file, bool withLabels, int bitDepth) {
        auto* exports = self.get();
        if (exports == nullptr) return;
        PluginContent& content = exports->content;
        // The choice goes into the settings before the path is checked or anything is rendered, so
        // it is kept even when the export fails.
        Config::GetInstance().SetNeedToCreateLabFile(withLabels);
        if (file.getFullPathName().isEmpty()) return;
        if (!content.ExportWav(file, bitDepth)) {
            content.ShowError(TRANS("Failed to export wav"));
            return;
        }
        // Beside a WAV file that is there in full only.
        if (withLabels) content.GetSinger().SetLabFileOfWavExport(file.getFullPathName());
    });
}

bool PluginExports::ExportLabFile(const juce::File& wavFile) {
    return content.GetSinger().ExportLabFileBeside(wavFile.getFullPathName());
}

bool PluginExports::ExportMusicXML(const juce::File& file) {
    return content.GetSinger().ExportMusicXmlFile(file);
}

bool PluginExports::ExportMobileProject(const juce::File& file) {
    juce::MemoryBlock state;
    processor.GetState(state);
    // The ARA editor with no track bound has no state to carry.
    if (state.isEmpty()) return false;
    juce::ValueTree singer(MobileProject::kSinger);
    // The whole state becomes one binary property of the singer node. It is moved, not copied, so
    // state must not be read after this line.
    singer.setProperty(MobileProject::kSingerData, juce::var(std::move(state)), nullptr);
    juce::ValueTree project(MobileProject::kRoot);
    project.appendChild(singer, nullptr);
    // Only success or failure is passed on; the error text of the result is dropped.
    return MobileProject::Write(project, file).wasOk();
}

}  // namespace cantelo
