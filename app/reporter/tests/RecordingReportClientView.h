#pragma once

#include <juce_core/juce_core.h>

#include "app/reporter/ReportClientApi.h"
#include "platform/DynamicLibrary.h"

namespace cantelo {

// A test's own view of a recording stand-in for the crash-report client library, the
// one in the reporter folder of the given install folder: the calls the program made
// to it, one line each, cleared when the view is made.
class RecordingReportClientView {
public:
    explicit RecordingReportClientView(const juce::File& install) {
        library.Load(
            install.getChildFile("reporter").getChildFile(kReportClientLibraryFile).getFullPathName().toStdString());
        calls = library.FindFunction<const char* (*)()>("recording_calls");
        reset = library.FindFunction<void (*)()>("recording_reset");
        hold = library.FindFunction<void (*)(int)>("recording_hold_init");
        if (reset != nullptr) reset();
    }
    ~RecordingReportClientView() {
        if (hold != nullptr) hold(0);
    }
    RecordingReportClientView(const RecordingReportClientView&) = delete;
    RecordingReportClientView& operator=(const RecordingReportClientView&) = delete;

    bool Ready() const { return calls != nullptr && reset != nullptr && hold != nullptr; }
    int Count(const juce::String& prefix) const {
        int count = 0;
        for (const juce::String& line : Lines())
            if (line.startsWith(prefix)) ++count;
        return count;
    }
    juce::StringArray Lines() const {
        juce::StringArray lines = juce::StringArray::fromLines(juce::String::fromUTF8(calls()));
        lines.removeEmptyStrings();
        return lines;
    }
    void HoldInit(bool on) { hold(on ? 1 : 0); }
    void Clear() { reset(); }

private:
    cantelo::platform::DynamicLibrary library;
    const char* (*calls)() = nullptr;
    void (*reset)() = nullptr;
    void (*hold)(int) = nullptr;
};

}  // namespace cantelo
