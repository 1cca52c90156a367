// The program's tool bars in its two built-in themes, with its icon plug-in
// on the library paths as its start puts it there: every tool bar icon read
// from a file is the plug-in's, either the desktop theme's standard icon
// (Breeze, Breeze Dark in the dark theme) or our drawing, whose black artwork
// takes the theme's Foreground (light in the dark theme, black in the light
// one) while what matches no colour role stays as drawn; every button's
// picture stands out from its ground; and pictures of the tool bars, of the
// whole window at 1600 x 900 and of its main menus opened are saved for each
// (screenshots/toolbars-dark.png, main-window-dark.png, menus-dark.png and
// the light ones beside the test program). Copies of this test program run
// it, so that the plug-in serves no other test's icons.
#include "app/road/RoadSteps.h"
#include "app/ToolBarPictures.h"

#include "ChildTestEnvironment.h"
#include "TestFiles.h"
#include "TestPaths.h"

#include "application/ProgramSeams.h"
#include "application/ProgramSession.h"
#include "mainwindow/MainWindow.h"
#include "theme/Core_Theme.h"
#include "theme/DesktopIcons.h"
#include "theme/ThemeStartup.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <iostream>
#include <QToolBar>

using namespace road;
using namespace toolbarpictures;

namespace {

const char childVariable[] = "CORVANE_THEMED_TOOLBARS_CHILD";

// What the tool bars' icons show against the files they were read from.
struct IconCheck {
    QStringList notOurs;       // icons another engine serves
    int themedPixels = 0;      // drawn in a role's reference colour
    int desktopIcons = 0;      // the desktop theme's standard icons
    QStringList wrong;         // icons with a pixel that is not as expected
};

// The file of an icon's (Normal, Off) slot, as its stream form names it,
// and the key of the engine that wrote the stream.
QString iconFile(const QIcon& icon, QString& engineKey)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << icon;
    QDataStream in(bytes);
    in >> engineKey;
    qint32 count = 0, defaultMode = 0, defaultState = 0;
    bool recolor = false;
    in >> count >> recolor >> defaultMode >> defaultState;
    for (qint32 entry = 0; entry < count && in.status() == QDataStream::Ok; ++entry) {
        qint32 mode = 0, state = 0, kind = 0;
        in >> mode >> state >> kind;
        QString file;
        QPixmap pixmap;
        if (kind == 1)
            in >> file;
        else
            in >> pixmap;
        if (mode == QIcon::Normal && state == QIcon::Off)
            return file;
    }
    return QString();
}

// The role whose reference colour (the default Normal colour) the pixel is
// drawn in, within the default tolerance; Base (white) is never recoloured.
int roleOf(QRgb pixel)
{
    const IconTheme references;
    for (int role = IconColorForeground; role < iconColorRoleCount; ++role) {
        const QColor reference = references.color(role, QIcon::Normal);
        if (std::abs(qRed(pixel) - reference.red()) <= 3 && std::abs(qGreen(pixel) - reference.green()) <= 3 &&
            std::abs(qBlue(pixel) - reference.blue()) <= 3)
            return role;
    }
    return -1;
}

// Every tool bar icon at its file's own size in the Normal mode, opaque
// pixel by pixel: what is drawn in a role's colour shows the theme's colour
// of that role, the rest is as drawn.
IconCheck checkToolBarIcons(MainWindow& window, const IconTheme& theme)
{
    IconCheck check;
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->icon().isNull() || isLayerSwatch(*action))
                continue;
            QString key;
            const QString file = iconFile(action->icon(), key);
            if (key == QLatin1String("DesktopIconEngine")) {
                // A name of the program's table, drawn as the current theme draws it.
                const QString name = action->icon().name();
                const QImage theme = QIcon::fromTheme(name).pixmap(iconSide, iconSide).toImage();
                if (!desktopIconNames().values().contains(name) ||
                    action->icon().pixmap(iconSide, iconSide).toImage() != theme)
                    check.wrong.append(action->objectName() + QLatin1Char(':') + name);
                ++check.desktopIcons;
                continue;
            }
            if (key != QLatin1String("IconThemerPlugin") || file.isEmpty()) {
                check.notOurs.append(action->objectName() + QLatin1Char(':') + key);
                continue;
            }
            const QImage drawn = QImage(file).convertToFormat(QImage::Format_ARGB32);
            const QImage shown = action->icon().pixmap(drawn.size()).toImage().convertToFormat(QImage::Format_ARGB32);
            int wrongPixels = shown.size() == drawn.size() ? 0 : 1;
            for (int y = 0; wrongPixels == 0 && y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb pixel = drawn.pixel(x, y);
                    if (qAlpha(pixel) != 255)
                        continue;
                    const int role = roleOf(pixel);
                    check.themedPixels += role >= 0 ? 1 : 0;
                    const QRgb expected = role >= 0 ? theme.color(role, QIcon::Normal).rgba() : pixel;
                    wrongPixels += shown.pixel(x, y) == expected ? 0 : 1;
                }
            if (wrongPixels > 0)
                check.wrong.append(action->objectName() + QLatin1Char(':') + file);
        }
    }
    return check;
}

