#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/common/AtomicFile.h"

namespace cantelo {

// The WAV export: the whole song rendered into a file beside the target, which replaces
// the target only once the render is complete, so a failed or cancelled export leaves an
// existing file as it was.
//
// Threads: Start runs on the message thread, Finish on the engine's thread at the
// render's end; the export's file is handed over while the export runs.
class WavFileExport {
public:
    // How a render of the song into a file in a format (0 16-bit, 1 24-bit PCM, 2 32-bit
    // float) is queued; false when it cannot start.
    using QueueRender = std::function<bool(const std::string& path, int format)>;

    // Bit-depth code 0 16-bit, 1 24-bit, 2 32-bit float (any other 0). False, with
    // nothing written, when the path names no file or the render cannot start.
    bool Start(const juce::String& path, int bitDepthCode, const QueueRender& queueRender);
    // At the render's end: the file replaces the target or goes.
    void Finish(bool complete);
    bool IsRunning() const { return running.load(); }
    // Whether the last export that ended replaced its target.
    bool LastSucceeded() const { return succeeded.load(); }

private:
    std::atomic<bool> running{false};
    std::atomic<bool> succeeded{false};
    // The running export's file beside its target; handed to the engine's thread while
    // running is set.
    std::unique_ptr<AtomicFile::PendingFile> file;
};

}  // namespace cantelo
