#pragma once

#include "GlobalStateFixture.h"
#include "app/theme/ScopedAppearance.h"
#include "theme/Core_Theme.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QTemporaryDir>

// A fresh global state with its settings folder in a temporary folder. The
// application's look is put back afterwards (ScopedAppearance), since applying
// a theme changes it for every later case in the process.
class ThemeFixture : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        appStartupRecord().settingsFolderCache = folder.path();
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

    const ScopedAppearance appearance;
    QTemporaryDir folder;
};
