#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "app/reporter/CrashReporterSetup.h"

namespace cantelo {

// The crash reporter that the plug-in instances of one program share in a process. The
// client library keeps one state per process, so it is started once, by the first
// instance that asks while the user allows reports, with the host program's name as the
// report tag "host", and closed when the last holder lets go of it. Null when reports are
// off: then nothing is started.
//
// Any thread but the audio thread: a first start reads the settings, and letting go of
// the last holder waits for the start-up thread.
std::shared_ptr<SentryWrapper> AcquireSharedCrashReporter(Config& config, const CrashReporterIdentity& identity);

// The host program's name: its executable's file name without folder and extension.
juce::String HostProgramName();

}  // namespace cantelo
