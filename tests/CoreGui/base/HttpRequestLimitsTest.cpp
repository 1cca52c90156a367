#include "support/ArrivingReply.h"

#include "base/HttpRequestLimits.h"

#include <gtest/gtest.h>

// A body is collected as it arrives: each arrival takes what came, so a
// small reply holds little memory however high the cap.
TEST(HttpRequestLimits, ACollectedBodyHoldsWhatArrivedAndLittleMore)
{
    const struct {
        const char* name;
        QList<QByteArray> pieces;
    } cases[] = {
        {"one piece", {R"({"success":true})"}},
        {"byte by byte", {"{", "}", " ", "\n"}},
        {"an empty piece between", {"ab", "", "cd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArrivingReply reply;
        reply.head("HTTP/1.1 200 OK");
        QByteArray body;
        QByteArray expected;
        for (const QByteArray& piece : c.pieces) {
            reply.arrive(piece);
            expected += piece;
            ASSERT_TRUE(collectHttpBody(reply, body));
        }
        EXPECT_EQ(body, expected);
        EXPECT_LT(body.capacity(), 64 * 1024);
    }
}
