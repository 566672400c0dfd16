#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace cantelo {

// One GET to the web service that ends within an overall deadline, connection and
// whole body together: when the time runs out the stream is cancelled, which ends a
// blocked connect or read at once, however slowly the server sends. Redirects are
// followed only within the address's own scheme, host and port, so that the request's
// header lines (the installation's identifier, a credential) never reach another
// host; a redirect elsewhere is left as its 3xx status. Used on one thread.
class BoundedRequest {
public:
    static constexpr int kMostRedirects = 5;

    explicit BoundedRequest(int deadlineMs);
    // Stops the watch before the stream goes.
    ~BoundedRequest();

    BoundedRequest(const BoundedRequest&) = delete;
    BoundedRequest& operator=(const BoundedRequest&) = delete;

    // Connects with these header lines; false when no connection gave a status. The
    // stream is then Stream(), even after a failure.
    bool Open(const juce::URL& address, const juce::String& headers, int connectTimeOutMs);
    juce::WebInputStream* Stream() const { return stream.get(); }
    // Ends the request now, from any thread, as if its deadline had passed.
    void Cancel();
    // Whether the deadline has passed or Cancel was called (what was read since may be
    // cut short).
    bool HasTimedOut() const;
    // The stream, no longer watched.
    std::unique_ptr<juce::WebInputStream> Release();

private:
    void Watch(juce::WebInputStream* watched);
    void WatchUntilDeadline();

    const std::chrono::steady_clock::time_point deadline;
    mutable std::mutex mutex;
    std::condition_variable wake;
    juce::WebInputStream* watchedStream = nullptr;
    bool stopping = false;
    bool timedOut = false;
    std::unique_ptr<juce::WebInputStream> stream;
    std::thread watcher;
};

}  // namespace cantelo
