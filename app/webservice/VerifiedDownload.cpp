#include "app/webservice/VerifiedDownload.h"

#include <juce_cryptography/juce_cryptography.h>

namespace cantelo {

namespace {

constexpr int kVerifiedStatus = 200;

}  // namespace

juce::String FileSha256(const juce::File& file) {
    juce::FileInputStream input(file);
    if (!input.openedOk()) return {};
    return juce::SHA256(input).toHexString().toLowerCase();
}

std::unique_ptr<juce::URL::DownloadTask> VerifiedDownload::Start(const juce::URL& source, const juce::File& target,
                                                                 const juce::String& expectedSha256) {
    std::unique_ptr<VerifiedDownload> download(new VerifiedDownload(target, expectedSha256));
    juce::URL address = source;  // JUCE's download is not a const member
    // The transfer's thread reports into the same fields from its first moment; it waits
    // here until the length and status the connection announced are in place.
    const juce::ScopedLock reporting(download->reportLock);
    download->transfer =
        address.downloadToFile(target, juce::URL::DownloadTaskOptions().withListener(download.get()));
    if (download->transfer == nullptr) return nullptr;
    download->contentLength = download->transfer->getTotalLength();
    download->httpCode = download->transfer->statusCode();
    return download;
}

VerifiedDownload::VerifiedDownload(const juce::File& target, const juce::String& sha256)
    : expectedSha256(sha256.trim().toLowerCase()) {
    targetLocation = target;
}

VerifiedDownload::~VerifiedDownload() {
    // Stops the transfer and waits for its thread, the only caller of the listener.
    transfer.reset();
}

void VerifiedDownload::progress(juce::URL::DownloadTask*, juce::int64 bytesDownloaded, juce::int64 totalLength) {
    const juce::ScopedLock reporting(reportLock);
    downloaded = bytesDownloaded;
    contentLength = totalLength;
}

void VerifiedDownload::finished(juce::URL::DownloadTask* task, bool success) {
    const juce::ScopedLock reporting(reportLock);
    httpCode = task->statusCode();
    downloaded = task->getLengthDownloaded();
    bool verified = success && httpCode == kVerifiedStatus;
    if (verified && expectedSha256.isNotEmpty()) verified = FileSha256(targetLocation) == expectedSha256;
    if (!verified && success && httpCode == kVerifiedStatus) targetLocation.deleteFile();
    error = !verified;
    DownloadTask::finished = true;
}

}  // namespace cantelo
