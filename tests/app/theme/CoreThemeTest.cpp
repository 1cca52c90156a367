#include "theme/Core_Theme.h"
#include "theme/SystemColorScheme.h"
#include "theme/ThemeStartup.h"
#include "theme/ThemeStyleSheets.h"

#include "app/theme/ThemeFixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>

namespace {
using Role = WorkspaceColorRole;

// Hashes computed from the built-in files by an independent script
// (MD5 of the fields in the documented order, folded to 64 bits).
constexpr quint64 classicDarkThemeHash = 0x0454df00df540440ULL;
constexpr quint64 classicLightSystemThemeHash = 0x61805900598061a0ULL;

struct BuiltInCase {
    bool dark;
    const char* name;
    int scheme;
    QRgb criticalFill;
    QRgb gcodeBackground;
    QRgb gcodeEscape;
    QRgb previewMove;
    QRgb iconQuestionNormal;
    QRgb windowActive;
};

void PrintTo(const BuiltInCase& c, std::ostream* os)
{
    *os << c.name;
}

class BuiltInThemes : public ThemeFixture, public ::testing::WithParamInterface<BuiltInCase>
{
};

const BuiltInCase builtInCases[] = {
    {true, "Classic Dark", darkColorScheme, 0xFFE74C3C, 0xFF0F0F0D, 0xFFA8A186, 0x81800000, 0xFF0984E3, 0xFF1E1E1E},
    {false, "Classic Light", lightColorScheme, 0xFFE74C3C, 0xFFECF0F1, 0xFF77879E, 0xAAFF6D6D, 0xFF170000,
     0xFFF0F0F0},
};
} // namespace

TEST_P(BuiltInThemes, ReadWithTheirColoursAtTheRoleNumbers)
{
    const BuiltInCase& c = GetParam();
    Core_Theme theme(QStringLiteral("/no/such/theme.json")); // falls back to light
    ASSERT_TRUE(theme.loadBuiltIn(c.dark));
    EXPECT_EQ(theme.name(), c.name);
    EXPECT_EQ(theme.colorScheme(), c.scheme);
    EXPECT_TRUE(theme.isReadOnly());
    EXPECT_FALSE(theme.isFlatStyle()); // the files carry "FlatMode", which is not read
    EXPECT_FALSE(theme.isApplied());
    EXPECT_EQ(theme.workspaceColor(Role(45)).rgba(), c.criticalFill);
    EXPECT_EQ(workspaceColorRoleName(Role(45)), QLatin1String("CriticalFill"));
    EXPECT_EQ(theme.workspaceColor(Role(67)).rgba(), c.gcodeBackground);
    EXPECT_EQ(workspaceColorRoleName(Role(67)), QLatin1String("GCodeSyntaxBackground"));
    EXPECT_EQ(theme.workspaceColor(Role(87)).rgba(), c.gcodeEscape);
    EXPECT_EQ(workspaceColorRoleName(Role(87)), QLatin1String("GCodeSyntaxESC"));
    EXPECT_EQ(theme.workspaceColor(Role::PreviewMove).rgba(), c.previewMove);
    EXPECT_EQ(theme.iconTheme().color(IconColorQuestion, QIcon::Normal).rgba(), c.iconQuestionNormal);
    EXPECT_EQ(theme.paletteColor(QPalette::Window, QPalette::Active).rgba(), c.windowActive);
    EXPECT_EQ(theme.paletteColor(QPalette::PlaceholderText, QPalette::Inactive).alpha(), 0x80);
    EXPECT_EQ(theme.layerColor(31).rgba(), 0xFF0C96D9);
    EXPECT_EQ(theme.layerTextColor(31).rgba(), 0xFFFFFFFF);
    EXPECT_EQ(theme.layerTextColor(30).rgba(), 0xFF000000);
}

INSTANTIATE_TEST_SUITE_P(DarkAndLight, BuiltInThemes, ::testing::ValuesIn(builtInCases),
                         [](const auto& info) { return info.param.dark ? "Dark" : "Light"; });

using CoreTheme = ThemeFixture;

TEST_F(CoreTheme, HashCoversEveryFieldInTheDocumentedOrder)
{
    Core_Theme theme(QString::fromLatin1(Core_Theme::builtInDarkPath));
    EXPECT_FALSE(theme.isHashValid());
    EXPECT_EQ(theme.themeHash(), classicDarkThemeHash);
    EXPECT_TRUE(theme.isHashValid());
    EXPECT_EQ(theme.themeHash(), classicDarkThemeHash);

    theme.setName(QStringLiteral("Another"));
    EXPECT_FALSE(theme.isHashValid());
    EXPECT_NE(theme.themeHash(), classicDarkThemeHash);

    Core_Theme light(QString::fromLatin1(Core_Theme::builtInLightPath));
    light.setName(QStringLiteral("System"));
    EXPECT_EQ(light.themeHash(), classicLightSystemThemeHash);
}

