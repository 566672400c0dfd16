#include "app/reporter/SharedCrashReporter.h"

#include <map>
#include <mutex>

namespace cantelo {

namespace {

struct SharedReporter {
    std::unique_ptr<SentryWrapper> reporter;
    int holders = 0;
};

// Starts and closes happen under the lock, so a reporter never starts while the last
// one of its program is still closing.
struct SharedReporters {
    std::mutex lock;
    std::map<juce::String, SharedReporter> byProgram;
};

SharedReporters& GetSharedReporters() {
    // Never destroyed: a holder may let go while the process exits.
    static SharedReporters* reporters = new SharedReporters();
    return *reporters;
}

void ReleaseSharedReporter(const juce::String& programName) {
    SharedReporters& reporters = GetSharedReporters();
    const std::lock_guard<std::mutex> held(reporters.lock);
    SharedReporter& shared = reporters.byProgram[programName];
    if (--shared.holders == 0) shared.reporter.reset();
}

}  // namespace

std::shared_ptr<SentryWrapper> AcquireSharedCrashReporter(Config& config, const CrashReporterIdentity& identity) {
    SharedReporters& reporters = GetSharedReporters();
    const std::lock_guard<std::mutex> held(reporters.lock);
    SharedReporter& shared = reporters.byProgram[identity.programName];
    if (shared.reporter == nullptr) {
        shared.reporter = CreateCrashReporterIfAllowed(config, identity);
        if (shared.reporter == nullptr) return nullptr;
        shared.reporter->SetHostTag(HostProgramName());
    }
    ++shared.holders;
    const juce::String programName = identity.programName;
    return std::shared_ptr<SentryWrapper>(shared.reporter.get(),
                                          [programName](SentryWrapper*) { ReleaseSharedReporter(programName); });
}

juce::String HostProgramName() {
    return juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFileNameWithoutExtension();
}

}  // namespace cantelo
