#include "shell/EnvironmentSettings.h"
#include "theme/SettingsFolder.h"

#include "ScopedVariable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace {
QString standardFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

QJsonObject readJsonObject(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}
} // namespace

TEST(SettingsFolder, ChosenFromCommandLineEnvironmentOrStandardLocation)
{
    const QString cwd = QDir::currentPath();
    struct Case {
        const char* name;
        QStringList arguments;
        std::optional<QByteArray> environment;
        QString expected;
    };
    const QList<Case> cases = {
        {"option without a value is ignored", {"prog", "--prefsdir"}, std::nullopt, standardFolder()},
        {"option without a value falls back to the variable", {"prog", "--prefsdir"}, "/env/folder", "/env/folder"},
        {"first of two options wins", {"prog", "--prefsdir", "/first", "--prefsdir", "/second"}, "/env", "/first"},
        {"relative folder is made absolute", {"prog", "--prefsdir", "rel/./prefs/"}, std::nullopt,
         cwd + "/rel/prefs"},
        {"variable is cleaned", {"prog"}, "/env/../other//prefs/.", "/other/prefs"},
        {"option anywhere", {"prog", "file.qvpj2", "--prefsdir", "/anywhere"}, std::nullopt, "/anywhere"},
        {"neither", {"prog", "-d"}, std::nullopt, standardFolder()},
    };
    for (const Case& c : cases) {
        const ScopedVariable variable("QV_SETTINGSFOLDER", c.environment);
        EXPECT_EQ(settingsFolderPath(true, c.arguments), c.expected) << c.name;
    }

    const ScopedVariable none("QV_SETTINGSFOLDER", std::nullopt);
    EXPECT_TRUE(settingsFolderOverride({"prog", "--prefsdir"}).isEmpty());
    EXPECT_EQ(settingsFolderOverride({"prog", "--prefsdir", "rel"}), "rel");
}

TEST(EnvironmentSettings, EnvJsonIsReadAndWrittenByTheKnownVariablesOnly)
{
    const QMap<QString, QString> defaults{{"QT_ENABLE_HIGHDPI_SCALING", "0"},
                                          {"QT_SCALE_FACTOR_ROUNDING_POLICY", "Passthrough"},
                                          {"QT_AUTO_SCREEN_SCALE_FACTOR", "0"},
                                          {"QT_SCREEN_SCALE_FACTORS", "1"}};
    auto with = [&](const QString& name, const QString& value) {
        QMap<QString, QString> values = defaults;
        values[name] = value;
        return values;
    };
    struct Case {
        const char* name;
        std::optional<QByteArray> content; // none: no file
        QMap<QString, QString> expected;
    };
    const QList<Case> cases = {
        {"missing file gets the defaults", std::nullopt, defaults},
        {"malformed file reads as the defaults", "{ not json", defaults},
        {"number member reads empty", R"({"QT_SCALE_FACTOR_ROUNDING_POLICY": 2})",
         with("QT_SCALE_FACTOR_ROUNDING_POLICY", "")},
        {"unknown member is ignored", R"({"LD_PRELOAD": "/tmp/x.so", "QT_SCREEN_SCALE_FACTORS": "2"})",
         with("QT_SCREEN_SCALE_FACTORS", "2")},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath("env.json");
        if (c.content)
            writeFile(path, *c.content);

        EnvironmentSettings settings(folder.path());
        EXPECT_EQ(settings.values, c.expected) << c.name;
        ASSERT_TRUE(settings.save()) << c.name;

        QJsonObject expectedFile;
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            expectedFile.insert(it.key(), it.value());
        EXPECT_EQ(readJsonObject(path), expectedFile) << c.name;
    }
}

TEST(EnvironmentSettings, SwitchesAndApplyKeepTheUsersOwnVariables)
{
    QTemporaryDir folder;
    EnvironmentSettings settings(folder.path());
    settings.setHighDpiScaling(true);
    settings.setRoundScaleFactor(true);
    EXPECT_TRUE(settings.highDpiScaling());
    EXPECT_TRUE(settings.roundScaleFactor());
    settings.setHighDpiScaling(false);
    EXPECT_FALSE(settings.highDpiScaling());
    EXPECT_EQ(settings.values.value("QT_AUTO_SCREEN_SCALE_FACTOR"), "0");
    EXPECT_EQ(settings.values.value("QT_SCREEN_SCALE_FACTORS"), "1");

    const ScopedVariable userSet("QT_SCREEN_SCALE_FACTORS", QByteArray("1.5"));
    const ScopedVariable unset("QT_SCALE_FACTOR_ROUNDING_POLICY", std::nullopt);
    const ScopedVariable highDpi("QT_ENABLE_HIGHDPI_SCALING", std::nullopt);
    const ScopedVariable autoScale("QT_AUTO_SCREEN_SCALE_FACTOR", std::nullopt);
    settings.apply();
    EXPECT_EQ(qgetenv("QT_SCREEN_SCALE_FACTORS"), "1.5");
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR_ROUNDING_POLICY"), "Round");
    EXPECT_EQ(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), "0");
}
