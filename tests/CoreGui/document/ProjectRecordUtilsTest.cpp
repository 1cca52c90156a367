#include "document/ProjectRecordUtils.h"

#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(ProjectRecordUtils, VersionComparison)
{
    struct Case {
        const char* version;
        const char* reference;
        bool atLeast;
    };
    const Case cases[] = {
        {"0.9.17", "0.9.17", true},
        {"0.9.9", "0.9.17", false}, // numbers, not text
        {"0.10.0", "0.9.17", true},
        {"1.0", "0.9.17", false},   // two parts: older
        {"1.0.0.0", "0.9.17", false},
        {"x.9.20", "0.9.17", true}, // a part that is no number counts 0
        {"2.0.0", "1.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isVersionAtLeast(c.version, c.reference), c.atLeast) << c.version << " vs " << c.reference;
}

TEST(ProjectRecordUtils, FontDescriptionHasTenFields)
{
    QFont font("DejaVu Sans");
    font.setPointSize(12);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    font.setStrikeOut(true);
    const QString expected = QString("DejaVu Sans,12,-1,%1,700,1,0,1,0,0").arg(int(font.styleHint()));
    EXPECT_EQ(fontDescription(font), expected);
    EXPECT_TRUE(hasNamedFontFlag(2));
    EXPECT_FALSE(hasNamedFontFlag(5));
}

TEST(ProjectRecordUtils, ReadJsonPoint)
{
    const QJsonObject json = QJsonDocument::fromJson(
        R"({"ok": [1.5, -2], "three": [1, 2, 3], "text": ["1", 2], "scalar": 4})").object();
    QPointF p(9, 9);
    EXPECT_TRUE(readJsonPoint(json, "ok", p));
    EXPECT_EQ(p, QPointF(1.5, -2));
    for (const char* key : {"three", "text", "scalar", "missing"}) {
        QPointF q(9, 9);
        EXPECT_FALSE(readJsonPoint(json, key, q)) << key;
        EXPECT_EQ(q, QPointF(9, 9));
    }
}

TEST(ProjectRecordUtils, ImageHashSet)
{
    ImageHashSet set;
    EXPECT_FALSE(set.contains("0123456789abcdef0123456789abcdef"));
    set.insert("0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(set.contains("0123456789abcdef0123456789abcdef"));
}
