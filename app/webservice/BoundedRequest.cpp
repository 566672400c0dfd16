/*
 * Opens a web stream under one deadline that runs from construction and spans the connection and
 * its redirects. A watcher thread sleeps until then and cancels whichever stream is registered
 * through Watch; the mutex guards that pointer and both flags.
 */
#include "app/webservice/BoundedRequest.h"

#include "app/webservice/ClientHeaders.h"
#include "app/webservice/WebAddresses.h"

namespace cantelo {

namespace {

bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

BoundedRequest::BoundedRequest(int deadlineMs)
    : deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs)),
      watcher([this] { WatchUntilDeadline(); }) {}

BoundedRequest::~BoundedRequest() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        watchedStream = nullptr;
    }
    wake.notify_all();
    watcher.join();
}

void BoundedRequest::WatchUntilDeadline() {
    std::unique_lock<std::mutex> lock(mutex);
    // False means the deadline passed without the destructor asking to stop.
    if (!wake.wait_until(lock, deadline, [this] { return stopping; })) {
        timedOut = true;
        if (watchedStream != nullptr) watchedStream->cancel();
    }
}

void BoundedRequest::Watch(juce::WebInputStream* watched) {
    const std::lock_guard<std::mutex> lock(mutex);
    watchedStream = watched;
    // The watcher acts only once, so a stream registered after the deadline is cancelled here.
    if (timedOut && watched != nullptr) watched->cancel();
}

void BoundedRequest::Cancel() {
    const std::lock_guard<std::mutex> lock(mutex);
    timedOut = true;
    if (watchedStream != nullptr) watchedStream->cancel();
}

bool BoundedRequest::HasTimedOut() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return timedOut;
}

bool BoundedRequest::Open(const juce::URL& address, const juce::String& headers, int connectTimeOutMs) {
    juce::String current = address.toString(true);
    for (int redirects = 0;; ++redirects) {
        // Deregisters the old stream before it is replaced, or the watcher could cancel a
        // destroyed one.
        Watch(nullptr);
        stream = std::make_unique<juce::WebInputStream>(juce::URL(current), false);
        stream->withExtraHeaders(headers).withConnectionTimeout(connectTimeOutMs).withNumRedirectsToFollow(0);
        Watch(stream.get());
        // A refused connection still "connects", without a status.
        if (!stream->connect(nullptr) || stream->getStatusCode() <= 0 || HasTimedOut()) return false;
        if (!IsRedirectStatus(stream->getStatusCode()) || redirects == kMostRedirects) return true;
        const juce::String next =
            RedirectTarget(current, FindResponseHeader(stream->getResponseHeaders(), "Location"));
        // A redirect to another origin is not followed, so the extra headers stay with the first
        // one; the caller gets the redirect reply itself.
        if (next.isEmpty() || OriginOf(next) != OriginOf(current)) return true;
        current = next;
    }
}

std::unique_ptr<juce::WebInputStream> BoundedRequest::Release() {
    // From here the deadline no longer cancels the stream.
    Watch(nullptr);
    return std::move(stream);
}

}  // namespace cantelo
