#include "support/CapturingLogSvc.h"
#include "support/TempFolder.h"
#include "utils/filesystem/Path.h"
#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

using utils::JsonArray;
using utils::JsonLoad;
using utils::JsonObject;
using utils::JsonSave;

namespace {

JsonObject parsed(const std::string& text)
{
    JsonObject object(JsonLoad::instance);
    EXPECT_EQ(object.parser(text), SdkError::Success) << text;
    return object;
}

std::string nested(int levels)
{
    // The outermost object, then arrays and objects in turn.
    std::string open = "{\"a\":", close = "}";
    for (int level = 2; level <= levels; ++level) {
        open += level % 2 ? "{\"a\":" : "[";
        close = (level % 2 ? "}" : "]") + close;
    }
    return open + "1" + close;
}

} // namespace

TEST(KitJsonObject, OrderFollowsSetAndErase)
{
    JsonObject object(JsonSave::instance);
    object.set("first", 1);
    object.set("second", 2);
    object.set("third", 3);
    object.set("first", 10);
    EXPECT_EQ(object.keys(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(object.stringfy(), R"({"first":10,"second":2,"third":3})");
    object.erase("first");
    EXPECT_EQ(object.keys(), (std::vector<std::string>{"third", "second"})) << "the last takes the removed place";
    object.erase("missing");
    EXPECT_EQ(object.keys().size(), 2u);
    object.set("", true);
    EXPECT_TRUE(object.exist(""));
    object.clear();
    EXPECT_TRUE(object.isNull());
}

TEST(KitJsonObject, ConversionsByRangeAndKind)
{
    JsonObject object = parsed(R"({"minus":-1,"two":2.0,"half":2.5,"big":300,"one":1,"text":"5","t":true,
                                    "huge":18446744073709551615,"bigger":18446744073709551616})");
    struct Case {
        const char* key;
        SdkError int32, uint32, uint8, int64;
    };
    const SdkError ok = SdkError::Success, wrong = SdkError::WrongType;
    const Case table[] = {
        {"minus", ok, wrong, wrong, ok}, {"two", ok, ok, ok, ok},         {"half", wrong, wrong, wrong, wrong},
        {"big", ok, ok, wrong, ok},      {"text", wrong, wrong, wrong, wrong}, {"t", wrong, wrong, wrong, wrong},
        {"huge", wrong, wrong, wrong, wrong}, {"bigger", wrong, wrong, wrong, wrong},
        {"missing", SdkError::NotFound, SdkError::NotFound, SdkError::NotFound, SdkError::NotFound},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.key);
        int i = 77;
        unsigned u = 77;
        unsigned char b = 77;
        int64_t l = 77;
        EXPECT_EQ(object.get(c.key, i), c.int32);
        EXPECT_EQ(object.get(c.key, u), c.uint32);
        EXPECT_EQ(object.get(c.key, b), c.uint8);
        EXPECT_EQ(object.get(c.key, l), c.int64);
        if (c.int32 != ok) {
            EXPECT_EQ(i, 77) << "a failed get leaves the output";
        }
        if (c.uint8 != ok) {
            EXPECT_EQ(b, 77);
        }
    }
    uint64_t huge = 0;
    EXPECT_EQ(object.get("huge", huge), SdkError::Success);
    EXPECT_EQ(huge, std::numeric_limits<uint64_t>::max());
    double bigger = 0;
    EXPECT_EQ(object.get("bigger", bigger), SdkError::Success) << "a larger literal is a double";
    bool flag = false;
    EXPECT_EQ(object.get("one", flag), SdkError::WrongType);
    EXPECT_EQ(object.get("t", flag), SdkError::Success);
    EXPECT_TRUE(flag);

    JsonObject saved(JsonSave::instance);
    saved.set("minus", -1);
    unsigned u = 5;
    EXPECT_EQ(saved.get("minus", u), SdkError::WrongType);
    EXPECT_EQ(saved.load("minus", int64_t{0}), -1);
    saved.set("f", 0.1f);
    EXPECT_EQ(saved.load("f", 0.0f), 0.1f);
}

