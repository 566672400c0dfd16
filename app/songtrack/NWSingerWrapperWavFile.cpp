// The WAV export: a render of the whole song into a file beside the target, moved over
// the target when the engine delivered the whole song.
#include "app/songtrack/NWSingerWrapper.h"

namespace {

constexpr int kLastBitDepthCode = 2;

}  // namespace

bool NWSingerWrapper::SynthesizeToWavFile(const juce::String& path, int bitDepthCode) {
    // The render running (a freeze or another export) is not this export's.
    if (IsRenderingToFile()) return false;
    const juce::File target(path);
    if (path.isEmpty() || target.isDirectory()) return false;
    const int format = bitDepthCode >= 0 && bitDepthCode <= kLastBitDepthCode ? bitDepthCode : 0;
    // Set before the engine's thread can see the export.
    wavExportFile = std::make_unique<juce::TemporaryFile>(target);
    wavExportSucceeded.store(false);
    exporting.store(true);
    if (SynthesizeToFile(wavExportFile->getFile().getFullPathName().toStdString(), format)) return true;
    exporting.store(false);
    wavExportFile.reset();
    return false;
}

void NWSingerWrapper::FinishWavExport(bool complete) {
    const bool replaced = complete && wavExportFile != nullptr && wavExportFile->overwriteTargetFileWithTemporary();
    wavExportFile.reset();
    wavExportSucceeded.store(replaced);
    exporting.store(false);
}
