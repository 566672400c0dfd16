/*
 * Loads the crash-report client at run time, starts it on a thread of its own and forwards
 * breadcrumbs, warnings and tags to it, with an optional log file beside it. The constructor binds
 * the library and starts InitializeThread; when its run ends, the thread's exit signal calls
 * exitSignalSent, which marks the wrapper ready and applies the user and host given in the
 * meantime. pendingLock guards that handover and the database folder. The client is closed once,
 * by Close or the destructor, and the library is unloaded after that.
 */
#include "app/reporter/SentryWrapper.h"

#include <type_traits>

#include "app/reporter/ReportDatabaseFolders.h"
#include "platform/KnownFolders.h"
#include "platform/WideText.h"

namespace cantelo {

namespace {

constexpr const char* kLogFileName = "log.txt";
constexpr const char* kWelcomeMessage = "App Start";
constexpr juce::uint64 kLogFileKeptBytes = 128 * 1024;
constexpr const char* kNormal = "Normal";
constexpr const char* kProblem = "Problem";
constexpr const char* kUserKey = "id";
constexpr const char* kHostTag = "host";

juce::String Locale() {
    const juce::String language = juce::SystemStats::getDisplayLanguage();
    return language.isNotEmpty() ? language : juce::String("en");
}

juce::String CpuText() {
    return juce::SystemStats::getCpuModel().trim();
}

juce::String MemoryText() {
    // One is added to the reported size: 16383 becomes "16384MB".
    return juce::String(juce::SystemStats::getMemorySizeInMegabytes() + 1) + "MB";
}

std::wstring WidePath(const juce::File& file) {
    return cantelo::platform::Utf8ToWide(file.getFullPathName().toStdString());
}

// The program part of a release text such as "Cantelo@1.19.2.0".
juce::String ProgramOfRelease(const juce::String& release) {
    // A text without "@" comes back whole.
    return release.upToFirstOccurrenceOf("@", false, false);
}

juce::File DocumentsFolder() {
    std::string path;
    if (!cantelo::platform::QueryKnownFolder(cantelo::platform::KnownFolder::Documents, path) ||
        !cantelo::platform::IsWellFormedUtf8(path))
        return {};
    const juce::String text = juce::String::fromUTF8(path.c_str());
    return juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File();
}

// The given log folder, or the documents folder when none is given; empty when neither is usable.
juce::File ChooseLogFolder(const juce::String& logFolder) {
    if (logFolder.isEmpty()) return DocumentsFolder();
    // A relative path yields no folder at all; it does not fall back to the documents folder.
    return juce::File::isAbsolutePath(logFolder) ? juce::File(logFolder) : juce::File();
}

}  // namespace

// Runs Initialize once, off the caller's thread. It holds copies of the texts but a reference to
// the wrapper, so the wrapper must wait for it before going away.
class SentryWrapper::InitializeThread : public juce::Thread {
public:
    InitializeThread(SentryWrapper& owner, const juce::String& address, const juce::String& releaseText,
                     const juce::String& folder)
        : juce::Thread("SentryInitializeThread"),
          wrapper(owner),
          serviceAddress(address),
          release(releaseText),
          reporterFolder(folder) {}

    // A time-out of -1 waits without limit, so the thread is never killed in the middle of a
    // client call.
    ~InitializeThread() override { stopThread(-1); }

