#include "HttpEchoServer.h"
#include "laser/transport/RequestUrl.h"

#include <gtest/gtest.h>

namespace {
const QByteArray base = "http://10.0.0.5";

// Splits a received query into its items, decoding each part on its own.
QMap<QByteArray, QByteArray> decodeQuery(const QByteArray& target)
{
    QMap<QByteArray, QByteArray> items;
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return items;
    for (const QByteArray& item : target.mid(mark + 1).split('&')) {
        const qsizetype eq = item.indexOf('=');
        items.insert(QByteArray::fromPercentEncoding(item.left(eq)), QByteArray::fromPercentEncoding(item.mid(eq + 1)));
    }
    return items;
}
} // namespace

TEST(RequestUrl, PathAndQueryLayout)
{
    struct Case {
        QByteArray path;
        QMap<QByteArray, QByteArray> items;
        QByteArray expected;
    };
    const Case cases[] = {
        {"delete-uploads", {}, "http://10.0.0.5/delete-uploads"},
        {"upload", {{"file", "a.gc"}}, "http://10.0.0.5/upload?file=a.gc"},
        // Key order, never insertion order: byte order, upper case first, prefix first.
        {"x", {{"b", "2"}, {"a", "1"}}, "http://10.0.0.5/x?a=1&b=2"},
        {"x", {{"ab", "3"}, {"a", "2"}, {"B", "1"}}, "http://10.0.0.5/x?B=1&a=2&ab=3"},
        {"x?old=1", {}, "http://10.0.0.5/x?old=1"},
        {"x?old=1", {{"new", "2"}}, "http://10.0.0.5/x?new=2"},
        {"http://10.0.0.5/status", {}, "http://10.0.0.5/status"},
        {"x", {{"k", ""}}, "http://10.0.0.5/x?k="},
        {"x", {{"f", "a b+c"}}, "http://10.0.0.5/x?f=a%20b%2Bc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(requestUrlWithQuery(base, c.path, c.items).toEncoded(), c.expected) << c.path.constData();
    EXPECT_EQ(requestUrlForPath(base, "delete-uploads").toEncoded(), "http://10.0.0.5/delete-uploads");
}

TEST(RequestUrl, CallersMapIsUntouched)
{
    QMap<QByteArray, QByteArray> items{{"b", "2"}, {"a", "1"}};
    const auto before = items;
    requestUrlWithQuery(base, "x", items);
    EXPECT_EQ(items, before);
}

TEST(RequestUrl, AwkwardItemsArriveExactly)
{
    HttpEchoServer server;
    ASSERT_NE(server.port(), 0);
    const QMap<QByteArray, QByteArray> items{
        {"file", "my job+1 & 2=3 #4 %41 100%.gc"},
        {"a&b=c", "x+y"},
        {"name", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac"},
        {"empty", ""},
        {"slash/q?", "/path?q=1"},
    };
    const QByteArray target = httpGet(requestUrlWithQuery(server.baseAddress(), "upload", items));
    ASSERT_TRUE(target.startsWith("/upload?")) << target.constData();
    EXPECT_EQ(decodeQuery(target), items) << target.constData();
    EXPECT_FALSE(target.contains(' '));
    EXPECT_FALSE(target.contains('+')); // a server would read it as a blank
}
