// The song track's exports that the content writes itself: the WAV file with its timing
// labels, MusicXML and the mobile project.
#include "app/common/Config.h"
#include "app/common/MobileProjectFile.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/ExportSettingComponent.h"
#include "app/plugincontent/IAudioProcessor.h"
#include "app/plugincontent/PluginContent.h"
#include "app/singer/Singer.h"
#include "app/widgets/ProgressComponent.h"

namespace {

// The song track's WAV writer's codes of the bit depths.
int BitDepthCode(int bitDepth) {
    switch (bitDepth) {
        case 24: return 1;
        case 32: return 2;
        default: return 0;
    }
}

}  // namespace

void PluginContent::ShowWavExportDialog() {
    const juce::WeakReference<PluginContent> self(this);
    ShowExportDialog([self](const juce::File& file, bool withLabels, int bitDepth) {
        auto* content = self.get();
        if (content == nullptr) return;
        Config::GetInstance().SetNeedToCreateLabFile(withLabels);
        if (file.getFullPathName().isEmpty()) return;
        if (!content->ExportWav(file, bitDepth)) {
            content->ShowError(TRANS("Failed to export wav"));
            return;
        }
        // Beside a WAV file that is there in full only.
        if (withLabels) content->GetSinger().SetLabFileOfWavExport(file.getFullPathName());
    });
}

bool PluginContent::ExportWav(const juce::File& file, int bitDepth) {
    Singer& singer = GetSinger();
    // The overlay follows the render already running.
    if (singer.IsRenderingToFile()) return false;
    const auto total = static_cast<juce::uint64>(singer.GetLengthInSamples());
    progress->Reset();
    progress->Start(total, CancelExport, TRANS("Exporting now..."));
    if (total == 0) return false;
    if (!singer.SynthesizeToWavFile(file.getFullPathName(), BitDepthCode(bitDepth))) {
        ShowError(TRANS("Failed to Export."));
        return false;
    }
    followingWavExport = true;
    wavExportCancelled = false;
    progress->setVisible(true);
    progress->toFront(false);
    startTimer(ProgressTimer, kProgressIntervalMs);
    return true;
}

bool PluginContent::ExportLabFile(const juce::File& wavFile) {
    return GetSinger().ExportLabFileBeside(wavFile.getFullPathName());
}

bool PluginContent::ExportMusicXML(const juce::File& file) {
    return GetSinger().ExportMusicXmlFile(file);
}

bool PluginContent::ExportMobileProject(const juce::File& file) {
    juce::MemoryBlock state;
    processor.GetState(state);
    // The ARA editor with no track bound has no state to carry.
    if (state.isEmpty()) return false;
    juce::ValueTree singer(MobileProject::kSinger);
    singer.setProperty(MobileProject::kSingerData, juce::var(std::move(state)), nullptr);
    juce::ValueTree project(MobileProject::kRoot);
    project.appendChild(singer, nullptr);
    return MobileProject::Write(project, file).wasOk();
}
