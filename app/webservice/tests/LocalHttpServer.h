#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace cantelo {

// A small HTTP/1.1 server on 127.0.0.1 for the web-service tests: it answers every
// request through a handler, one connection per request, and remembers what it was
// asked. Bodies can be sent whole, without a length, shorter than announced, slowly,
// generated piece by piece (large transfers without holding them), or not at all.
struct SeenRequest {
    std::string method;
    std::string target;  // path and query, as sent
    std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
    std::string Header(const std::string& name) const;  // the first of that name, any case; empty when missing
};

struct ServerReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Content-Length: the body's size unless announced is set; none when sendLength is false.
    bool sendLength = true;
    int64_t announced = -1;
    // Accept and read the request, but never answer.
    bool silent = false;
    // Send the body in pieces of this many bytes with a pause between them.
    size_t pieceBytes = 0;
    int pauseMs = 0;
    // A body of generatedBytes made by the generator (offset, buffer, size) in place of body.
    uint64_t generatedBytes = 0;
    std::function<void(uint64_t, char*, size_t)> generator;
};

class LocalHttpServer {
public:
    using Handler = std::function<ServerReply(const SeenRequest&)>;

    explicit LocalHttpServer(Handler handler);
    // On another loopback address, 127.0.0.<lastByte> (a host other than the service's).
    LocalHttpServer(Handler handler, int lastByte);
    ~LocalHttpServer();

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.<last byte>:<port>"
    std::string Address() const;
    void SetHandler(Handler handler);
    // A test that changes what a handler reads does it after one of these calls, which
    // order it after the answers already received.
    std::vector<SeenRequest> Requests() const;
    void ClearRequests();

private:
    void AcceptLoop();
    void Serve(int connection);

    int listener = -1;
    int port = 0;
    std::string host = "127.0.0.1";
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    Handler handler;
    std::vector<SeenRequest> requests;
    std::vector<int> openConnections;
    int activeWorkers = 0;
    int answered = 0;
    std::condition_variable workersDone;
    std::thread acceptor;
};

}  // namespace cantelo
