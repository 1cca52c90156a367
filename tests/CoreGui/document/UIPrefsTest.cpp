#include "document/UIPrefs.h"

#include "base/ProjectLoadWarnings.h"
#include "document/ProjectPreferences.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class UIPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setProjectPreferences(nullptr);
        ProjectLoadWarnings::clear();
    }
    void TearDown() override
    {
        setProjectPreferences(nullptr);
        ProjectLoadWarnings::clear();
    }

    static void setPref(const char* key, const QVariant& value)
    {
        projectPreferences().setValue(QString::fromLatin1(key), value);
    }
    static QVariant pref(const char* key) { return projectPreferences().value(QString::fromLatin1(key)); }

    static QString write(const UIPrefs& prefs)
    {
        QString out;
        QXmlStreamWriter writer(&out);
        writer.writeStartElement("UIPrefs");
        prefs.WriteXml(writer);
        writer.writeEndElement();
        return out;
    }

    // Reads "<Project><UIPrefs>body</UIPrefs><After/></Project>"; answers
    // whether the element after the block is reached.
    static bool read(UIPrefs& prefs, const QString& body)
    {
        QXmlStreamReader reader("<Project><UIPrefs>" + body + "</UIPrefs><After/></Project>");
        reader.readNextStartElement();
        reader.readNextStartElement();
        prefs.ReadXml(reader);
        return reader.readNextStartElement() && reader.name() == u"After";
    }
};

} // namespace

TEST_F(UIPrefsTest, RoundTripAndOptionalChildren)
{
    UIPrefs fresh;
    EXPECT_EQ(fresh.Optimize_ByGroup, -1); // from the preferences' defaults
    EXPECT_FLOAT_EQ(fresh.Optimize_OverlapDist, 0.025f);
    const QString plain = write(fresh);
    EXPECT_FALSE(plain.contains("Optimize_CutSelected"));
    EXPECT_FALSE(plain.contains("CutOrigin"));
    EXPECT_TRUE(plain.startsWith("<UIPrefs><Optimize_ByLayer Value=\"0\"/>"));
    EXPECT_TRUE(plain.endsWith("<Optimize_OverlapDist Value=\"0.025\"/></UIPrefs>"));

    setPref("SaveSelectionPrefsToProject", true);
    setPref("SaveJobOriginPrefsToProject", true);
    UIPrefs edited;
    edited.Optimize_ByLayer = 2;
    edited.Optimize_ByGroup = 0;
    edited.Optimize_WhichDirection = 3;
    edited.Optimize_HideBacklash = true;
    edited.Optimize_AllowReverse = false;
    edited.Optimize_OverlapDist = 1.125f;
    edited.Optimize_CutSelected = true;
    edited.CutOrigin = 1;
    edited.AlignV = 2;
    const QString full = write(edited);
    EXPECT_TRUE(full.startsWith("<UIPrefs><Optimize_CutSelected Value=\"1\"/><Optimize_UseSelectedOrigin Value=\"0\"/>"
                                "<CutOrigin Value=\"1\"/><AlignH Value=\"2\"/><AlignV Value=\"2\"/>"));

    UIPrefs back;
    ASSERT_TRUE(read(back, full.mid(9, full.size() - 19)));
    EXPECT_TRUE(back.equals(edited));
    EXPECT_EQ(pref("AlignV").toInt(), 2); // the job origin reached the preferences
    EXPECT_TRUE(ProjectLoadWarnings::lines().isEmpty());
}

TEST_F(UIPrefsTest, JobOriginFromFileNeedsPermissionAndValidCodes)
{
    const QString body = "<CutOrigin Value=\"0\"/><AlignH Value=\"7\"/><AlignV Value=\"1\"/>";
    UIPrefs kept;
    ASSERT_TRUE(read(kept, body));
    EXPECT_EQ(kept.CutOrigin, 2);
    EXPECT_EQ(kept.AlignV, 0);
    EXPECT_EQ(pref("CutOrigin").toInt(), 2);

    setPref("SaveJobOriginPrefsToProject", true);
    UIPrefs taken;
    ASSERT_TRUE(read(taken, body));
    EXPECT_EQ(taken.CutOrigin, 0);
    EXPECT_EQ(taken.AlignH, 2); // 7 is no anchor
    EXPECT_EQ(taken.AlignV, 1);
    EXPECT_EQ(pref("CutOrigin").toInt(), 0);
    EXPECT_EQ(pref("AlignH").toInt(), 2);
    EXPECT_EQ(ProjectLoadWarnings::lines(), QStringList{"Line 1 : Value out of range for 'AlignH' = '7'"});
}

TEST_F(UIPrefsTest, ValuesAsTextOddValuesAndUnknownChildren)
{
    UIPrefs prefs;
    ASSERT_TRUE(read(prefs, "<Optimize_HideBacklash Value=\"2\"/><Optimize_ByLayer>2</Optimize_ByLayer>"
                            "<Unknown Value=\"3\"><Optimize_ByGroup Value=\"2\"/></Unknown>"
                            "<Optimize_OverlapDist Value=\"nan\"/><Optimize_ReduceTravel>0</Optimize_ReduceTravel>"));
    EXPECT_TRUE(prefs.Optimize_HideBacklash);
    EXPECT_EQ(prefs.Optimize_ByLayer, 2);
    EXPECT_EQ(prefs.Optimize_ByGroup, -1); // nested in an unknown child: skipped with it
    EXPECT_FLOAT_EQ(prefs.Optimize_OverlapDist, 0.025f);
    EXPECT_FALSE(prefs.Optimize_ReduceTravel);
    EXPECT_EQ(ProjectLoadWarnings::lines().size(), 3);
}

TEST_F(UIPrefsTest, SelectionFlagsCombineWithThePreference)
{
    UIPrefs a;
    EXPECT_FALSE(a.cutSelected());
    setPref("Optimize_CutSelected", true);
    EXPECT_TRUE(a.cutSelected());
    const UIPrefs copy(a);
    EXPECT_TRUE(copy.Optimize_CutSelected);
    EXPECT_FALSE(a.equals(a)); // other's effective flag is true, the stored one false
    EXPECT_TRUE(copy.equals(a));

    UIPrefs b = copy;
    b.Optimize_OverlapDist = std::nanf("");
    EXPECT_FALSE(b.equals(b));

    a.setAlignH(1);
    EXPECT_EQ(a.alignH(), 1);
    EXPECT_EQ(pref("AlignH").toInt(), 1);
}