TEST(KitJsonObject, DefaultsAndLoad)
{
    JsonObject object = parsed(R"({"s":"abc","e":"","n":null,"w":"\u00e9"})");
    EXPECT_EQ(object.load("missing", 7), 7);
    EXPECT_EQ(object.load("s", 7), 7) << "a string is no number";
    int out = 0;
    EXPECT_EQ(object.get("missing", out, 9), SdkError::Success);
    EXPECT_EQ(out, 9);
    EXPECT_EQ(object.get("s", out, 9), SdkError::WrongType);
    EXPECT_EQ(object.load("s", "x"), "abc");
    EXPECT_EQ(object.load("n", "x"), "x");

    char c = 'k';
    EXPECT_EQ(object.get("e", c), SdkError::Success);
    EXPECT_EQ(c, 'k') << "an empty string keeps the output";
    EXPECT_EQ(object.get("e", c, 'd'), SdkError::Success);
    EXPECT_EQ(c, '\0');
    EXPECT_EQ(object.load("e", 'd'), '\0');
    EXPECT_EQ(object.load("s", 'd'), 'a');
    wchar_t w = L'x';
    EXPECT_EQ(object.get("w", w), SdkError::Success);
    EXPECT_EQ(w, L'\u00e9');

    EXPECT_TRUE(object.isNull("n"));
    EXPECT_TRUE(object.isNull("missing"));
    EXPECT_FALSE(object.isNull("s"));

    JsonObject saved(JsonSave::instance);
    saved.set("empty", "abc", 0);
    EXPECT_EQ(saved.stringfy(), R"({"empty":""})") << "length 0 stores the empty string";
    const std::wstring outside = L"a\U0001F600b";
    saved.set("wide", outside);
    EXPECT_EQ(saved.load("wide", L""), outside);
    EXPECT_EQ(saved.load("wide", ""), "a\xF0\x9F\x98\x80" "b");

    const unsigned char bytes[] = {0, 1, 2, 250};
    saved.setRaw("raw", bytes, 4);
    unsigned char back[8] = {};
    uint64_t size = sizeof back;
    EXPECT_EQ(saved.getRaw("raw", back, size), SdkError::Success);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    saved.set("bad", "AA*A");
    EXPECT_EQ(saved.getRaw("bad", back, size), SdkError::ParseError) << "never zeros as a success";
}

TEST(KitJsonObject, ChildrenReferAndMove)
{
    JsonObject parent = parsed(R"({"child":{"x":1},"number":3})");
    JsonObject out(JsonSave::instance);
    out.set("own", 1);
    EXPECT_EQ(parent.getJsonObject("missing", out), SdkError::NotFound);
    EXPECT_TRUE(out.exist("own")) << "a missing key leaves the output";
    EXPECT_EQ(parent.getJsonObject("number", out), SdkError::WrongType);
    EXPECT_EQ(out.set("x", 1), SdkError::NotFound) << "the output is empty now";
    EXPECT_EQ(parent.getJsonObject("child", out), SdkError::Success);
    out.set("y", 2);
    EXPECT_EQ(parent.stringfy(), R"({"child":{"x":1,"y":2},"number":3})");

    JsonObject record(JsonSave::instance);
    record.set("z", 1.5);
    EXPECT_EQ(parent.setJsonObject("record", std::move(record)), SdkError::Success);
    EXPECT_TRUE(record.isNull()) << "the child keeps an empty object";
    EXPECT_EQ(parent.stringfy(), R"({"child":{"x":1,"y":2},"number":3,"record":{"z":1.5E0}})");

    JsonArray list(JsonSave::instance);
    list.add(1);
    parent.setJsonArray("list", std::move(list));
    EXPECT_EQ(list.size(), 0u);
    JsonArray back(JsonLoad::instance);
    EXPECT_EQ(parent.getJsonArray("list", back), SdkError::Success);
    EXPECT_EQ(back.size(), 1u);
    EXPECT_EQ(parent.getJsonArray("number", back), SdkError::WrongType);

    JsonObject copy = parent.clone();
    parent.clear();
    EXPECT_TRUE(copy.exist("record")) << "a clone shares nothing";
}

