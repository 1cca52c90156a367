#pragma once

#include "app/PreferencesFixture.h"
#include "DebianTool.h"
#include "TestFonts.h"
#include "fonts/FontStandardItemModel.h"

#include "CoreGui/shapes/text/ShxFixtures.h"

#include <QFontDatabase>

#include <memory>

// A fresh program state with preferences, the registry emptied, and the
// suite's renamed copies of DejaVu Sans installed as application fonts.
class FontFixture : public PreferencesFixture
{
protected:
    static void SetUpTestSuite()
    {
        for (const char* family : {"SLF-OPF Test", "slf-opf lower", "Dingbats Test"})
            suiteFonts().push_back(std::make_unique<TestFont>(QString::fromLatin1(family)));
    }
    static void TearDownTestSuite() { suiteFonts().clear(); }

    void SetUp() override
    {
        PreferencesFixture::SetUp();
        FontStandardItemModel::instance()->setPreferences(prefs.get());
        for (const auto& font : suiteFonts())
            if (!font->error().isEmpty())
                GTEST_FAIL() << font->error().toStdString();
        clearRegistry();
    }
    void TearDown() override
    {
        clearRegistry();
        PreferencesFixture::TearDown();
    }
    static void clearRegistry()
    {
        FontRegistry::instance().clearShxFonts();
        FontRegistry::instance().clearSystemFonts();
    }

    // An SHX font of the test glyph set under that name, as the SHX loader adds it.
    void addShxFont(const QString& name)
    {
        ShxFont glyphs;
        ASSERT_TRUE(glyphs.load(shxfix::shapesFile()));
        TextFont font = TextFont::shxFont(name, glyphs);
        if (prefs->isFontHidden(font))
            font.flags |= TextFont::Hidden;
        FontRegistry::instance().addFont(font);
    }

    static TextFont named(const QString& family, quint32 flags = 0)
    {
        TextFont f;
        f.family = family;
        f.flags = flags;
        return f;
    }

    // jq's compact output of the filter over a file.
    static QByteArray jq(const QString& filter, const QString& file)
    {
        return runDebianTool(QStringLiteral("jq"), {QStringLiteral("-c"), filter, file}).output.trimmed();
    }

    static std::vector<std::unique_ptr<TestFont>>& suiteFonts()
    {
        static std::vector<std::unique_ptr<TestFont>> fonts;
        return fonts;
    }
};
