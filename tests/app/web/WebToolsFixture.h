#pragma once

#include "web/Core_WebToolsLoader.h"
#include "web/WebToolWindow.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

// A tool window that keeps its notice digest in a store shared by every
// window of a test, as the real window keeps it with the preferences.
class FakeWebToolWindow : public QWidget, public WebToolWindow
{
public:
    FakeWebToolWindow(const WebToolInfo& tool, QWidget* parent, QMap<QString, QByteArray>& store)
        : QWidget(parent, Qt::Window), info(tool), savedHashes(store)
    {
    }
    QWidget* widget() override { return this; }
    QByteArray disclosureHash() const override { return savedHashes.value(info.name); }
    void setDisclosureHash(const QByteArray& hash) override { savedHashes.insert(info.name, hash); }
    void activate() override
    {
        ++activations;
        show();
    }

    WebToolInfo info;
    int activations = 0;

private:
    QMap<QString, QByteArray>& savedHashes;
};

// A loader over a temporary settings folder with a real menu and fake tool windows.
class WebToolsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        loader = std::make_unique<Core_WebToolsLoader>("http://127.0.0.1:1/none.json", folder.path());
        loader->setMenu(&menu);
        loader->setWindowFactory(
            [this](const WebToolInfo& tool, QWidget* parent) {
                ++windowsMade;
                return new FakeWebToolWindow(tool, parent, savedHashes);
            },
            &mainWindow);
    }

    void writeList(const QByteArray& content, const QString& name = "webtools.json")
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray readList() const
    {
        QFile file(folder.filePath("webtools.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Titles of the menu's entries, submenus as "title>" followed by theirs.
    QStringList menuLayout() const
    {
        QStringList layout;
        for (QAction* action : menu.actions()) {
            if (action->menu()) {
                layout.append(action->menu()->title() + ">");
                for (QAction* inner : action->menu()->actions())
                    layout.append(" " + inner->text());
            } else {
                layout.append(action->text());
            }
        }
        return layout;
    }
    static QString pngBase64(int side, bool noise = false)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::red);
        quint32 state = 12345;
        for (int y = 0; noise && y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                state = state * 1664525u + 1013904223u;
                image.setPixel(x, y, state);
            }
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QString::fromLatin1(png.toBase64());
    }

    QTemporaryDir folder;
    QWidget mainWindow;
    QMenu menu{"Web Tools"};
    QMap<QString, QByteArray> savedHashes;
    int windowsMade = 0;
    std::unique_ptr<Core_WebToolsLoader> loader;
};
