#include "executor/calib/IniFile.h"
#include "executor/calib/StringHelpers.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using executor::IniFile;

namespace {

struct Lookup {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::string expected;  // "<default>" when the key is absent
};

} // namespace

TEST(IniFile, ReadsSectionsAndEntriesAsTheyStand)
{
    const Lookup cases[] = {
        {"plain", "[CalCoefs]\nValSize=100\n", "CalCoefs", "ValSize", "100"},
        {"blanks round =", "[CalCoefs]\nValSize = 100\n", "CalCoefs", "ValSize", "<default>"},
        {"blanks kept in the key", "[CalCoefs]\nValSize = 100\n", "CalCoefs", "ValSize ", " 100"},
        {"first of a repeated key", "[A]\nResolution=10\nResolution=20\n", "A", "Resolution", "10"},
        {"later section replaces", "[A]\nx=1\ny=2\n[B]\n[A]\nx=3\n", "A", "y", "<default>"},
        {"later section's entry", "[A]\nx=1\n[A]\nx=3\n", "A", "x", "3"},
        {"trailing blank keeps ]", "[CalCoefs] \nk=1\n", "CalCoefs]", "k", "1"},
        {"trailing blank, no CalCoefs", "[CalCoefs] \nk=1\n", "CalCoefs", "k", "<default>"},
        {"; comment", "[A]\n;Resolution=10\n", "A", ";Resolution", "<default>"},
        {"# is a key", "[A]\n#Resolution=10\n", "A", "#Resolution", "10"},
        {"CR LF", "[A]\r\nx=1\r\n\r\ny=2", "A", "y", "2"},
        {"CR LF value", "[A]\r\nx=1\r\n", "A", "x", "1"},
        {"no =", "[A]\nlonely\n", "A", "lonely", "lonely"},
        {"before any section", "x=1\n[A]\n", "A", "x", "<default>"},
        {"[abc", "[abc\nx=1\n", "ab", "x", "1"},
        {"lone [", "[\nx=1\n", "", "x", "1"},
        {"value keeps later =", "[A]\nx=a=b\n", "A", "x", "a=b"},
    };
    kittest::TempFolder folder;
    for (const Lookup& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini;
        ASSERT_TRUE(ini.load(folder.write("f.ini", c.text)));
        EXPECT_EQ(ini.getString(c.section, c.key, "<default>"), c.expected);
    }
    IniFile missing;
    EXPECT_TRUE(missing.load(folder.file("absent.ini")));
    EXPECT_EQ(missing.getInt("A", "x", 7), 7);
    EXPECT_EQ(missing.getFloat("A", "x", 1.5F), 1.5F);
}

TEST(IniFile, ConvertsNumberPrefixesAndMarksValuesThatDoNotConvert)
{
    kittest::TempFolder folder;
    IniFile ini;
    ini.load(folder.write("f.ini", "[A]\nf=1.5e3x\ni=12abc\nd= 0.25\nbad=abc\nhuge=99999999999\nneg=-7\n"));
    EXPECT_EQ(ini.getFloat("A", "f", 0), 1500.0F);
    EXPECT_EQ(ini.getInt("A", "i", 0), 12);
    EXPECT_EQ(ini.getDouble("A", "d", 0), 0.25);
    EXPECT_EQ(ini.getInt("A", "neg", 0), -7);
    EXPECT_FALSE(ini.hasBadNumber());
    EXPECT_EQ(ini.getFloat("A", "bad", 3), 3.0F);
    EXPECT_TRUE(ini.hasBadNumber());
    IniFile range;
    range.load(folder.write("g.ini", "[A]\nhuge=99999999999\n"));
    EXPECT_EQ(range.getInt("A", "huge", 4), 4);
    EXPECT_TRUE(range.hasBadNumber());
    // The getDouble reading is the single-precision one, widened.
    IniFile fine;
    fine.load(folder.write("h.ini", "[A]\nd=0.1\n"));
    EXPECT_EQ(fine.getDouble("A", "d", 0), static_cast<double>(0.1F));
}

TEST(IniFile, WritesBackInNameOrderThroughItsPath)
{
    kittest::TempFolder folder;
    const std::string file = folder.write("f.ini", "; a comment\n[b]\nz=1\ny=2\n[a]\nk=v\n");
    IniFile ini;
    ini.setPath(file);
    ini.load(file);
    ini.getString("absent", "key", "");
    EXPECT_TRUE(ini.setValue("b", "x", 100.0));
    EXPECT_EQ(folder.read("f.ini"), "[a]\nk=v\n[b]\nx=100.000000\ny=2\nz=1\n");
    EXPECT_TRUE(ini.setValue("c", "n", -3));
    EXPECT_EQ(folder.read("f.ini"), "[a]\nk=v\n[b]\nx=100.000000\ny=2\nz=1\n[c]\nn=-3\n");
    IniFile empty;
    EXPECT_TRUE(empty.save(folder.file("none.ini")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.ini")));
    // A folder that is not there: the save says so.
    EXPECT_FALSE(ini.save(folder.file("no/such/f.ini")));
    IniFile wide;
    wide.setPath(std::string("ignored"));
    wide.setPath(executor::narrowToWide(folder.file("w.ini")));
    EXPECT_TRUE(wide.setValue("s", "k", std::string("v")));
    EXPECT_EQ(folder.read("w.ini"), "[s]\nk=v\n");
}
