#include "base/HeaderParameters.h"

#include <gtest/gtest.h>

using Params = QMap<QString, QString>;

TEST(HeaderParameters, ParsesMainValueAndParameters)
{
    struct Case { const char* text; Params expected; };
    const Case cases[] = {
        {"multipart/x-mixed-replace;boundary=frame",
         {{"", "multipart/x-mixed-replace"}, {"boundary", "frame"}}},
        {"  text/html  ", {{"", "text/html"}}},
        {"a; Boundary=\"  my frame  \"; next=2", {{"", "a"}, {"boundary", "my frame"}, {"next", "2"}}},
        {"a; x=left(comment)right; y=1", {{"", "a"}, {"x", "leftright"}, {"y", "1"}}},
        {"a; x=\"q\\\"uote\" (c); y=2", {{"", "a"}, {"x", "q\"uote"}, {"y", "2"}}},
        {"a; flag; x=1", {{"", "a"}, {"x", "1"}}},              // a word without '=' is dropped
        {"a; x=1; X=2", {{"", "a"}, {"x", "2"}}},               // later one replaces
        {"a; x=(only comment); y=3", {{"", "a"}, {"x", ""}, {"y", "3"}}},
        {"a; x=; y=4", {{"", "a"}, {"x", ""}, {"y", "4"}}},     // empty value keeps the next one
        {"a; x=\"unterminated", {{"", "a"}}},
        {"a; x=1; y=\"ends in \\", {{"", "a"}, {"x", "1"}}},   // stops at a trailing backslash
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseHeaderParameters(QString::fromUtf8(c.text)), c.expected);
    }
}
