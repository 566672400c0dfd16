#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "app/reporter/SentryWrapper.h"

namespace cantelo {

class Config;

// What a program tells the crash reporter about itself.
struct CrashReporterIdentity {
    juce::String programName;  // "Cantelo", "Cantelo Song Editor", ...
    juce::String version;
    juce::File logFolder;
    // The setting that holds the program's crash-report address.
    juce::String (Config::*serviceAddress)() = nullptr;
};

// The program's crash reporter when the user allows reports (send_report), else
// null: then nothing is loaded and no log file is written. The service address
// comes from the settings (the host program's unless the identity names another);
// nothing secret is built in.
std::unique_ptr<SentryWrapper> CreateCrashReporterIfAllowed(Config& config, const CrashReporterIdentity& identity);

}  // namespace cantelo
