#pragma once

// A small HTTP server on 127.0.0.1 for the kit's tests, on POSIX sockets: it serves one
// connection at a time on its own thread, keeps each request as it arrived (head and body)
// and answers every one with the same response text, then closes the connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kittest {

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::string response) : response_(std::move(response))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0)
            return;
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        if (thread_.joinable())
            thread_.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return port_; }
    std::vector<std::string> requests() const
    {
        std::lock_guard guard(lock_);
        return requests_;
    }

    // A port on 127.0.0.1 where nothing listens (bound for a moment and let go).
    static uint16_t closedPort()
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        return ntohs(address.sin_port);
    }

private:
    static sockaddr_in loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void serve()
    {
        for (int connection; (connection = ::accept(listener_, nullptr, nullptr)) >= 0;) {
            const std::string request = readRequest(connection);
            {
                std::lock_guard guard(lock_);
                requests_.push_back(request);
            }
            for (size_t sent = 0; sent < response_.size();) {
                const ssize_t wrote = ::send(connection, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0)
                    break;
                sent += static_cast<size_t>(wrote);
            }
            ::close(connection);
        }
    }

    // The head up to its blank line and as many body bytes as its Content-Length says.
    static std::string readRequest(int connection)
    {
        std::string request;
        char buffer[4096];
        size_t wanted = std::string::npos;
        while (request.size() < wanted) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
            const size_t headEnd = request.find("\r\n\r\n");
            if (wanted == std::string::npos && headEnd != std::string::npos) {
                const size_t field = request.find("Content-Length: ");
                const size_t body = field < headEnd ? std::strtoul(request.c_str() + field + 16, nullptr, 10) : 0;
                wanted = headEnd + 4 + body;
            }
        }
        return request;
    }

    std::string response_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
};

} // namespace kittest