    void run() override {
        wrapper.Initialize(serviceAddress, release, reporterFolder);
        // In JUCE this call notifies the thread's listeners, so exitSignalSent runs here, on the
        // start-up thread, once Initialize is done. Without it the wrapper would never become
        // ready.
        signalThreadShouldExit();
    }

private:
    SentryWrapper& wrapper;
    const juce::String serviceAddress;
    const juce::String release;
    const juce::String reporterFolder;
};

SentryWrapper::SentryWrapper(const juce::String& serviceAddress, const juce::String& release,
                             const juce::String& reporterFolder, bool writeLogFile, const juce::String& logFolder) {
    // The library, the log file and the three system texts are all set before the thread starts,
    // so Initialize can read them without a lock.
    LoadLibrary(reporterFolder);
    if (writeLogFile) {
        const juce::File folder = ChooseLogFolder(logFolder);
        if (folder != juce::File()) {
            if (!folder.isDirectory()) folder.createDirectory();
            logger = std::make_unique<juce::FileLogger>(folder.getChildFile(kLogFileName), kWelcomeMessage,
                                                        kLogFileKeptBytes);
        }
    }
    // Asked here, not on the start-up thread: the platform's locale queries are not
    // safe beside another thread's.
    locale = Locale();
    cpu = CpuText();
    memory = MemoryText();
    initializeThread = std::make_unique<InitializeThread>(*this, serviceAddress, release, reporterFolder);
    // Registered before the start; a quick run could otherwise signal its end with nobody
    // listening.
    initializeThread->addListener(this);
    initializeThread->startThread();
}

SentryWrapper::~SentryWrapper() {
    if (initializeThread != nullptr) {
        // The listener goes first so that the signal on the next line does not call back into an
        // object being destroyed. The wait then ensures that Initialize has left the client before
        // it is closed and unloaded.
        initializeThread->removeListener(this);
        initializeThread->signalThreadShouldExit();
        initializeThread->waitForThreadToExit(-1);
    }
    // exchange lets the first of Close and the destructor close the client and turns the other
    // away.
    if (IsLoaded() && !closed.exchange(true)) client.close();
    UnloadLibrary();
    logger.reset();
    initializeThread.reset();
}

bool SentryWrapper::LoadLibrary(const juce::String& folder) {
    if (IsLoaded()) return true;
    if (folder.isEmpty() || !juce::File::isAbsolutePath(folder)) return false;
    const juce::File file = juce::File(folder).getChildFile(kReportClientLibraryFile);
    if (!library.Load(file.getFullPathName().toStdString())) return false;

    // Entry points are collected in a local table and copied to client once all are found, so a
    // library that lacks one leaves no half-filled table behind.
    ReportClientFunctions bound;
    int index = 0;
    bool complete = true;
    // Names are taken by position, so the calls below must keep the order of
    // kReportClientEntryPoints: the third call binds "sentry_close". The type comes from the
    // field, so the compiler would not notice two swapped lines. After a failure the index still
    // advances, but nothing more is looked up.
    const auto bind = [&](auto& entryPoint) {
        const char* name = kReportClientEntryPoints[index++];
        if (!complete) return;
        entryPoint = library.FindFunction<std::decay_t<decltype(entryPoint)>>(name);
        complete = entryPoint != nullptr;
    };
    bind(bound.addBreadcrumb);
    bind(bound.captureEvent);
    bind(bound.close);
    bind(bound.eventAddException);
    bind(bound.init);
    bind(bound.optionsNew);
    bind(bound.optionsSetDatabasePath);
    bind(bound.optionsSetDebug);
    bind(bound.optionsSetDsn);
    bind(bound.optionsSetHandlerPath);
    bind(bound.optionsSetRelease);
    bind(bound.removeUser);
    bind(bound.setTag);
    bind(bound.setUser);
    bind(bound.valueNewBreadcrumb);
    bind(bound.valueNewEvent);
    bind(bound.valueNewException);
    bind(bound.valueNewMessageEvent);
    bind(bound.valueNewObject);
    bind(bound.valueNewStacktrace);
    bind(bound.valueNewString);
    bind(bound.valueSetByKey);
    static_assert(kReportClientEntryPointCount == 22);
    // The index check catches a bind call added or left out without a change to the name table.
    if (!complete || index != kReportClientEntryPointCount) {
        UnloadLibrary();
        return false;
    }
    client = bound;
    return true;
}

void SentryWrapper::UnloadLibrary() {
    // The pointers are cleared before the library goes, so none is left pointing into unloaded
    // code.
    client = ReportClientFunctions();
    library.Unload();
}

void SentryWrapper::Initialize(const juce::String& serviceAddress, const juce::String& release,
                               const juce::String& reporterFolder) {
    if (IsLoaded()) {
        ReportClientOptions* options = client.optionsNew();
        client.optionsSetDsn(options, serviceAddress.toRawUTF8());
        client.optionsSetRelease(options, release.toRawUTF8());

        const juce::File root = ReportDatabaseFolders::GetRoot();
        // Leftovers go before this run's folder is made. Both calls use the program name without
        // its version, so a newer version also clears the folders of an older one.
        ReportDatabaseFolders::RemoveLeftovers(root, ProgramOfRelease(release));
        const juce::File folder = ReportDatabaseFolders::CreateForThisRun(root, ProgramOfRelease(release));
        {
            // GetDatabaseFolder may be called from another thread while start-up runs. The lock
            // covers just the assignment, not the file work above.
            const juce::ScopedLock lock(pendingLock);
            databaseFolder = folder;
        }
        client.optionsSetDatabasePath(options, WidePath(folder).c_str());
        if (juce::File::isAbsolutePath(reporterFolder))
            client.optionsSetHandlerPath(
                options, WidePath(juce::File(reporterFolder).getChildFile(kReportClientHandlerFile)).c_str());
        client.init(options);

        client.setTag("locale", locale.toRawUTF8());
        client.setTag("cpu", cpu.toRawUTF8());
        client.setTag("memory", memory.toRawUTF8());
    }
    // Written even when no client library was loaded, so the log file is useful by itself.
    WriteLog("locale : " + locale);
    WriteLog("cpu : " + cpu);
    WriteLog("memory : " + memory);
}

void SentryWrapper::exitSignalSent() {
    const juce::ScopedLock lock(pendingLock);
    // A further exit signal finds ready set and applies nothing twice.
    if (ready.load()) return;
    // Set under the lock that SetUser and SetHostTag test it under, so a value given just
    // now is either pending here or applied directly by its setter, never both.
    ready = true;
    // An empty text means that nothing is pending. The values are applied with the lock still
    // held, so a setter called meanwhile waits and its newer value lands last.
    if (pendingUser.isNotEmpty()) {
        ApplyUser(pendingUser);
        pendingUser.clear();
    }
    if (pendingHost.isNotEmpty()) {
        ApplyHost(pendingHost);
        pendingHost.clear();
    }
    // Signalled last, so whoever waits finds the pending user and host already applied.
    initialized.signal();
}

bool SentryWrapper::WaitForInitialization(int timeoutMs) {
    // False when the time runs out before start-up has finished.
    return initialized.wait(timeoutMs);
}

juce::File SentryWrapper::GetDatabaseFolder() const {
    const juce::ScopedLock lock(pendingLock);
    return databaseFolder;
}

juce::File SentryWrapper::GetLogFile() const {
    return logger != nullptr ? logger->getLogFile() : juce::File();
}

void SentryWrapper::WriteLog(const juce::String& line) {
    if (logger != nullptr) logger->logMessage(line);
}

void SentryWrapper::AddBreadcrumb(bool problem, const juce::String& message) {
    const char* type = problem ? kProblem : kNormal;
    // The log line comes before the CanSend test, so the file also records what cannot be sent: a
    // problem "x" is logged as "Problem : x".
    WriteLog(juce::String(type) + " : " + message);
    if (!CanSend()) return;
    client.addBreadcrumb(client.valueNewBreadcrumb(type, message.toRawUTF8()));
}

void SentryWrapper::CaptureWarning(const juce::String& category, const juce::String& message) {
    WriteLog("[WARN] " + category + " : " + message);
    if (!CanSend()) return;
    client.captureEvent(client.valueNewMessageEvent(kReportLevelWarning, category.toRawUTF8(), message.toRawUTF8()));
}

void SentryWrapper::SetUser(const juce::String& identifier) {
    WriteLog("id : " + identifier);
    {
        const juce::ScopedLock lock(pendingLock);
        // Before start-up ends the value is kept, and a later one replaces it. Once ready is set
        // it never goes back, so the direct call below can run without the lock.
        if (!ready.load()) {
            pendingUser = identifier;
            return;
        }
    }
    ApplyUser(identifier);
}

void SentryWrapper::SetHostTag(const juce::String& hostName) {
    WriteLog("HostType : " + hostName);
    {
        const juce::ScopedLock lock(pendingLock);
        if (!ready.load()) {
            pendingHost = hostName;
            return;
        }
    }
    ApplyHost(hostName);
}

void SentryWrapper::ApplyUser(const juce::String& identifier) {
    if (!IsLoaded() || closed.load()) return;
    // The old user is dropped before a new object with the single key "id" is built. The string
    // handle passes to the object and the object to the client, so nothing is freed here.
    client.removeUser();
    const ReportClientValue user = client.valueNewObject();
    client.valueSetByKey(user, kUserKey, client.valueNewString(identifier.toRawUTF8()));
    client.setUser(user);
}

void SentryWrapper::ApplyHost(const juce::String& hostName) {
    // An empty host name leaves the tag as it was.
    if (!IsLoaded() || closed.load() || hostName.isEmpty()) return;
    client.setTag(kHostTag, hostName.toRawUTF8());
}

void SentryWrapper::Close() {
    // Closing while the client still starts up would race its set-up.
    if (initializeThread != nullptr) initializeThread->waitForThreadToExit(-1);
    // The library stays loaded; later calls to ApplyUser and ApplyHost see closed and return
    // without touching the client.
    if (IsLoaded() && !closed.exchange(true)) client.close();
}

}  // namespace cantelo
