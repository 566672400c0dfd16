/*
 * Fetches voice files, libraries and speaker pictures one at a time into partial files and renames
 * each once it passes its checks. Download takes a ticket, asks for addresses on a worker thread
 * and hands them to State::AddressesIn, which queues the jobs in ticket order. StartNext connects
 * one job on another thread; finished() checks the result and sends a change message, on which the
 * downloader, listening to itself, starts the next. State is shared with those threads: one lock
 * guards its queue, running job and failures, and it can outlive the downloader.
 */
#include "app/voicelibrary/SpeakerAssetDownloader.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>

#include "app/common/CommonUtilities.h"
#include "app/common/PlainFileName.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/webservice/FermataApiClient.h"
#include "app/webservice/VerifiedDownload.h"

namespace cantelo {

namespace {

// finished() drops exactly four characters to get the final name, so a suffix of another length
// needs a change there too. The download manager also spells this suffix out when it asks for
// failures.
constexpr const char* kPartialSuffix = ".tmp";
constexpr int kDigestReadBytes = 1 << 16;

// Ignores case, as the lookups in the list of failures do, so both agree on what is the same
// target.
bool SamePath(const juce::File& a, const juce::File& b) {
    return a.getFullPathName().equalsIgnoreCase(b.getFullPathName());
}

juce::File PartialFile(const juce::File& folder, const juce::String& name) {
    return folder.getChildFile(name + kPartialSuffix);
}

// Empty when the file cannot be opened; that differs from a real digest, so Verify refuses the
// file.
juce::String FileMd5(const juce::File& file) {
    juce::FileInputStream input(file);
    if (!input.openedOk()) return {};
    juce::BufferedInputStream buffered(input, kDigestReadBytes);
    return juce::MD5(buffered).toHexString();
}

}  // namespace

// "pictures/face.png?size=2#top" gives "face.png". The query goes before the last slash is looked
// for, since a query may hold slashes of its own.
juce::String PictureFileName(const juce::String& imageUrl) {
    const juce::String address = imageUrl.upToFirstOccurrenceOf("#", false, false).upToFirstOccurrenceOf("?", false, false);
    const juce::String name = address.fromLastOccurrenceOf("/", false, false);
    return IsPlainFileName(name) ? name : juce::String();
}

juce::File SpeakerPictureFolder(const SpeakerInformation_V2& speaker, const juce::File& voicesFolder) {
    if (speaker.voices.empty()) return {};
    const juce::String stem = CommonUtilities::RemoveExtension(speaker.voices.back().voiceFileName);
    if (!IsPlainFileName(stem)) return {};
    return voicesFolder.getChildFile(stem);
}

// ---------------------------------------------------------------------------------------

SpeakerAssetDownloader::State::State(SpeakerAssetDownloader* o) : owner(o) {}

SpeakerAssetDownloader::State::~State() {
    // Set before the lock is taken, so a finished() still at work gives up instead of installing
    // or reporting. The task is moved out under the lock but destroyed after it: its destructor
    // waits for a thread that may itself be waiting for the lock.
    closing = true;
    std::unique_ptr<juce::URL::DownloadTask> task;
    {
        const juce::ScopedLock scopedLock(lock);
        task = std::move(runningTask);
        queue.clear();
    }
    // Waits for the transfer's thread, which calls nobody once told to stop.
    task.reset();
}

void SpeakerAssetDownloader::State::ClearOwner() {
    const juce::ScopedLock scopedLock(lock);
    // A transfer still connecting is dropped when it comes in.
    closing = true;
    // The owner is called only under this lock and after a null test, so once this returns no
    // thread is using the pointer or will use it again, and the owner may be destroyed.
    owner = nullptr;
}

void SpeakerAssetDownloader::State::Enqueue(const std::vector<DownloadJob>& jobs) {
    {
        const juce::ScopedLock scopedLock(lock);
        // Pushed at the front and taken from the back: a voice file followed by its library leaves
        // the voice file nearer the back, so it runs first.
        for (const auto& job : jobs) queue.push_front(job);
    }
    // Called with the lock released. The lock is re-entrant, so StartNext would otherwise destroy
    // the previous task with the lock still held by this function.
    StartNext();
}

// A transfer connected on its own thread, handed to the message thread; the state it
// reports to lives as long as the task, which goes first.
struct ConnectedTransfer {
    std::shared_ptr<SpeakerAssetDownloader::State> state;
    std::unique_ptr<juce::URL::DownloadTask> task;
    ~ConnectedTransfer() { task.reset(); }
};

void SpeakerAssetDownloader::State::StartNext() {
    DownloadJob job;
    std::unique_ptr<juce::URL::DownloadTask> replaced;
    {
        const juce::ScopedLock scopedLock(lock);
        // Enqueue and each change message end up here, so surplus calls are normal and do nothing.
        // As running is set before connecting, a second job cannot start while the first is still
        // connecting.
        if (queue.empty() || running || closing) return;
        job = queue.back();
        queue.pop_back();
        // Set before connecting, because a short transfer can reach finished() before Started has
        // run, and finished() learns its job from here.
        runningJob = job;
        running = true;
        received = 0;
        // Until the new transfer reports a length, GetProgress answers 0 instead of using the
        // previous transfer's figures.
        total = -1;
        replaced = std::move(runningTask);
    }
    // Destroying a task waits for its thread, which may still be on its way out of
    // finished() and needs the lock: not under the lock.
    replaced.reset();
    // Connecting is a web request (JUCE connects before it hands the task back): on a
    // thread of its own, never on the message thread.
    auto transfer = std::make_shared<ConnectedTransfer>();
    // The task gets its listener as a plain pointer, so this reference keeps the state alive for
    // as long as the transfer may call it.
    transfer->state = shared_from_this();
    connections.Run([transfer, job]() -> std::function<void()> {
        juce::URL source = job.source;  // JUCE's download is not a const member
        transfer->task = source.downloadToFile(
            job.target, juce::URL::DownloadTaskOptions().withListener(transfer->state.get()));
        return [transfer, job] { transfer->state->Started(job, std::move(transfer->task)); };
    });
}

void SpeakerAssetDownloader::State::Started(const DownloadJob& job, std::unique_ptr<juce::URL::DownloadTask> task) {
    const juce::ScopedLock scopedLock(lock);
    // The task is a parameter and is destroyed after scopedLock, so waiting for its thread happens
    // with the lock released.
    if (closing) return;
    if (task != nullptr) {
        runningTask = std::move(task);
        return;
    }
    // No connection, or the file could not be made: the job ends here as failed.
    running = false;
    RecordFailure(job.target);
    job.target.deleteFile();
    // The message also gets the next queued job started, so one failed connection does not stop
    // the queue.
    if (owner != nullptr) owner->sendChangeMessage();
}

int SpeakerAssetDownloader::State::AddressesAsked(const juce::Array<juce::File>& targets) {
    const juce::ScopedLock scopedLock(lock);
    // A target asked for twice is listed twice, and each answer removes one, so it counts as
    // queued until the last answer is in.
    asked.addArray(targets);
    // Tickets start at 1, so ticketsTaken + 1 is the one due next.
    return ++ticketsIssued;
}

void SpeakerAssetDownloader::State::AddressesIn(int ticket, const juce::Array<juce::File>& targets,
                                                 const std::vector<DownloadJob>& jobs) {
    // If ticket 2 answers first, the loop looks for 1, finds nothing and leaves 2 waiting. When 1
    // comes in, the loop takes 1 and then 2. Each ticket needs an answer, even one without jobs,
    // or those behind it would wait for good.
    answersWaiting[ticket] = {targets, jobs};
    for (auto next = answersWaiting.find(ticketsTaken + 1); next != answersWaiting.end();
         next = answersWaiting.find(ticketsTaken + 1)) {
        // Copied, because erasing the entry ends the life of what next points to.
        const Answer answer = next->second;
        answersWaiting.erase(next);
        ++ticketsTaken;
        {
            const juce::ScopedLock scopedLock(lock);
            for (const auto& target : answer.targets) {
                // Until Enqueue below, the target is neither asked for nor queued. Nobody sees the
                // gap, since IsQueued is called on the message thread too.
                asked.removeFirstMatchingValue(target);
                const bool hasJob = std::any_of(answer.jobs.begin(), answer.jobs.end(),
                                                [&](const DownloadJob& job) { return SamePath(job.target, target); });
                if (!hasJob) RecordFailure(target);
            }
        }
        Enqueue(answer.jobs);
    }
    const juce::ScopedLock scopedLock(lock);
    if (owner != nullptr) owner->sendChangeMessage();
}

// One waiting or running target is enough, so a voice with a library counts as downloading until
// both files have ended.
bool SpeakerAssetDownloader::State::IsQueued(const juce::Array<juce::File>& targets) const {
    const juce::ScopedLock scopedLock(lock);
    for (const auto& target : targets) {
        for (const auto& waiting : asked)
            if (SamePath(waiting, target)) return true;
        for (const auto& job : queue)
            if (SamePath(job.target, target)) return true;
        if (running && SamePath(runningJob.target, target)) return true;
    }
    return false;
}

int SpeakerAssetDownloader::State::GetProgress(const juce::File& target) const {
    const juce::ScopedLock scopedLock(lock);
    if (!running || !SamePath(runningJob.target, target)) return 0;
    // Read once, so the test and the division use the same value although the transfer's thread
    // may change it in between.
    const juce::int64 length = total;
    if (length <= 0) return 0;
    // 512 of 2048 bytes gives 25. The division is done in double, as whole numbers would give 0
    // until the end; the fraction is cut off, so 99.9 shows as 99.
    return static_cast<int>(static_cast<double>(received.load()) / static_cast<double>(length) * 100.0);
}

bool SpeakerAssetDownloader::State::HasFailed(const juce::File& target) const {
    const juce::ScopedLock scopedLock(lock);
    return failed.contains(target.getFullPathName(), true);
}

void SpeakerAssetDownloader::State::ForgetFailure(const juce::File& target) {
    const juce::ScopedLock scopedLock(lock);
    failed.removeString(target.getFullPathName(), true);
}

// The caller holds the lock.
void SpeakerAssetDownloader::State::RecordFailure(const juce::File& target) {
    failed.addIfNotAlreadyThere(target.getFullPathName(), true);
}

// Runs on the transfer's thread without the lock; the two values are atomic for that reason.
void SpeakerAssetDownloader::State::progress(juce::URL::DownloadTask*, juce::int64 bytesDownloaded,
                                             juce::int64 totalLength) {
    received = bytesDownloaded;
    total = totalLength;
}

// The cheap tests come first, as a digest means reading the whole file. A negative announced
// length means the server gave none, and the size is then not compared. Without a digest, a voice
// file is refused while a picture passes on status and size.
bool SpeakerAssetDownloader::State::Verify(juce::URL::DownloadTask& task, bool success, const DownloadJob& job) const {
    if (!success || task.statusCode() != 200) return false;
    const juce::int64 announced = task.getTotalLength();
    if (announced >= 0 && job.target.getSize() != announced) return false;
    if (job.needsDigest || job.expectedMd5.isNotEmpty()) {
        if (job.expectedMd5.isEmpty()) return false;
        if (!FileMd5(job.target).equalsIgnoreCase(job.expectedMd5.trim())) return false;
    }
    if (job.expectedSha256.isNotEmpty() && FileSha256(job.target) != job.expectedSha256.trim().toLowerCase())
        return false;
    return true;
}

void SpeakerAssetDownloader::State::finished(juce::URL::DownloadTask* task, bool success) {
    DownloadJob job;
    {
        const juce::ScopedLock scopedLock(lock);
        job = runningJob;
    }
    // The digest is computed here, on the transfer's thread, without the lock, so the
    // message thread's progress questions never wait for it.
    bool installed = false;
    if (!closing && Verify(*task, success, job)) {
        // "voice.bin.tmp" becomes "voice.bin" in the same folder. A failed rename leaves installed
        // false and is treated like a failed check.
        const juce::File final = job.target.getSiblingFile(job.target.getFileName().dropLastCharacters(4));
        installed = job.target.moveFileTo(final);
    }
    const juce::ScopedLock scopedLock(lock);
    if (closing) return;  // the ".tmp" file stays and never counts as installed
    if (!installed) {
        RecordFailure(job.target);
        job.target.deleteFile();
    }
    // Cleared before the message goes out, so the StartNext it triggers finds the slot free.
    running = false;
    if (owner != nullptr) owner->sendChangeMessage();
}

// ---------------------------------------------------------------------------------------

SpeakerAssetDownloader::SpeakerAssetDownloader(FermataApiClient& c)
    : client(c), state(std::make_shared<State>(this)) {
    // Change messages can be sent from a transfer's thread but are delivered on the message
    // thread, the one place where StartNext may use its connections.
    addChangeListener(this);
}

SpeakerAssetDownloader::~SpeakerAssetDownloader() {
    removeChangeListener(this);
    // Worker threads may still hold the state after the reset below, so it must forget this object
    // first.
    state->ClearOwner();
    state.reset();
}

void SpeakerAssetDownloader::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source == this) state->StartNext();
}

