// A tiny HTTP server on 127.0.0.1 for tests: answers one connection per canned response,
// then stops. It gives up after a few seconds, so a test that never connects cannot hang.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bf::test {

// Plays a fixed list of HTTP answers to whoever connects, so client code can be tested against a
// real socket. The constructor binds and listens on the calling thread, then starts a thread that
// accepts one client at a time, records its request and sends the next answer. Destruction stops
// and joins that thread. The counter and the stop flag are atomic, but the recorded requests have
// no lock and must be read only once the thread has finished adding to them.
class LoopbackHttpServer {
public:
    struct Response {
        Response(int s, std::string b) : status(s), body(std::move(b)) {}
        // Bytes sent as they are (a broken answer).
        static Response Raw(std::string bytes) {
            // The status 0 is never sent as long as the bytes are not empty: Serve picks raw over
            // the built answer by that test alone.
            Response r(0, "");
            r.raw = std::move(bytes);
            return r;
        }
        int status = 200;
        std::string body;
        std::string raw;
    };

    explicit LoopbackHttpServer(std::vector<Response> responses) : m_Responses(std::move(responses)) {
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;  // an ephemeral port
        // On failure the port stays 0 and no thread starts; the destructor copes with both.
        if (m_Listen < 0 || bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_Listen, 4) != 0)
            return;
        socklen_t len = sizeof addr;
        // The kernel chose the port at bind, so it has to be asked for.
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_Port = ntohs(addr.sin_port);
        // Listening has already begun, so a client that connects before the first accept waits in
        // the backlog instead of being refused.
        m_Thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer() {
        m_Stop = true;
        // Join before closing, or the thread could still poll a closed descriptor.
        if (m_Thread.joinable()) m_Thread.join();
        if (m_Listen >= 0) close(m_Listen);
    }

    int Port() const { return m_Port; }
    std::string Url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    int Served() const { return m_Served; }
    const std::vector<std::string>& Requests() const { return m_Requests; }  // after the server stopped

    // A port on loopback where nothing listens.
    static int ClosedPort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Bound but never listened on: the kernel picks a free number, and a connection to it is
        // refused.
        bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        close(s);
        return ntohs(addr.sin_port);
    }

private:
    void Serve() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        size_t next = 0;
        while (!m_Stop && next < m_Responses.size() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_Listen, POLLIN, 0};
            // Waiting in 50 ms slices lets the loop notice the stop flag and the deadline while
            // nobody connects.
            if (poll(&p, 1, 50) <= 0) continue;
            int client = accept(m_Listen, nullptr, nullptr);
            if (client < 0) continue;
            m_Requests.push_back(ReadRequest(client));
            const Response& r = m_Responses[next++];
            std::string reply = !r.raw.empty()
                                    ? r.raw
                                    : "HTTP/1.1 " + std::to_string(r.status) + " Canned\r\nContent-Type: application/json\r\n" +
                                          "Content-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n" +
                                          r.body;
            for (size_t sent = 0; sent < reply.size();) {
                // A send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a
                // client that hung up into an error instead of a SIGPIPE that would end the test
                // program.
                ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            close(client);
            // Counted after the request is stored, so once Served() equals the number of
            // responses, no further request will be added.
            ++m_Served;
        }
    }

    // The head, and the body as long as its Content-Length says (a form post's fields).
    static std::string ReadRequest(int client) {
        std::string request;
        char buffer[1024];
        auto complete = [&] {
            const size_t head = request.find("\r\n\r\n");
            if (head == std::string::npos) return false;
            const size_t at = request.find("Content-Length: ");
            // Without the header, or with the words found only in the body, the request ends with
            // its head.
            if (at == std::string::npos || at > head) return true;
            // With the blank line at 60 and a length of 5, the request is complete at 60 + 4 + 5 =
            // 69 bytes; 16 is the length of the searched text.
            return request.size() >= head + 4 + std::stoul(request.substr(at + 16));
        };
        while (!complete() && request.size() < 65536) {
            pollfd p{client, POLLIN, 0};
            // A client that goes quiet for two seconds ends the read, and what has arrived so far
            // is recorded.
            if (poll(&p, 1, 2000) <= 0) break;
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        return request;
    }

    std::vector<Response> m_Responses;
    std::vector<std::string> m_Requests;
    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<int> m_Served{0};
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

}  // namespace bf::test
