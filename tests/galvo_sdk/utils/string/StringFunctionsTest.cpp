#include "utils/string/CaseConversion.h"
#include "utils/string/Format.h"
#include "utils/string/PathSplit.h"
#include "utils/string/PatternMatch.h"
#include "utils/string/Search.h"
#include "utils/string/Utf8Letter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(KitStrings, FormatAndHexDumps)
{
    EXPECT_EQ(utils::format("%s-%d", "ab", 7), "ab-7");
    EXPECT_EQ(utils::format("%s", ""), "");
    EXPECT_EQ(utils::format(L"%ls-%d", L"\u00e9", 7), L"\u00e9-7");
    int written = -1;
    EXPECT_EQ(utils::format("%d%n", 1, &written), "") << "the write-back conversion is refused";
    EXPECT_EQ(written, -1);

    const unsigned char bytes[] = {0x0A, 0xFF, 0x10};
    EXPECT_EQ(utils::dumpToHexString(bytes, 3, ':'), "0A:FF:10");
    EXPECT_EQ(utils::dumpToHexString(nullptr, 3, ':'), "");
    EXPECT_EQ(utils::dumpToHexString(bytes, 0, ':'), "");
    const struct {
        const char* text;
        std::vector<char> bytes;
    } parsed[] = {
        {"0A:ff:10", {0x0A, char(0xFF), 0x10}},
        {"ABC", {char(0xAB)}},
        {"A:BC", {char(0xBC)}},
        {"", {}},
    };
    for (const auto& c : parsed)
        EXPECT_EQ(utils::dumpFromHexString(c.text, std::strlen(c.text)), c.bytes) << c.text;
}

TEST(KitStrings, CaseConversionGoesBothWays)
{
    EXPECT_EQ(utils::toUpper(std::string("abc")), "ABC");
    EXPECT_EQ(utils::toLower(std::string("AbC")), "abc");
    EXPECT_EQ(utils::toUpper(std::wstring(L"abc")), L"ABC");
    std::string text = "MiXed";
    EXPECT_EQ(&utils::toUpper(text), &text);
    EXPECT_EQ(text, "MIXED");
    std::wstring wide = L"MiXed";
    EXPECT_EQ(utils::toLower(wide), L"mixed");
    EXPECT_EQ(wide, L"mixed");
}

TEST(KitStrings, SearchingCountingAndAffixes)
{
    const std::string text = "aaaa";
    EXPECT_EQ(utils::count(text.data(), text.size(), "aa", 2), 2u);
    EXPECT_EQ(utils::count(text.data(), text.size(), 'a'), 4u);
    EXPECT_EQ(utils::count(L"abcabc", 6, L"bc", 2), 2u);
    EXPECT_EQ(utils::count(nullptr, 4, "aa", 2), 0u);
    EXPECT_EQ(utils::find(text.data(), text.size(), "", 0), nullptr);
    const char* hay = "hello world";
    EXPECT_EQ(utils::find(hay, 11, "wor", 3), hay + 6);
    EXPECT_EQ(utils::find(hay, 11, "xyz", 3), nullptr);
    const wchar_t* wideHay = L"hello world";
    EXPECT_EQ(utils::find(wideHay, 11, L"o w", 3), wideHay + 4);

    EXPECT_FALSE(utils::startWith("Hello", 5, "he", 2, true));
    EXPECT_TRUE(utils::startWith("Hello", 5, "he", 2, false));
    EXPECT_TRUE(utils::endWith("a.TXT", 5, ".txt", 4, false));
    EXPECT_FALSE(utils::endWith("a.TXT", 5, ".txt", 4, true));
    EXPECT_FALSE(utils::endWith("txt", 3, ".txt", 4, false));
    EXPECT_TRUE(utils::startWith(L"Hello", 5, L"HE", 2, false));
}

TEST(KitStrings, WildcardPatterns)
{
    const struct {
        const char* pattern;
        const char* text;
        bool ignoreCase;
        bool matches;
    } cases[] = {
        {"a*", "a", false, true},      {"a*", "abc", false, true},   {"*", "x", false, true},
        {"*", "", false, false},       {"", "", false, true},        {"", "x", false, false},
        {"[a-c]x", "bx", false, true}, {"[a-c]x", "Bx", true, true}, {"[a-c]x", "Bx", false, false},
        {"[^0-9]", "5", false, false}, {"[^0-9]", "x", false, true}, {"\\*", "*", false, true},
        {"\\*", "x", false, false},    {"[z-a]", "m", false, true},  {"a?c", "abc", false, true},
        {"a*c", "abxc", false, true},  {"a*c", "abx", false, false}, {"ab", "abc", false, false},
        {"abc", "ab", false, false},   {"a**", "a", false, true},    {"[\\]]", "]", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utils::stringPatternMatch(c.pattern, std::strlen(c.pattern), c.text, std::strlen(c.text), c.ignoreCase),
                  c.matches)
            << c.pattern << " ~ " << c.text;
    }
    EXPECT_TRUE(utils::stringPatternMatch(L"*.TXT", 5, L"a.txt", 5, true));
}

TEST(KitStrings, PathSplitting)
{
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"C:\\dir\\sub\\", "C:\\dir\\", "sub"},
        {"C:\\dir\\file.txt", "C:\\dir\\", "file.txt"},
        {"C:/a/b.txt", "C:/a/", "b.txt"},
        {"b.txt", "", "b.txt"},
        {"b.txt//", "", "b.txt"},
        {"", "", ""},
        {"\\/\\", "\\", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utils::extractFolderFromPath(c.path), c.folder) << c.path;
        EXPECT_EQ(utils::extractFilenameFromPath(c.path), c.name) << c.path;
        char inPlace[64];
        std::strcpy(inPlace, c.path);
        const std::string expectedInPlace = std::string(c.path).find_first_not_of("\\/") == std::string::npos
                                                ? c.path
                                                : c.folder;
        EXPECT_EQ(std::string(utils::extractFolderFromPath(inPlace)), expectedInPlace) << c.path;
    }
    EXPECT_EQ(utils::extractFolderFromPath(L"C:\\dir\\file.txt"), L"C:\\dir\\");
    EXPECT_EQ(utils::extractFilenameFromPath("C:\\dir\\file.txt", 6), "dir") << "the length bounds the path";
}

TEST(KitStrings, Utf8LettersOneAfterAnother)
{
    // "aé€😀" then a stray continuation byte, an invalid byte and a lead cut short at the end.
    const char text[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80\xFF\xE2\x82";
    const size_t length = sizeof text - 1;
    std::vector<uint64_t> letters;
    std::vector<size_t> ends;
    for (size_t position = 0; position < length; ++position) {
        const uint64_t letter = utils::getUTF8Letter(text, length, position);
        if (letter == 0)
            break;
        letters.push_back(letter);
        ends.push_back(position);
    }
    EXPECT_EQ(letters, (std::vector<uint64_t>{0x61, 0xC3A9, 0xE282AC, 0xF09F9880, 0xFF, 0xE282}));
    EXPECT_EQ(ends, (std::vector<size_t>{0, 2, 5, 9, 11, 13}));

    size_t position = 10; // the stray byte alone at the end of a text
    EXPECT_EQ(utils::getUTF8Letter(text, 11, position), 0u);
    EXPECT_EQ(position, 10u) << "unchanged when no letter follows";
    position = 0;
    EXPECT_EQ(utils::getUTF8Letter(nullptr, 4, position), 0u);
}
