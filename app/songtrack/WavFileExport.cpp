/*
 * Renders into a pending file and commits it over the target only after a complete render.
 */
#include "app/songtrack/WavFileExport.h"

namespace cantelo {

namespace {

constexpr int kLastBitDepthCode = 2;

}  // namespace

bool WavFileExport::Start(const juce::String& path, int bitDepthCode, const QueueRender& queueRender) {
    const juce::File target(path);
    if (path.isEmpty() || target.isDirectory()) return false;
    // An unknown code such as 3 or -1 becomes 0.
    const int format = bitDepthCode >= 0 && bitDepthCode <= kLastBitDepthCode ? bitDepthCode : 0;
    // Set before the engine's thread can see the export.
    file = std::make_unique<AtomicFile::PendingFile>(target);
    if (!file->IsValid()) {
        file.reset();
        return false;
    }
    succeeded.store(false);
    // Set before queueing, since the render may finish before queueRender returns.
    running.store(true);
    if (queueRender(file->GetFile().getFullPathName().toStdString(), format)) return true;
    running.store(false);
    file.reset();
    return false;
}

void WavFileExport::Finish(bool complete) {
    const bool replaced = complete && file != nullptr && file->Commit();
    // The file is released before running clears, so whoever sees the export ended finds it gone.
    file.reset();
    succeeded.store(replaced);
    running.store(false);
}

}  // namespace cantelo
