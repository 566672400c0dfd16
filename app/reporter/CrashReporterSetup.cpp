/*
 * Gathers the settings and a program's identity into the arguments of a SentryWrapper, or makes
 * none when reports are off.
 */
#include "app/reporter/CrashReporterSetup.h"

#include "app/common/Config.h"

namespace cantelo {

std::unique_ptr<SentryWrapper> CreateCrashReporterIfAllowed(Config& config, const CrashReporterIdentity& identity) {
    if (!config.GetSendReport()) return nullptr;
    const juce::File reporterFolder = config.GetReporterDirectory();
    return std::make_unique<SentryWrapper>(
        identity.serviceAddress != nullptr ? (config.*identity.serviceAddress)() : config.GetReportServiceAddress(),
        identity.programName + "@" + identity.version,
        reporterFolder == juce::File() ? juce::String() : reporterFolder.getFullPathName(), config.GetGenerateLogFile(),
        identity.logFolder == juce::File() ? juce::String() : identity.logFolder.getFullPathName());
}

}  // namespace cantelo
