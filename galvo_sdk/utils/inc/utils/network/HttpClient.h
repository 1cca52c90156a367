#pragma once

#include "utils/debug/SdkError.h"

#include <cstdint>
#include <string>

namespace utils {

// One HTTP/1.1 request at a time to a fixed host and port, each on a connection of its own,
// and the body of the response whatever its status. A failure (no such host, a refused
// connection, a broken transfer, a malformed answer) is the result Unspecified (1) and one line
// "Error: ..." on standard error; the response is then left as it was. No time limit is set.
class HttpClient {
public:
    HttpClient(std::string host, uint16_t port, bool keepAlive);
    HttpClient(const HttpClient&) = default;
    HttpClient& operator=(const HttpClient&) = default;
    virtual ~HttpClient() = default;

    SdkError get(const std::string& target, std::string& response);
    SdkError post(const std::string& target, const std::string& body, std::string& response);

    // Letters, digits and "-._~" as they are, a blank as "+", every other byte as "%xx".
    static std::string urlEncode(const std::string& text);

private:
    SdkError exchange(bool isPost, const std::string& target, const std::string& body, std::string& response);

    std::string host_;
    std::string port_;
    bool keepAlive_;
};

} // namespace utils
