#include "support/LoopbackHttpServer.h"
#include "utils/network/HttpClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using utils::HttpClient;

TEST(KitHttpClient, UrlEncodingKeepsTheUnreservedBytesOnly)
{
    const struct {
        std::string text, encoded;
    } cases[] = {
        {"a b&c=d/\xC3\xA9", "a+b%26c%3dd%2f%c3%a9"},
        {"A-Z_0.9~", "A-Z_0.9~"},
        {"", ""},
        {std::string("\0\x7F+", 3), "%00%7f%2b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpClient::urlEncode(c.text), c.encoded) << c.text;
}

TEST(KitHttpClient, TheBodyComesBackWhateverTheStatus)
{
    kittest::LoopbackHttpServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nno such x");
    HttpClient client("127.0.0.1", server.port(), false);
    std::string response = "before";
    EXPECT_EQ(client.get("/missing?x=1", response), SdkError::Success);
    EXPECT_EQ(response, "no such x");
    EXPECT_EQ(client.post("/form", "a=1&b=2", response), SdkError::Success);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string head = "Host: 127.0.0.1\r\nUser-Agent: HTTP Client\r\nContent-Type: text/plain\r\n";
    EXPECT_THAT(requests[0], testing::StartsWith("GET /missing?x=1 HTTP/1.1\r\n" + head));
    EXPECT_THAT(requests[1], testing::StartsWith("POST /form HTTP/1.1\r\n" + head));
    EXPECT_THAT(requests[1], testing::HasSubstr("Content-Length: 7\r\n"));
    EXPECT_THAT(requests[1], testing::EndsWith("\r\n\r\na=1&b=2"));
    for (const auto& request : requests)
        EXPECT_THAT(request, testing::Not(testing::HasSubstr("Connection")));
}

TEST(KitHttpClient, KeepAliveIsAskedForOnlyWhenWanted)
{
    kittest::LoopbackHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    HttpClient client("127.0.0.1", server.port(), true);
    const HttpClient copy(client);
    std::string response;
    EXPECT_EQ(HttpClient(copy).get("/", response), SdkError::Success);
    EXPECT_EQ(response, "ok");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_THAT(server.requests()[0], testing::HasSubstr("\r\nConnection: keep-alive\r\n"));
}

TEST(KitHttpClient, AFailedExchangeSaysSoOnStandardErrorAndLeavesTheResponse)
{
    HttpClient client("127.0.0.1", kittest::LoopbackHttpServer::closedPort(), false);
    std::string response = "kept";
    testing::internal::CaptureStderr();
    EXPECT_EQ(client.get("/", response), SdkError::Unspecified);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(response, "kept");
    EXPECT_THAT(error, testing::StartsWith("Error: "));
    EXPECT_THAT(error, testing::EndsWith("\n"));
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

TEST(KitHttpClient, AMalformedAnswerIsAFailure)
{
    kittest::LoopbackHttpServer server("this is no HTTP\r\n\r\n");
    HttpClient client("127.0.0.1", server.port(), false);
    std::string response = "kept";
    testing::internal::CaptureStderr();
    EXPECT_EQ(client.get("/", response), SdkError::Unspecified);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::StartsWith("Error: "));
    EXPECT_EQ(response, "kept");
}
