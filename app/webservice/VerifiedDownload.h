#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace cantelo {

// A file transfer that counts as whole only once verified: JUCE's transfer into the
// target, and, when a SHA-256 digest is expected, that digest of what arrived (computed
// on the transfer's thread before the task reports itself finished). A transfer whose
// digest does not match ends with an error and its file is deleted. The target must be
// a new file (FermataApiClient picks one), so a file of the same name that was there
// stays whatever happens.
class VerifiedDownload : public juce::URL::DownloadTask, private juce::URL::DownloadTaskListener {
public:
    // expectedSha256: 64 hexadecimal digits, or empty for none. Empty when JUCE could not
    // make the file or connect.
    static std::unique_ptr<juce::URL::DownloadTask> Start(const juce::URL& source, const juce::File& target,
                                                          const juce::String& expectedSha256);
    ~VerifiedDownload() override;

private:
    VerifiedDownload(const juce::File& target, const juce::String& expectedSha256);
    void finished(juce::URL::DownloadTask* task, bool success) override;
    void progress(juce::URL::DownloadTask* task, juce::int64 bytesDownloaded, juce::int64 totalLength) override;

    const juce::String expectedSha256;
    juce::CriticalSection reportLock;  // Start's fields against the transfer thread's reports
    std::unique_ptr<juce::URL::DownloadTask> transfer;
};

// The SHA-256 of a file as 64 lower-case hexadecimal digits; empty when it cannot be read.
juce::String FileSha256(const juce::File& file);

}  // namespace cantelo
