#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

#include "app/reporter/ReportClientApi.h"
#include "platform/DynamicLibrary.h"

namespace cantelo {

// Connects the program to the crash-report service through the client library,
// loaded at run time from the crash-report folder. Initialises the client on a
// thread of its own; until that ends, breadcrumbs and warnings are only logged and
// the user and host are kept to be applied afterwards. Optionally mirrors every
// breadcrumb, warning and start-up fact into log.txt. Without the library (or with
// one lacking any entry point) nothing is sent and the log still works.
//
// AddBreadcrumb and CaptureWarning may be called from any thread; they read only
// state that does not change between the end of initialisation and destruction.
class SentryWrapper : public juce::Thread::Listener {
public:
    SentryWrapper(const juce::String& serviceAddress, const juce::String& release, const juce::String& reporterFolder,
                  bool writeLogFile, const juce::String& logFolder);
    ~SentryWrapper() override;

    SentryWrapper(const SentryWrapper&) = delete;
    SentryWrapper& operator=(const SentryWrapper&) = delete;

    void AddBreadcrumb(bool problem, const juce::String& message);
    void CaptureWarning(const juce::String& category, const juce::String& message);
    void SetUser(const juce::String& identifier);
    // Tags reports with the host program's name (and logs it); an empty name tags nothing.
    void SetHostTag(const juce::String& hostName);
    // Closes the client once; later reports are only logged.
    void Close();

    bool IsLoaded() const { return library.IsLoaded(); }
    bool LoadLibrary(const juce::String& folder);
    void UnloadLibrary();
    // The client's set-up, run on the initialisation thread.
    void Initialize(const juce::String& serviceAddress, const juce::String& release,
                    const juce::String& reporterFolder);
    void exitSignalSent() override;

    // True while the initialisation thread has not handed over yet.
    bool IsInitializing() const { return !ready.load(); }
    // Waits for the end of initialisation; false when it did not end in time.
    bool WaitForInitialization(int timeoutMs);
    // The database folder of this run, once initialisation made it.
    juce::File GetDatabaseFolder() const;
    juce::File GetLogFile() const;

private:
    class InitializeThread;

    void ApplyUser(const juce::String& identifier);
    void ApplyHost(const juce::String& hostName);
    void WriteLog(const juce::String& line);
    bool CanSend() const { return IsLoaded() && ready.load() && !closed.load(); }

    std::unique_ptr<InitializeThread> initializeThread;
    juce::String pendingUser;
    juce::String pendingHost;
    std::unique_ptr<juce::FileLogger> logger;
    juce::CriticalSection pendingLock;
    cantelo::platform::DynamicLibrary library;
    ReportClientFunctions client;
    std::atomic<bool> ready{false};
    std::atomic<bool> closed{false};
    juce::WaitableEvent initialized{true};
    juce::File databaseFolder;
    // Start-up facts, set before the start-up thread runs.
    juce::String locale, cpu, memory;
};

}  // namespace cantelo
