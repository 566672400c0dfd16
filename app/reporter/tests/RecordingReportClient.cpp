// A stand-in for the crash-report client library: every entry point records its
// call as one text line, so tests can check what the reporter sent. Built once
// complete and once per left-out entry point (defining RECORDING_OMITS_<name> leaves it out).
#include <condition_variable>
#include <cstdint>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "app/reporter/ReportClientApi.h"

// C linkage keeps each name unmangled inside the namespace, so a look-up by plain text such as
// "recording_calls" finds it. Default visibility keeps it exported even in a build that hides
// symbols.
#define RECORDING_EXPORT extern "C" __attribute__((visibility("default")))

namespace cantelo {

namespace {

// Guards the recorded lines, the joined text, the hold flag and the value counter, because the
// reporter calls in from its start-up thread while a test reads from its own.
std::mutex mutex;
std::condition_variable released;
std::vector<std::string> calls;
// Owns the text behind the pointer recording_calls returns, so that pointer holds good only until
// the next recording_calls.
std::string joined;
bool holdInit = false;
// Numbers values from 1, so a test can predict them and follow one value from its creation to its
// use.
std::uint64_t nextValue = 1;
// Only its address matters: it serves as the options handle, and sentry_init compares against it
// to show that the same handle came back.
char optionsObject;

// Takes the lock itself, as NewValue does. The mutex is not recursive, so a caller must not hold
// it already.
void Record(std::string line) {
    const std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(std::move(line));
}

ReportClientValue NewValue() {
    const std::lock_guard<std::mutex> lock(mutex);
    return {nextValue++};
}

// Building a std::string from a null pointer is undefined, so null gets a visible text of its own.
std::string Text(const char* text) {
    return text != nullptr ? text : "(null)";
}

// Keeps ASCII and turns each other wide character into '?', so L"/tmp/é" is recorded as "/tmp/?".
// A test that compares paths therefore needs ASCII ones.
std::string Wide(const wchar_t* text) {
    std::string result;
    if (text == nullptr) return "(null)";
    for (; *text != 0; ++text) result += *text < 0x80 ? static_cast<char>(*text) : '?';
    return result;
}

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

}  // namespace

// The recording side, for the tests.
RECORDING_EXPORT const char* recording_calls() {
    const std::lock_guard<std::mutex> lock(mutex);
    // The text is rebuilt from all lines on each call; without clearing, earlier lines would
    // appear twice.
    joined.clear();
    for (const std::string& line : calls) joined += line + "\n";
    return joined.c_str();
}

// Starts the value numbers at 1 again but leaves a hold in place.
RECORDING_EXPORT void recording_reset() {
    const std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
    nextValue = 1;
}

// While held, sentry_init waits, so the reporter stays in its start-up.
RECORDING_EXPORT void recording_hold_init(int hold) {
    {
        // The flag changes under the lock, so sentry_init cannot check it, miss the change and
        // then sleep through the notification.
        const std::lock_guard<std::mutex> lock(mutex);
        holdInit = hold != 0;
    }
    released.notify_all();
}

#if !RECORDING_OMITS_sentry_add_breadcrumb
// In #if an undefined name counts as 0, so each entry point is built unless its RECORDING_OMITS_
// name is defined as nonzero.
RECORDING_EXPORT void sentry_add_breadcrumb(ReportClientValue breadcrumb) {
    Record("sentry_add_breadcrumb|" + Number(breadcrumb.bits));
}
#endif

#if !RECORDING_OMITS_sentry_capture_event
RECORDING_EXPORT ReportClientEventId sentry_capture_event(ReportClientValue event) {
    Record("sentry_capture_event|" + Number(event.bits));
    return ReportClientEventId{};
}
#endif

#if !RECORDING_OMITS_sentry_close
RECORDING_EXPORT int sentry_close() {
    Record("sentry_close");
    return 0;
}
#endif

#if !RECORDING_OMITS_sentry_event_add_exception
RECORDING_EXPORT void sentry_event_add_exception(ReportClientValue event, ReportClientValue exception) {
    Record("sentry_event_add_exception|" + Number(event.bits) + "|" + Number(exception.bits));
}
#endif

#if !RECORDING_OMITS_sentry_init
// Records before it waits, so the call is visible while held. Record has to return before the lock
// is taken here, or the thread would block on itself.
RECORDING_EXPORT int sentry_init(ReportClientOptions* options) {
    Record(std::string("sentry_init|") + (options == &optionsObject ? "options" : "other"));
    std::unique_lock<std::mutex> lock(mutex);
    // Waiting gives up the mutex, so other calls can still be recorded and recording_hold_init can
    // clear the flag. Without a hold it returns at once.
    released.wait(lock, [] { return !holdInit; });
    return 0;
}
#endif

#if !RECORDING_OMITS_sentry_options_new
RECORDING_EXPORT ReportClientOptions* sentry_options_new() {
    Record("sentry_options_new");
    return &optionsObject;
}
#endif

#if !RECORDING_OMITS_sentry_options_set_database_pathw
RECORDING_EXPORT void sentry_options_set_database_pathw(ReportClientOptions*, const wchar_t* path) {
    Record("sentry_options_set_database_pathw|" + Wide(path));
}
#endif

#if !RECORDING_OMITS_sentry_options_set_debug
RECORDING_EXPORT void sentry_options_set_debug(ReportClientOptions*, int debug) {
    Record("sentry_options_set_debug|" + std::to_string(debug));
}
#endif

#if !RECORDING_OMITS_sentry_options_set_dsn
RECORDING_EXPORT void sentry_options_set_dsn(ReportClientOptions*, const char* dsn) {
    Record("sentry_options_set_dsn|" + Text(dsn));
}
#endif

#if !RECORDING_OMITS_sentry_options_set_handler_pathw
RECORDING_EXPORT void sentry_options_set_handler_pathw(ReportClientOptions*, const wchar_t* path) {
    Record("sentry_options_set_handler_pathw|" + Wide(path));
}
#endif

#if !RECORDING_OMITS_sentry_options_set_release
RECORDING_EXPORT void sentry_options_set_release(ReportClientOptions*, const char* release) {
    Record("sentry_options_set_release|" + Text(release));
}
#endif

#if !RECORDING_OMITS_sentry_remove_user
RECORDING_EXPORT void sentry_remove_user() {
    Record("sentry_remove_user");
}
#endif

#if !RECORDING_OMITS_sentry_set_tag
RECORDING_EXPORT void sentry_set_tag(const char* key, const char* value) {
    Record("sentry_set_tag|" + Text(key) + "|" + Text(value));
}
#endif

#if !RECORDING_OMITS_sentry_set_user
RECORDING_EXPORT void sentry_set_user(ReportClientValue user) {
    Record("sentry_set_user|" + Number(user.bits));
}
#endif

#if !RECORDING_OMITS_sentry_value_new_breadcrumb
// Takes the number first because the line ends with it: the first value after a reset gives
// "sentry_value_new_breadcrumb|Problem|Failed to save|1".
RECORDING_EXPORT ReportClientValue sentry_value_new_breadcrumb(const char* type, const char* message) {
    const ReportClientValue value = NewValue();
    Record("sentry_value_new_breadcrumb|" + Text(type) + "|" + Text(message) + "|" + Number(value.bits));
    return value;
}
#endif

#if !RECORDING_OMITS_sentry_value_new_event
// The line carries no number, yet the event uses one up, so the numbers of later values move on by
// one.
RECORDING_EXPORT ReportClientValue sentry_value_new_event() {
    Record("sentry_value_new_event");
    return NewValue();
}
#endif

#if !RECORDING_OMITS_sentry_value_new_exception
RECORDING_EXPORT ReportClientValue sentry_value_new_exception(const char* type, const char* value) {
    Record("sentry_value_new_exception|" + Text(type) + "|" + Text(value));
    return NewValue();
}
#endif

#if !RECORDING_OMITS_sentry_value_new_message_event
RECORDING_EXPORT ReportClientValue sentry_value_new_message_event(int level, const char* logger, const char* text) {
    const ReportClientValue value = NewValue();
    Record("sentry_value_new_message_event|" + std::to_string(level) + "|" + Text(logger) + "|" + Text(text) + "|" +
           Number(value.bits));
    return value;
}
#endif

#if !RECORDING_OMITS_sentry_value_new_object
RECORDING_EXPORT ReportClientValue sentry_value_new_object() {
    const ReportClientValue value = NewValue();
    Record("sentry_value_new_object|" + Number(value.bits));
    return value;
}
#endif

#if !RECORDING_OMITS_sentry_value_new_stacktrace
// Only the length is recorded; the frame addresses are left unread.
RECORDING_EXPORT ReportClientValue sentry_value_new_stacktrace(void**, std::size_t length) {
    Record("sentry_value_new_stacktrace|" + std::to_string(length));
    return NewValue();
}
#endif

#if !RECORDING_OMITS_sentry_value_new_string
RECORDING_EXPORT ReportClientValue sentry_value_new_string(const char* text) {
    const ReportClientValue value = NewValue();
    Record("sentry_value_new_string|" + Text(text) + "|" + Number(value.bits));
    return value;
}
#endif

#if !RECORDING_OMITS_sentry_value_set_by_key
// Links two recorded values: putting string 4 into object 3 under "id" gives
// "sentry_value_set_by_key|3|id|4".
RECORDING_EXPORT int sentry_value_set_by_key(ReportClientValue object, const char* key, ReportClientValue value) {
    Record("sentry_value_set_by_key|" + Number(object.bits) + "|" + Text(key) + "|" + Number(value.bits));
    return 0;
}
#endif

}  // namespace cantelo
