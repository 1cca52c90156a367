#pragma once

#include "app/ShapesWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "artlibrary/ArtBrowser.h"
#include "artlibrary/ArtNamePrompt.h"
#include "widgets/FileDialog.h"

#include "base/LaserEvent.h"
#include "document/ArtGraphicContent.h"
#include "document/ArtLibrary.h"
#include "shapes/RectShape.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <memory>
#include <optional>

// The main window with its art library dock shown, library files written in a
// temporary folder, and the dock's questions answered from queues: the file
// choosers (paths), the name prompt (a name, or none for Cancel). Message
// boxes are answered by a MessageBoxDriver in the case itself.
class ArtBrowserFixture : public ShapesWindowFixture
{
protected:
    void SetUp() override
    {
        ShapesWindowFixture::SetUp();
        setFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            fileRequests << request.caption;
            if (fileAnswers.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{fileAnswers.takeFirst(), 0};
        });
        setArtNamePromptRunner([this](QWidget*, const ArtNameRequest& request) -> std::optional<QString> {
            namePrompts << request;
            if (nameAnswers.isEmpty())
                return std::nullopt;
            return nameAnswers.takeFirst();
        });
        art = qobject_cast<ArtBrowser*>(windowParts(*window).artBrowserDock());
        ASSERT_NE(art, nullptr);
        // Drags offscreen carry no source: name the dock's own list.
        art->dragSource = [this](const QDropEvent&) { return dragFromList ? art->graphicList() : nullptr; };
        art->show();
        art->resize(710, 562);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        setArtNamePromptRunner({});
        ShapesWindowFixture::TearDown();
    }

    QTreeWidget& libs() const { return *art->findChild<QTreeWidget*>("twLibs"); }
    QListWidget& graphics() const { return *art->graphicList(); }
    QPushButton& button(const char* name) const { return *art->findChild<QPushButton*>(name); }

    // A rectangle of w x h mm, not in any document, for the graphics of a library.
    static std::unique_ptr<RectShape> rect(float w, float h)
    {
        auto shape = std::make_unique<RectShape>();
        shape->SetSize(Point2(w / 2, h / 2));
        shape->SetTransform(XForm(1, 0, 0, 1, w, h));
        return shape;
    }
    // A library file holding one rectangle graphic per name (k-th: 10 + 5k mm wide).
    QString writeLibrary(const QString& name, const QStringList& graphicNames)
    {
        const QString file = path(name + ".qvart");
        ArtLibrary library;
        EXPECT_TRUE(library.saveAs(file));
        for (int k = 0; k < graphicNames.size(); ++k) {
            const auto shape = rect(10.0f + 5.0f * float(k), 8.0f);
            EXPECT_TRUE(library.addGraphic({shape.get()}, graphicNames[k]));
        }
        EXPECT_TRUE(library.rewrite());
        return file;
    }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList graphicNamesIn(const QString& file)
    {
        ArtLibrary library;
        QStringList names;
        if (library.load(file))
            for (const ArtLibraryEntry& e : library.entries)
                names << e.name;
        return names;
    }
    // The preferences name the libraries and are applied, as at start-up.
    void loadFromPreferences(const QStringList& files)
    {
        prefs->ArtLibraries = files;
        sendLaserEvent(LE_ReloadPreferences);
        QCoreApplication::processEvents();
    }
    QStringList rowTexts() const
    {
        QStringList texts;
        for (int k = 0; k < libs().topLevelItemCount(); ++k)
            texts << libs().topLevelItem(k)->text(0);
        return texts;
    }
    QStringList itemTexts() const
    {
        QStringList texts;
        for (int k = 0; k < graphics().count(); ++k)
            texts << graphics().item(k)->text();
        return texts;
    }
    void clickRow(int row)
    {
        QTreeWidgetItem* item = libs().topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(libs().viewport(), Qt::LeftButton, Qt::NoModifier, libs().visualItemRect(item).center());
    }
    void clickGraphic(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QList<QListWidgetItem*> found = graphics().findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        graphics().scrollToItem(found.first());
        QTest::mouseClick(graphics().viewport(), Qt::LeftButton, modifiers,
                          graphics().visualItemRect(found.first()).center());
    }
    // Chooses the entry of the graphic list's context menu, opened at the graphic.
    void chooseFromContextMenu(const QString& graphic, const QString& entry)
    {
        clickGraphic(graphic);
        const QPoint at = graphics().visualItemRect(graphics().findItems(graphic, Qt::MatchExactly).first()).center();
        bool chosen = false;
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (action->text() == entry && action->isEnabled()) {
                    chosen = true;
                    action->trigger();
                }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, graphics().viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(graphics().viewport(), &event);
        EXPECT_TRUE(chosen) << entry.toStdString();
    }
    // The drag data of the named graphics, as the graphic list makes it.
    QMimeData* dragData(const QStringList& names) const
    {
        QModelIndexList indexes;
        for (const QString& name : names)
            indexes << graphics().model()->index(graphics().row(graphics().findItems(name, Qt::MatchExactly).first()), 0);
        return graphics().model()->mimeData(indexes);
    }
    // A drag over the widget's point, then a drop there, delivered to the dock
    // as the toolkit delivers them; the view's drag proposes Move, Ctrl Copy.
    void dragAndDrop(QWidget& over, const QPoint& at, QMimeData* data, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint pos = over.mapTo(art, at);
        const Qt::DropAction proposed = modifiers & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(art, &enter);
        QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(art, &move);
        QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
        drop.setDropAction(proposed);
        QCoreApplication::sendEvent(art, &drop);
        delete data;
    }
    QPoint rowPoint(int row) const { return libs().visualItemRect(libs().topLevelItem(row)).center(); }
    static QMimeData* urlData(const QStringList& files)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data->setUrls(urls);
        return data;
    }
    QString writeSvg(const QString& name)
    {
        const QString file = path(name + ".svg");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40mm" height="20mm" viewBox="0 0 40 20">)"
                  R"(<rect x="2" y="2" width="36" height="16" fill="none" stroke="black"/></svg>)");
        return file;
    }

    ArtBrowser* art = nullptr;
    QList<QStringList> fileAnswers; // one dialog's chosen files each
    QStringList fileRequests;
    QList<QString> nameAnswers;
    QList<ArtNameRequest> namePrompts;
    bool dragFromList = true;
};
