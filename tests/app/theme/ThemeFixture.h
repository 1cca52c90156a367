#pragma once

#include "GlobalStateFixture.h"
#include "theme/Core_Theme.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QTemporaryDir>

// A fresh global state with its settings folder in a temporary folder. The
// application palette and the desktop icon theme are put back afterwards,
// since applying a theme changes them for every later test.
class ThemeFixture : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        appStartupRecord().settingsFolderCache = folder.path();
        savedPalette = QApplication::palette();
        savedIconTheme = QIcon::themeName();
        savedFallbackIconTheme = QIcon::fallbackThemeName();
    }
    void TearDown() override
    {
        QApplication::setPalette(savedPalette);
        QIcon::setThemeName(savedIconTheme);
        QIcon::setFallbackThemeName(savedFallbackIconTheme);
        GlobalStateFixture::TearDown();
    }

    static QJsonObject builtInJson(bool dark)
    {
        QFile file(QString::fromLatin1(dark ? Core_Theme::builtInDarkPath : Core_Theme::builtInLightPath));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // Writes a theme file into the temporary folder and returns its path.
    QString writeTheme(const QString& fileName, const QByteArray& content)
    {
        const QString path = folder.filePath(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    QString writeTheme(const QString& fileName, const QJsonObject& theme)
    {
        return writeTheme(fileName, QJsonDocument(theme).toJson());
    }

    QTemporaryDir folder;
    QPalette savedPalette;
    QString savedIconTheme;
    QString savedFallbackIconTheme;
};