TEST(KitJsonObject, ParsingAndItsFailures)
{
    kittest::CapturingLogSvc::Scope log;
    JsonObject object = parsed("{}");
    EXPECT_TRUE(object.isNull());
    object.set("kept", 1);
    for (const char* bad : {"", "[1]", "{\"a\":}", "{} x", "5"}) {
        EXPECT_EQ(object.parser(bad), SdkError::ParseError) << bad;
        EXPECT_TRUE(object.exist("kept")) << bad;
    }
    EXPECT_EQ(log->count("json parser failed: "), 5u);
    EXPECT_EQ(log->count("json parser failed: The document is empty."), 1u);

    EXPECT_EQ(parsed("// comment\n{\"a\":[1,2,],/* more */\"b\":1,}").stringfy(), R"({"a":[1,2],"b":1})");
    parsed(nested(64));
    EXPECT_EQ(object.parser(nested(65)), SdkError::ParseError);
    EXPECT_EQ(log->count("nesting deeper than 64 levels"), 1u);
    EXPECT_EQ(parsed("{\"s\":\"\xFF\xFE\"}").load("s", ""), "\xFF\xFE") << "invalid UTF-8 is kept";

    // Number literals by kind; a zero with a long exponent is zero.
    const JsonObject numbers = parsed(R"({"zero":0e00090,"tiny":1e-400,"neg":-9223372036854775808,
        "below":-9223372036854775809,"nan":NaN,"inf":Infinity,"minf":-Infinity,"long":0.30000000000000004441})");
    EXPECT_EQ(numbers.load("zero", 1.0), 0.0);
    EXPECT_EQ(numbers.load("tiny", 1.0), 0.0);
    EXPECT_EQ(numbers.load("neg", int64_t{0}), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(parsed("{\"x\":18446744073709551616}").load("x", uint64_t{7}), 7u) << "a double beyond the range";
    EXPECT_EQ(numbers.load("below", 0.0), -9223372036854775809.0);
    EXPECT_TRUE(std::isnan(numbers.load("nan", 0.0)));
    EXPECT_EQ(numbers.load("inf", 0.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(numbers.load("minf", 0.0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(numbers.load("long", 0.0), 0.1 + 0.2);
    EXPECT_EQ(object.parser("{\"big\":1e400}"), SdkError::ParseError);
    EXPECT_EQ(log->count("json parser failed: Number too big to be stored in double."), 1u);

    JsonObject referring(JsonLoad::instance);
    JsonObject parent = parsed(R"({"c":{"x":1}})");
    parent.getJsonObject("c", referring);
    EXPECT_EQ(referring.parser("{\"y\":2}"), SdkError::Success);
    EXPECT_EQ(parent.stringfy(), R"({"c":{"x":1}})") << "a parse detaches a referring handle";
}

TEST(KitJsonObject, TextOfValues)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case table[] = {{1.5, "1.5E0"}, {100, "1E2"}, {0.5, "5E-1"}, {0, "0E0"}, {0.1f, "1.0000000149011612E-1"},
                          {-2.25e-300, "-2.25E-300"}};
    for (const Case& c : table) {
        JsonObject object(JsonSave::instance);
        object.set("x", c.value);
        EXPECT_EQ(object.stringfy(), std::string("{\"x\":") + c.text + "}");
        EXPECT_EQ(parsed(object.stringfy()).load("x", 9.0), c.value) << "reads back";
    }
    std::mt19937_64 generator(5);
    for (int i = 0; i < 2000; ++i) {
        const uint64_t bits = generator();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        JsonObject one(JsonSave::instance);
        one.set("x", value);
        ASSERT_EQ(parsed(one.stringfy()).load("x", 0.0), value) << one.stringfy();
    }

    JsonObject object(JsonSave::instance);
    object.set("s", std::string("q\"\\\b\f\n\r\t\x01\x1f\xC3\xA9/", 13));
    object.set("n", -5);
    object.set("u", uint64_t{18446744073709551615u});
    object.setNull("z");
    EXPECT_EQ(object.stringfy(), R"({"s":"q\"\\\b\f\n\r\t\u0001\u001f)" "\xC3\xA9" R"(/","n":-5,"u":18446744073709551615,"z":null})");
}

TEST(KitJsonObject, FilesReadBackAndJqAcceptsThem)
{
    kittest::TempFolder folder;
    JsonObject object(JsonSave::instance);
    object.set("name", L"caf\u00e9");
    object.set("nan", std::nan(""));
    object.set("inf", -std::numeric_limits<double>::infinity());
    JsonArray list(JsonSave::instance);
    list.add(1.5);
    object.setJsonArray("list", std::move(list));
    const utils::path file(folder.file("doc.json"));
    ASSERT_EQ(object.writeToFile(file), SdkError::Success);
    const std::string text = folder.read("doc.json");
    EXPECT_EQ(text, object.stringfy()) << "no byte order mark, no final line feed";

    JsonObject back(JsonLoad::instance);
    ASSERT_EQ(back.readFromFile(file), SdkError::Success);
    EXPECT_TRUE(std::isnan(back.load("nan", 0.0))) << "a document holding NaN reads back";
    EXPECT_EQ(back.load("inf", 0.0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(back.load("name", L""), L"caf\u00e9");

    JsonObject kept = parsed("{\"k\":1}");
    EXPECT_EQ(kept.readFromFile(utils::path(folder.file("missing.json"))), SdkError::NotOpen);
    folder.write("empty.json", "");
    EXPECT_EQ(kept.readFromFile(utils::path(folder.file("empty.json"))), SdkError::NotOpen);
    EXPECT_TRUE(kept.exist("k"));
    folder.write("braces.json", "{}");
    EXPECT_EQ(kept.readFromFile(utils::path(folder.file("braces.json"))), SdkError::Success);
    EXPECT_EQ(kept.writeToFile(utils::path(folder.file("no/such/folder.json"))), SdkError::NotOpen);

    if (std::system("command -v jq >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "jq is not installed";
    JsonObject plain = parsed(R"({"a":[1,2.5,"x\u0001"],"b":{"c":null,"d":true}})");
    ASSERT_EQ(plain.writeToFile(utils::path(folder.file("plain.json"))), SdkError::Success);
    EXPECT_EQ(std::system(("jq -e '.b.d == true and .a[1] == 2.5' " + folder.file("plain.json") + " >/dev/null").c_str()), 0);
}