// The shown tool bars, each as it is drawn, one below the other.
QImage toolBarsPicture(MainWindow& window)
{
    QList<QPixmap> bars;
    QSize size;
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;
        bars.append(bar->grab());
        size = QSize(std::max(size.width(), bars.last().width()), size.height() + bars.last().height());
    }
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(window.palette().color(QPalette::Window));
    QPainter painter(&picture);
    int y = 0;
    for (const QPixmap& bar : bars) {
        painter.drawPixmap(0, y, bar);
        y += bar.height();
    }
    return picture;
}

// The shown tool bar commands whose button, as the window draws it, shows
// too little that stands out from the button's ground (a disabled command's
// faded picture less).
QStringList faintButtons(MainWindow& window)
{
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QStringList faint;
    for (QToolBar* bar : shownToolBars(window))
        for (QAction* action : toolBarCommands(*bar)) {
            QWidget* button = bar->widgetForAction(action);
            if (!button || !button->isVisibleTo(&window) || isLayerSwatch(*action))
                continue;
            const QImage picture = shot.copy(QRect(button->mapTo(&window, QPoint(0, 0)), button->size()));
            if (inkPixels(picture, groundOf(picture), action->isEnabled() ? 90 : 30) <= iconSide)
                faint.append(action->objectName());
        }
    return faint;
}

bool saveScreenshot(const QImage& picture, const QString& name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    return QDir().mkpath(folder) && picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The window's main menus opened side by side, as a user sees their pictures.
QImage menusPicture(MainWindow& window)
{
    QList<QImage> menus;
    for (const char* name : {"menuEdit", "menuTools", "menuAlignArrange", "menuLaser_Tools", "menuWindow", "menuHelp"}) {
        auto* menu = window.findChild<QMenu*>(QLatin1String(name));
        if (!menu)
            return QImage();
        menu->popup(window.mapToGlobal(QPoint(0, 0)));
        QCoreApplication::processEvents();
        menus.append(menu->grab().toImage());
        menu->hide();
    }
    int width = 0;
    int height = 0;
    for (const QImage& menu : menus) {
        width += menu.width();
        height = std::max(height, menu.height());
    }
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    int x = 0;
    for (const QImage& menu : menus) {
        painter.drawImage(x, 0, menu);
        x += menu.width();
    }
    return picture;
}

} // namespace

// One copy of this test program per built-in theme, since the program
// applies its theme once, at start, before it builds its window.
TEST(ThemedToolBars, IconsFollowTheBuiltInThemes)
{
    for (const char* theme : {"dark", "light"}) {
        SCOPED_TRACE(theme);
        QProcessEnvironment environment = childTestEnvironment();
        environment.insert(QLatin1String(childVariable), QLatin1String(theme));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ThemedToolBarsChild.*")});
        ASSERT_TRUE(child.waitForFinished(180000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

// The program's start in the copy: the plug-in folder, the theme named in
// theme.ini applied, the fusion style, then the session and the first start.
TEST(ThemedToolBarsChild, IconsTakeTheTheme)
{
    const QString themeName = qEnvironmentVariable(childVariable);
    if (themeName.isEmpty())
        GTEST_SKIP() << "runs in a copy of the test program";
    const bool dark = themeName == QLatin1String("dark");
    FreshHome home;
    freshProcessState();
    QCoreApplication::addLibraryPath(testpaths::programPlugins());
    writeTestFile(themeIniPath(), dark ? Core_Theme::builtInDarkPath : Core_Theme::builtInLightPath);
    installProgramSeams();
    QApplication::setStyle(QStringLiteral("fusion"));
    applyStartupTheme();
    ASSERT_TRUE(appTheme().isApplied());
    auto session = std::make_unique<ProgramSession>();
    MainWindow& window = session->window();
    window.resize(1600, 1000);
    session->show();
    ModalDialogDriver steps(firstStartWithGrblMachine(QStringLiteral("Laser"), 300, 200));
    walk(steps);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The built-in themes' Foreground: #F2F2F2 in the dark one, black in the light one.
    const QRgb foreground = appTheme().iconTheme().color(IconColorForeground, QIcon::Normal).rgba();
    EXPECT_EQ(foreground, dark ? 0xFFF2F2F2u : 0xFF000000u);
    EXPECT_EQ(QIcon::themeName(), QLatin1String(dark ? darkDesktopIconTheme : lightDesktopIconTheme));
    const IconCheck check = checkToolBarIcons(window, appTheme().iconTheme());
    EXPECT_TRUE(check.notOurs.isEmpty()) << check.notOurs.join(QLatin1Char(' ')).toStdString();
    EXPECT_GE(check.desktopIcons, 30);
    // Our drawings are in the reference colours, which the theme recolours.
    std::cout << "tool bar pixels in a role's colour: " << check.themedPixels << std::endl;
    EXPECT_GT(check.themedPixels, 1000);
    EXPECT_TRUE(check.wrong.isEmpty()) << check.wrong.join(QLatin1Char(' ')).toStdString();
    const QImage picture = toolBarsPicture(window);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(saveScreenshot(picture, QStringLiteral("toolbars-") + themeName));
    window.resize(1600, 900);
    QCoreApplication::processEvents();
    const QStringList faint = faintButtons(window);
    EXPECT_TRUE(faint.isEmpty()) << "not standing out: " << faint.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(saveScreenshot(window.grab().toImage(), QStringLiteral("main-window-") + themeName));
    const QImage menus = menusPicture(window);
    ASSERT_FALSE(menus.isNull());
    EXPECT_TRUE(saveScreenshot(menus, QStringLiteral("menus-") + themeName));
    session.reset();
    freshProcessState();
}
