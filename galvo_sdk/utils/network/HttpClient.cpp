#include "utils/network/HttpClient.h"

#include "utils/string/Format.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <iostream>

namespace asio = boost::asio;
namespace http = boost::beast::http;

namespace utils {

HttpClient::HttpClient(std::string host, uint16_t port, bool keepAlive)
    : host_(std::move(host)), port_(format("%d", port)), keepAlive_(keepAlive)
{
}

SdkError HttpClient::get(const std::string& target, std::string& response)
{
    return exchange(false, target, {}, response);
}

SdkError HttpClient::post(const std::string& target, const std::string& body, std::string& response)
{
    return exchange(true, target, body, response);
}

SdkError HttpClient::exchange(bool isPost, const std::string& target, const std::string& body, std::string& response)
{
    try {
        asio::io_context context;
        asio::ip::tcp::resolver resolver(context);
        asio::ip::tcp::socket socket(context);
        asio::connect(socket, resolver.resolve(host_, port_));

        http::request<http::string_body> request(isPost ? http::verb::post : http::verb::get, target, 11);
        request.set(http::field::host, host_);
        request.set(http::field::user_agent, "HTTP Client");
        request.set(http::field::content_type, "text/plain");
        if (isPost)
            request.body() = body;
        if (keepAlive_)
            request.set(http::field::connection, "keep-alive");
        request.prepare_payload();
        http::write(socket, request);

        boost::beast::flat_buffer buffer;
        http::response<http::string_body> answer;
        http::read(socket, buffer, answer);
        if (!keepAlive_) {
            boost::system::error_code ignored;
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
        response = std::move(answer.body());
        return SdkError::Success;
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << std::endl;
        return SdkError::Unspecified;
    }
}

std::string HttpClient::urlEncode(const std::string& text)
{
    std::string encoded;
    for (const unsigned char byte : text) {
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
                           || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (plain)
            encoded += static_cast<char>(byte);
        else if (byte == ' ')
            encoded += '+';
        else
            encoded += format("%%%02x", byte);
    }
    return encoded;
}

} // namespace utils