// Takes one member out of the theme or replaces it.
struct FileCase {
    const char* name;
    std::function<void(QJsonObject&)> edit;
    bool loads;
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class ThemeFiles : public ThemeFixture, public ::testing::WithParamInterface<FileCase>
{
};

namespace {
void editWorkspace(QJsonObject& theme, const std::function<void(QJsonObject&)>& edit)
{
    QJsonObject workspace = theme.value("Workspace").toObject();
    edit(workspace);
    theme.insert("Workspace", workspace);
}

const FileCase fileCases[] = {
    {"Unchanged", [](QJsonObject&) {}, true},
    {"NoFlatStyle", [](QJsonObject& t) { t.remove("FlatStyle"); }, true},
    {"UnknownColourName",
     [](QJsonObject& t) { editWorkspace(t, [](QJsonObject& w) { w.insert("Tabs", "nocolour"); }); }, true},
    {"NoVersion", [](QJsonObject& t) { t.remove("Version"); }, false},
    {"NoColorScheme", [](QJsonObject& t) { t.remove("ColorScheme"); }, false},
    {"PaletteRoleMissing",
     [](QJsonObject& t) {
         QJsonObject palette = t.value("Palette").toObject();
         palette.remove("ToolTipText");
         t.insert("Palette", palette);
     },
     false},
    {"PaletteGroupMissing",
     [](QJsonObject& t) {
         QJsonObject palette = t.value("Palette").toObject();
         QJsonObject role = palette.value("Base").toObject();
         role.remove("Inactive");
         palette.insert("Base", role);
         t.insert("Palette", palette);
     },
     false},
    {"IconRoleMissing",
     [](QJsonObject& t) {
         QJsonObject icons = t.value("IconTheme").toObject();
         icons.remove("Success");
         t.insert("IconTheme", icons);
     },
     false},
    {"WorkspaceRoleMissing",
     [](QJsonObject& t) { editWorkspace(t, [](QJsonObject& w) { w.remove("GCodeSyntaxESC"); }); }, false},
    {"ThirtyOneLayerColours",
     [](QJsonObject& t) {
         editWorkspace(t, [](QJsonObject& w) {
             QJsonArray colours = w.value("LayerColors").toArray();
             colours.removeLast();
             w.insert("LayerColors", colours);
         });
     },
     false},
    {"NoLayerTextColours",
     [](QJsonObject& t) { editWorkspace(t, [](QJsonObject& w) { w.remove("LayerTextColors"); }); }, false},
    {"NoWorkspace", [](QJsonObject& t) { t.remove("Workspace"); }, false},
};
} // namespace

TEST_P(ThemeFiles, LoadWholeOrNotAtAll)
{
    const FileCase& c = GetParam();
    QJsonObject file = builtInJson(true);
    file.insert("Name", "Edited");
    file.insert("Description", "An edited copy");
    file.insert("ColorScheme", "light");
    c.edit(file);
    const QString path = writeTheme("edited.json", file);

    Core_Theme theme(QString::fromLatin1(Core_Theme::builtInDarkPath));
    const quint64 before = theme.themeHash();
    theme.apply();
    ASSERT_TRUE(theme.isApplied());

    EXPECT_EQ(theme.load(path), c.loads);
    if (c.loads) {
        EXPECT_EQ(theme.name(), "Edited");
        EXPECT_EQ(theme.description(), "An edited copy");
        EXPECT_EQ(theme.colorScheme(), lightColorScheme);
        EXPECT_FALSE(theme.isApplied());
        EXPECT_FALSE(theme.isHashValid());
    } else {
        // Nothing of a file that fails part-way is taken.
        EXPECT_EQ(theme.name(), "Classic Dark");
        EXPECT_EQ(theme.description(), "Classic Dark Theme for Corvane and Sorvath");
        EXPECT_EQ(theme.colorScheme(), darkColorScheme);
        EXPECT_TRUE(theme.isApplied());
        EXPECT_EQ(theme.themeHash(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, ThemeFiles, ::testing::ValuesIn(fileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTheme, FileDetails)
{
    QJsonObject file = builtInJson(false);
    file.insert("ColorScheme", "Light"); // case-sensitive: anything but "light" is dark
    file.insert("FlatStyle", true);
    QJsonObject icons = file.value("IconTheme").toObject();
    icons.insert("Warning", QJsonObject{{"Normal", "#FF102030"}});
    file.insert("IconTheme", icons);
    QJsonObject workspace = file.value("Workspace").toObject();
    workspace.insert("Tabs", "nocolour");
    file.insert("Workspace", workspace);

    Core_Theme theme(writeTheme("details.json", file));
    EXPECT_EQ(theme.colorScheme(), darkColorScheme);
    EXPECT_TRUE(theme.isFlatStyle());
    EXPECT_EQ(theme.iconTheme().color(IconColorWarning, QIcon::Normal).rgba(), 0xFF102030);
    // The modes the file leaves out keep the icon defaults.
    EXPECT_EQ(theme.iconTheme().color(IconColorWarning, QIcon::Disabled),
              IconTheme().color(IconColorWarning, QIcon::Disabled));
    EXPECT_FALSE(theme.workspaceColor(Role::Tabs).isValid());
}

TEST_F(CoreTheme, UnreadableFilesFail)
{
    Core_Theme theme(QString::fromLatin1(Core_Theme::builtInDarkPath));
    EXPECT_FALSE(theme.load(QString()));
    EXPECT_FALSE(theme.load(folder.filePath("missing.json")));
    EXPECT_FALSE(theme.load(writeTheme("broken.json", QByteArray("{ \"Version\": 1, "))));
    EXPECT_FALSE(theme.load(writeTheme("array.json", QByteArray("[1, 2, 3]"))));
    EXPECT_FALSE(theme.load(writeTheme("huge.json", QByteArray(Core_Theme::maxFileSize + 1, ' '))));
    EXPECT_EQ(theme.name(), "Classic Dark");

    // The path constructor falls back to the built-in light theme.
    Core_Theme fallback(folder.filePath("missing.json"));
    EXPECT_EQ(fallback.name(), "Classic Light");
}

TEST_F(CoreTheme, NamesKeepAllowedCharactersTrimmed)
{
    const struct {
        const char16_t* given;
        const char16_t* stored;
    } cases[] = {
        {u"..My Theme. ", u"My Theme"}, {u"System", u"System"},  {u"Grün 2", u"Grn 2"},
        {u"Blue zone", u"Blue zone"},   {u"...", u""},           {u"(a.b)-c_d", u"(a.b)-c_d"},
    };
    for (const auto& c : cases) {
        Core_Theme theme(QString::fromLatin1(Core_Theme::builtInDarkPath));
        theme.setName(QString::fromUtf16(c.given));
        EXPECT_EQ(theme.name(), QString::fromUtf16(c.stored)) << QString::fromUtf16(c.given).toStdString();
    }
    Core_Theme theme(QString::fromLatin1(Core_Theme::builtInDarkPath));
    theme.setName(QString());
    EXPECT_EQ(theme.name(), "Classic Dark");
}

TEST_F(CoreTheme, SystemSchemeComesFromThePlatformPalette)
{
    EXPECT_FALSE(systemColorSchemeDark()); // offscreen gives a light palette
    const Core_Theme dark(QString::fromLatin1(Core_Theme::builtInDarkPath));
    const Core_Theme light(QString::fromLatin1(Core_Theme::builtInLightPath));
    EXPECT_TRUE(systemColorSchemeDark(dark.palette()));
    EXPECT_FALSE(systemColorSchemeDark(light.palette()));
    // The global theme starts as the built-in theme of that scheme.
    EXPECT_EQ(appTheme().name(), "Classic Light");
}

TEST_F(CoreTheme, ApplySetsThePaletteAndPublishesTheIcons)
{
    Core_Theme theme(QString::fromLatin1(Core_Theme::builtInDarkPath));
    theme.apply();
    EXPECT_TRUE(theme.isApplied());
    EXPECT_TRUE(theme.isHashValid());
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window).rgba(), 0xFF1E1E1E);
    EXPECT_EQ(qApp->property(iconThemeHashProperty).toULongLong(), theme.iconTheme().hash());
}

using ThemeStartup = ThemeFixture;

TEST_F(ThemeStartup, UserThemeNamedInIniIsApplied)
{
    QJsonObject file = builtInJson(true);
    file.insert("Name", "Night Shift");
    const QString path = writeTheme("night.json", file);
    QFile ini(themeIniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(path.toUtf8());
    ini.close();

    applyStartupTheme();
    EXPECT_TRUE(appTheme().isApplied());
    EXPECT_EQ(appTheme().name(), "Night Shift");
    EXPECT_TRUE(startupSplashDark());
    EXPECT_EQ(appThemeStyleSheets().styleSheet("LabelError"), "QLabel { color : rgba( 231, 76, 60, 255 ); }");
}

TEST_F(ThemeStartup, IniNamingNoFileIsRemovedAndTheSystemThemeUsed)
{
    const QString cases[] = {
        folder.filePath("deleted.json"),
        writeTheme("real.json", QJsonDocument(builtInJson(true)).toJson()) + "\n", // the line feed is part of the path
    };
    for (const QString& named : cases) {
        QFile ini(themeIniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(named.toUtf8());
        ini.close();

        EXPECT_TRUE(themeFilePath().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(themeIniPath()));
    }

    applyStartupTheme();
    EXPECT_TRUE(appTheme().isApplied());
    EXPECT_EQ(appTheme().name(), "System");
    EXPECT_EQ(appTheme().colorScheme(), lightColorScheme); // offscreen is light
    EXPECT_FALSE(startupSplashDark());
}