namespace {

// One file of a voice whose address is to be asked for.
struct VoiceFileRequest {
    juce::String piece;  // "voicefiles" or "voicelibraries"
    juce::String name;
    juce::String version;
    juce::String md5;
    juce::String sha256;
    juce::File target;
};

}  // namespace

bool SpeakerAssetDownloader::Download(const VoiceInformation_V2& voice, const juce::File& folder) {
    const juce::File target = GetVoiceInstallFolder(voice, folder);
    const bool hasLibrary = voice.libraryFileName.isNotEmpty();
    if (target == juce::File() || (hasLibrary && !IsPlainFileName(voice.libraryFileName))) {
        // Nothing was queued, so no transfer will end; this message lets listeners settle the
        // refused request.
        sendChangeMessage();
        return false;
    }
    if (!target.isDirectory()) target.createDirectory();
    std::vector<VoiceFileRequest> files{
        {"voicefiles", voice.voiceFileName, voice.version, voice.hash, voice.sha256,
         PartialFile(target, voice.voiceFileName)}};
    if (hasLibrary)
        files.push_back({"voicelibraries", voice.libraryFileName, voice.libraryVersion, voice.libraryHash,
                         voice.librarySha256, PartialFile(target, voice.libraryFileName)});
    juce::Array<juce::File> targets;
    for (const auto& file : files) {
        // A failure left from an earlier try would make this one look failed even if it succeeds.
        state->ForgetFailure(file.target);
        targets.add(file.target);
    }
    // Taken before the request starts, so the voice already counts as queued when this function
    // returns.
    const int ticket = state->AddressesAsked(targets);
    FermataApiClient* webClient = &client;
    // The client waits for this call when it goes, even before the thread has made it.
    auto call = std::make_shared<FermataApiClient::CallInFlight>(client);
    const std::shared_ptr<State> queue = state;
    addressRequests.Run([webClient, call, queue, files, targets, ticket]() -> std::function<void()> {
        // The library is asked for only once the voice file has its address.
        std::vector<DownloadJob> jobs;
        for (const auto& file : files) {
            const juce::URL address = webClient->RequestVoiceDownload(file.piece, file.name, file.version);
            // Without the voice file's address both targets lack a job, and AddressesIn records
            // both as failed. If only the library's address is missing, the voice file is still
            // fetched and the library alone fails.
            if (address.isEmpty()) break;
            jobs.push_back({address, file.target, file.md5, true, file.sha256});
        }
        return [queue, targets, jobs, ticket] { queue->AddressesIn(ticket, targets, jobs); };
    });
    sendChangeMessage();
    return true;
}

