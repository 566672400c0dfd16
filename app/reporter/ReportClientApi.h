#pragma once

#include <cstddef>
#include <cstdint>

namespace cantelo {

// The entry points of the crash-report client library, which the program does
// not link: it loads the library at run time and binds these names. Values of the
// client (breadcrumbs, events, strings, objects) are opaque 64-bit handles whose
// ownership passes to the client when they are handed over; options are an
// opaque pointer.
extern "C" {

struct ReportClientValue {
    std::uint64_t bits;
};

struct ReportClientEventId {
    std::uint8_t bytes[16];
};

using ReportClientOptions = void;

enum ReportClientLevel : int { kReportLevelWarning = 1 };

using AddBreadcrumbFunction = void (*)(ReportClientValue breadcrumb);
using CaptureEventFunction = ReportClientEventId (*)(ReportClientValue event);
using CloseFunction = int (*)();
using EventAddExceptionFunction = void (*)(ReportClientValue event, ReportClientValue exception);
using InitFunction = int (*)(ReportClientOptions* options);
using OptionsNewFunction = ReportClientOptions* (*)();
using OptionsSetPathFunction = void (*)(ReportClientOptions* options, const wchar_t* path);
using OptionsSetDebugFunction = void (*)(ReportClientOptions* options, int debug);
using OptionsSetTextFunction = void (*)(ReportClientOptions* options, const char* text);
using RemoveUserFunction = void (*)();
using SetTagFunction = void (*)(const char* key, const char* value);
using SetUserFunction = void (*)(ReportClientValue user);
using NewBreadcrumbFunction = ReportClientValue (*)(const char* type, const char* message);
using NewEventFunction = ReportClientValue (*)();
using NewExceptionFunction = ReportClientValue (*)(const char* type, const char* value);
using NewMessageEventFunction = ReportClientValue (*)(int level, const char* logger, const char* text);
using NewObjectFunction = ReportClientValue (*)();
using NewStacktraceFunction = ReportClientValue (*)(void** instructionAddresses, std::size_t length);
using NewStringFunction = ReportClientValue (*)(const char* text);
using SetByKeyFunction = int (*)(ReportClientValue object, const char* key, ReportClientValue value);
}

// The bound entry points, in the order they are looked up.
struct ReportClientFunctions {
    AddBreadcrumbFunction addBreadcrumb = nullptr;
    CaptureEventFunction captureEvent = nullptr;
    CloseFunction close = nullptr;
    EventAddExceptionFunction eventAddException = nullptr;
    InitFunction init = nullptr;
    OptionsNewFunction optionsNew = nullptr;
    OptionsSetPathFunction optionsSetDatabasePath = nullptr;
    OptionsSetDebugFunction optionsSetDebug = nullptr;
    OptionsSetTextFunction optionsSetDsn = nullptr;
    OptionsSetPathFunction optionsSetHandlerPath = nullptr;
    OptionsSetTextFunction optionsSetRelease = nullptr;
    RemoveUserFunction removeUser = nullptr;
    SetTagFunction setTag = nullptr;
    SetUserFunction setUser = nullptr;
    NewBreadcrumbFunction valueNewBreadcrumb = nullptr;
    NewEventFunction valueNewEvent = nullptr;
    NewExceptionFunction valueNewException = nullptr;
    NewMessageEventFunction valueNewMessageEvent = nullptr;
    NewObjectFunction valueNewObject = nullptr;
    NewStacktraceFunction valueNewStacktrace = nullptr;
    NewStringFunction valueNewString = nullptr;
    SetByKeyFunction valueSetByKey = nullptr;
};

inline constexpr int kReportClientEntryPointCount = 22;
// The client's names of the entry points, in the order of ReportClientFunctions.
inline constexpr const char* kReportClientEntryPoints[kReportClientEntryPointCount] = {
    "sentry_add_breadcrumb",
    "sentry_capture_event",
    "sentry_close",
    "sentry_event_add_exception",
    "sentry_init",
    "sentry_options_new",
    "sentry_options_set_database_pathw",
    "sentry_options_set_debug",
    "sentry_options_set_dsn",
    "sentry_options_set_handler_pathw",
    "sentry_options_set_release",
    "sentry_remove_user",
    "sentry_set_tag",
    "sentry_set_user",
    "sentry_value_new_breadcrumb",
    "sentry_value_new_event",
    "sentry_value_new_exception",
    "sentry_value_new_message_event",
    "sentry_value_new_object",
    "sentry_value_new_stacktrace",
    "sentry_value_new_string",
    "sentry_value_set_by_key",
};

// The client library's file in the crash-report folder, and its crash handler.
inline constexpr const char* kReportClientLibraryFile = "sentry.so";
inline constexpr const char* kReportClientHandlerFile = "crashpad_handler";

}  // namespace cantelo
