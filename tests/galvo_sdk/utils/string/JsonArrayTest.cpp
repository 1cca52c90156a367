#include "utils/string/JsonArray.h"

#include <gtest/gtest.h>

using utils::JsonArray;
using utils::JsonLoad;
using utils::JsonObject;
using utils::JsonSave;

TEST(KitJsonArray, ElementsByIndexAndKind)
{
    JsonArray array(JsonSave::instance);
    array.add(static_cast<unsigned char>(200));
    array.add(0.25f);
    array.add(true);
    array.add(1);
    array.add("abc\0def", 0);
    array.add(std::string());
    array.add(L'\u00e9');
    array.add('\0');
    EXPECT_EQ(array.size(), 8u);

    signed char small = 5;
    EXPECT_EQ(array.get(0, small), SdkError::WrongType);
    EXPECT_EQ(small, 5);
    short wide = 0;
    EXPECT_EQ(array.get(0, wide), SdkError::Success);
    EXPECT_EQ(wide, 200);
    float f = 0;
    EXPECT_EQ(array.get(1, f), SdkError::Success);
    EXPECT_EQ(f, 0.25f);
    bool b = false;
    EXPECT_EQ(array.get(2, b), SdkError::Success);
    EXPECT_TRUE(b);
    EXPECT_EQ(array.get(3, b), SdkError::WrongType);
    std::string text;
    EXPECT_EQ(array.get(4, text), SdkError::Success);
    EXPECT_EQ(text, "abc") << "length 0 runs to the NUL";
    char c = 'x';
    EXPECT_EQ(array.get(5, c), SdkError::Success);
    EXPECT_EQ(c, '\0');
    wchar_t w = 0;
    EXPECT_EQ(array.get(6, w), SdkError::Success);
    EXPECT_EQ(w, L'\u00e9');

    int untouched = 42;
    EXPECT_EQ(array.get(array.size(), untouched), SdkError::OutOfRange);
    EXPECT_EQ(untouched, 42);
    JsonObject owner(JsonSave::instance);
    owner.set("own", 1);
    EXPECT_EQ(array.getJsonObject(array.size(), owner), SdkError::OutOfRange);
    EXPECT_TRUE(owner.exist("own"));
    EXPECT_EQ(array.getJsonObject(0, owner), SdkError::WrongType);
    EXPECT_EQ(owner.set("x", 1), SdkError::NotFound) << "the output is empty";

    JsonObject record(JsonSave::instance);
    record.set("k", 1);
    EXPECT_EQ(array.addJsonObject(std::move(record)), SdkError::Success);
    EXPECT_TRUE(record.isNull());
    JsonObject last(JsonLoad::instance);
    ASSERT_EQ(array.getJsonObject(array.size() - 1, last), SdkError::Success);
    EXPECT_EQ(last.load("k", 0), 1);

    const unsigned char raw[] = {1, 2, 3};
    array.addRaw(raw, 3);
    unsigned char back[3] = {};
    uint64_t size = 3;
    EXPECT_EQ(array.getRaw(array.size() - 1, back, size), SdkError::Success);
    EXPECT_EQ(back[2], 3);

    JsonObject holder(JsonSave::instance);
    holder.setJsonArray("a", array.clone());
    EXPECT_EQ(holder.stringfy(), R"({"a":[200,2.5E-1,true,1,"abc","",")" "\xC3\xA9" R"(","\u0000",{"k":1},"AQID"]})");

    array.reserve(1);
    EXPECT_EQ(array.size(), 10u);
    array.clear();
    EXPECT_EQ(array.size(), 0u);
}
