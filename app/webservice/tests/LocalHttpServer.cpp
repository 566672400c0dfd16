/*
 * Answers HTTP requests on a loopback port with what a test's handler returns, and records what
 * was asked. One thread polls the listening socket and starts a detached thread per connection,
 * which reads the request head, stores the parsed request, runs the handler in force at that
 * moment and writes its reply before closing. The recorded requests, the handler, the open
 * connections and the worker count share one mutex, which is free while a handler runs or data is
 * sent. Shutdown depends on order: accepting ends first, then open connections are shut down, then
 * the destructor waits for the worker count to reach zero.
 */
#include "app/webservice/tests/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>

namespace cantelo {

namespace {

std::string LowerCase(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char above 0x7f may have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // For blank text first is npos, and substr would throw on it.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool SendAll(int connection, const char* data, size_t size) {
    while (size > 0) {
        // send may take part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
        // turns a closed peer into an error return instead of a SIGPIPE that would end the test
        // process.
        const ssize_t sent = ::send(connection, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

const char* ReasonOf(int status) {
    switch (status) {
        case 200: return "OK";
        case 201: return "Created";
        case 304: return "Not Modified";
        case 404: return "Not Found";
        default: return "Status";
    }
}

// Reads up to the blank line after the headers; false when the peer went away.
bool ReadRequestHead(int connection, std::string& head) {
    char buffer[4096];
    // Searches all that has arrived so far, so a blank line split between two recv calls is still
    // found. Bytes after it may land in head too; ParseRequestHead cuts them off.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        head.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

SeenRequest ParseRequestHead(const std::string& head) {
    SeenRequest request;
    std::istringstream lines(head.substr(0, head.find("\r\n\r\n")));
    std::string line;
    std::getline(lines, line);
    std::istringstream first(line);
    first >> request.method >> request.target;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    return request;
}

}  // namespace

std::string SeenRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (LowerCase(key) == LowerCase(name)) return value;
    return {};
}

LocalHttpServer::LocalHttpServer(Handler h) : LocalHttpServer(std::move(h), 1) {}

LocalHttpServer::LocalHttpServer(Handler h, int lastByte) : handler(std::move(h)) {
    // Loopback only: the tests never listen on or reach another network.
    const uint32_t loopback = (127u << 24) | static_cast<uint32_t>(lastByte & 0xff);
    host = "127.0.0." + std::to_string(lastByte & 0xff);
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(loopback);
    // Port 0 lets the system pick a free port, so servers can run side by side; getsockname below
    // reads back which one it was.
    address.sin_port = 0;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 64);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    // Started last, as the loop uses the listening socket at once.
    acceptor = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    // Once the accepting thread is joined no worker can be added, so the connection list below can
    // only shrink.
    stopping = true;
    acceptor.join();
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Wakes workers blocked in recv or send. The descriptors are left for the workers to
        // close.
        for (const int connection : openConnections) ::shutdown(connection, SHUT_RDWR);
        // Waiting releases the mutex, which the workers need to sign off.
        workersDone.wait(lock, [this] { return activeWorkers == 0; });
    }
    ::close(listener);
}

std::string LocalHttpServer::Address() const {
    return "http://" + host + ":" + std::to_string(port);
}

void LocalHttpServer::SetHandler(Handler h) {
    const std::lock_guard<std::mutex> lock(mutex);
    handler = std::move(h);
}

std::vector<SeenRequest> LocalHttpServer::Requests() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

void LocalHttpServer::ClearRequests() {
    const std::lock_guard<std::mutex> lock(mutex);
    requests.clear();
}

void LocalHttpServer::AcceptLoop() {
    while (!stopping) {
        pollfd waiting{listener, POLLIN, 0};
        // The 20 ms time-out bounds how long a set stopping flag goes unnoticed.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) continue;
        // The connection is counted before its thread starts, so the destructor cannot see zero
        // workers while one is about to run.
        const std::lock_guard<std::mutex> lock(mutex);
        openConnections.push_back(connection);
        ++activeWorkers;
        std::thread([this, connection] { Serve(connection); }).detach();
    }
}

void LocalHttpServer::Serve(int connection) {
    std::string head;
    if (ReadRequestHead(connection, head)) {
        const SeenRequest request = ParseRequestHead(head);
        Handler current;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(request);
            // The copy lets the handler run without the lock: a slow one does not hold up
            // Requests(), and SetHandler affects later requests without touching this call.
            current = handler;
        }
        const ServerReply reply = current(request);
        {
            // Orders what the handler read before anything a test does after its next
            // call here (the answer reaches the test only after this).
            const std::lock_guard<std::mutex> lock(mutex);
            ++answered;
        }
        if (reply.silent) {
            // Discards what the client still sends until it closes the connection or the
            // destructor shuts it down.
            char ignored[256];
            while (!stopping && ::recv(connection, ignored, sizeof ignored, 0) > 0) {
            }
        } else {
            const uint64_t bodySize = reply.generator ? reply.generatedBytes : reply.body.size();
            // A server line first, as web servers send one: JUCE's reader of the answer's
            // header lines (over curl) takes its first line for the status line.
            std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) + "\r\n" +
                               "Server: cantelo-tests\r\n";
            for (const auto& [key, value] : reply.headers) text += key + ": " + value + "\r\n";
            // An announced length replaces the true one: 4096 announced over a 15-byte body makes
            // the client see the connection end 4081 bytes early.
            if (reply.sendLength)
                text += "Content-Length: " +
                        std::to_string(reply.announced >= 0 ? static_cast<uint64_t>(reply.announced) : bodySize) +
                        "\r\n";
            text += "Connection: close\r\n\r\n";
            bool open = SendAll(connection, text.data(), text.size());
            const size_t piece = reply.pieceBytes > 0 ? reply.pieceBytes : size_t{65536};
            std::vector<char> buffer(piece);
            // With the default piece a 150000-byte body goes out as 65536, 65536 and 18928 bytes.
            // A failed send or the server's shutdown ends the loop early.
            for (uint64_t offset = 0; open && offset < bodySize && !stopping; offset += piece) {
                const size_t size = static_cast<size_t>(std::min<uint64_t>(piece, bodySize - offset));
                if (reply.generator)
                    reply.generator(offset, buffer.data(), size);
                else
                    std::copy_n(reply.body.data() + offset, size, buffer.data());
                open = SendAll(connection, buffer.data(), size);
                if (reply.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
            }
        }
    }
    const std::lock_guard<std::mutex> lock(mutex);
    // Taken off the list before the close, under the same lock, so the destructor cannot shut down
    // a descriptor number the system has since given to something else.
    openConnections.erase(std::remove(openConnections.begin(), openConnections.end(), connection),
                          openConnections.end());
    ::shutdown(connection, SHUT_RDWR);
    ::close(connection);
    if (--activeWorkers == 0) workersDone.notify_all();
}

}  // namespace cantelo