bool SpeakerAssetDownloader::GetVoiceDownloadState(const VoiceInformation_V2& voice, const juce::File& folder) const {
    const juce::File target = GetVoiceInstallFolder(voice, folder);
    if (target == juce::File()) return false;
    juce::Array<juce::File> targets{PartialFile(target, voice.voiceFileName)};
    if (voice.libraryFileName.isNotEmpty()) targets.add(PartialFile(target, voice.libraryFileName));
    return state->IsQueued(targets);
}

int SpeakerAssetDownloader::GetAssetDownloadState(const VoiceInformation_V2& voice, const juce::File& folder) const {
    const juce::File target = GetVoiceInstallFolder(voice, folder);
    if (target == juce::File()) return 0;
    // With a library, the figure is the library's alone: it stays 0 while the voice file is being
    // fetched.
    const juce::String asset = voice.libraryFileName.isNotEmpty() ? voice.libraryFileName : voice.voiceFileName;
    return state->GetProgress(PartialFile(target, asset));
}

bool SpeakerAssetDownloader::GetSpeakerImageState(const SpeakerInformation_V2& speaker, const juce::File& folder) const {
    const juce::File pictureFolder = SpeakerPictureFolder(speaker, folder);
    const juce::String name = PictureFileName(speaker.imageUrl);
    if (pictureFolder == juce::File() || name.isEmpty()) return false;
    return state->IsQueued({PartialFile(pictureFolder, name)});
}

void SpeakerAssetDownloader::DownloadSpeakerImage(const juce::String& address, const SpeakerInformation_V2& speaker,
                                                  const juce::File& folder) {
    const juce::File pictureFolder = SpeakerPictureFolder(speaker, folder);
    const juce::String name = PictureFileName(address);
    const juce::URL source = ReadAnswerAddress(address);
    if (pictureFolder == juce::File() || name.isEmpty() || source.isEmpty()) return;
    const juce::File target = PartialFile(pictureFolder, name);
    if (!pictureFolder.isDirectory()) pictureFolder.createDirectory();
    // A picture that failed once is not fetched again in this run.
    if (state->HasFailed(target)) return;
    // No digest is given or needed, so Verify goes by the status and the announced size.
    state->Enqueue({{source, target, {}, false}});
}

bool SpeakerAssetDownloader::HasFailed(const juce::File& target) const {
    return state->HasFailed(target);
}

}  // namespace cantelo
