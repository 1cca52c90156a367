// The main window's commands as pictures: every tool bar command and tool
// button shows one, and with the icon plug-in the pictures stand out from the
// tool bars of the light and of the dark theme.
#include "MainWindowFixture.h"

#include "ChildTestEnvironment.h"
#include "Screenshots.h"
#include "TestPaths.h"

#include "theme/Core_Theme.h"

#include <QProcess>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

using MainWindowIcons = MainWindowFixture;

constexpr char childVariable[] = "CORVANE_WINDOW_ICONS_CHILD";
constexpr int toolBarIconSide = 24;

// The commands each tool bar shows as a button (not its separators or the
// widgets some bars hold).
QList<QAction*> toolBarCommands(const QToolBar& bar)
{
    QList<QAction*> commands;
    for (QAction* action : bar.actions())
        if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action) && action->isVisible())
            commands.append(action);
    return commands;
}

// Pixels of the picture that stand out from the ground it is shown on.
int inkPixels(const QImage& picture, const QColor& ground, int contrast = 90)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            count += pixel.alpha() > 128 && std::abs(pixel.lightness() - ground.lightness()) > contrast ? 1 : 0;
        }
    return count;
}

// The window's tool bars that are shown, the docks' included.
QList<QToolBar*> shownToolBars(const MainWindow& window)
{
    QList<QToolBar*> bars;
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        if (bar->isVisibleTo(&window))
            bars.append(bar);
    return bars;
}

} // namespace

TEST_F(MainWindowIcons, EveryShownCommandAndToolButtonHasAPicture)
{
    const QList<QToolBar*> bars = shownToolBars(*window);
    ASSERT_GE(bars.size(), 5);
    int commands = 0;
    for (QToolBar* bar : bars)
        for (QAction* action : toolBarCommands(*bar)) {
            SCOPED_TRACE(bar->objectName().toStdString() + " " + action->objectName().toStdString());
            ++commands;
            ASSERT_FALSE(action->icon().isNull());
            const QImage picture = action->icon().pixmap(toolBarIconSide, toolBarIconSide).toImage();
            EXPECT_GT(inkPixels(picture, Qt::white), toolBarIconSide) << "a blank or missing picture";
        }
    EXPECT_GE(commands, 60);
    // The docks' own tool buttons (the tool bars' menu arrows are the style's).
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (!button->isVisibleTo(window.get()) || button->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<QToolBar*>(button->parentWidget()))
            continue;
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(button->icon().isNull());
    }
    // Whatever carries a picture carries one that loads.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!action->icon().isNull()) {
            EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << action->objectName().toStdString();
        }
    }
}

// Runs the case below in a copy of this program with the program's plugins
// folder on the library paths, as the program starts, so that the icon
// plug-in recolours our pictures and hands out the desktop theme's.
TEST(MainWindowIconsThemed, ToolBarPicturesStandOutInTheLightAndTheDarkTheme)
{
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QLatin1String(childVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MainWindowIconsChild.*")});
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

namespace {

class MainWindowIconsChild : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(childVariable))
            GTEST_SKIP() << "runs in a copy of the test program";
        QCoreApplication::addLibraryPath(testpaths::programPlugins());
        MainWindowFixture::SetUp();
    }

    // A new window in the built-in theme of the scheme, which start-up
    // applies before it builds the window.
    void showWindowIn(bool dark)
    {
        window.reset();
        ASSERT_TRUE(appTheme().loadBuiltIn(dark));
        appTheme().apply();
        window = std::make_unique<MainWindow>();
        window->resize(1600, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Each shown tool bar command's button as the window draws it: its
    // picture stands out from the button's ground (the colour most of its
    // pixels have), faded when the command is disabled.
    void expectEveryButtonStandsOut(const char* scheme)
    {
        QCoreApplication::processEvents();
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shot.size(), QSize(1600, 900));
        int buttons = 0;
        for (QToolBar* bar : shownToolBars(*window))
            for (QAction* action : toolBarCommands(*bar)) {
                QWidget* button = bar->widgetForAction(action);
                // The layer palette's chips are the layers' own colours.
                if (!button || !button->isVisibleTo(window.get()) ||
                    action->objectName().startsWith(QLatin1String("actionCut_")))
                    continue;
                const QImage picture = shot.copy(QRect(button->mapTo(window.get(), QPoint(0, 0)), button->size()));
                const int contrast = action->isEnabled() ? 90 : 30;
                EXPECT_GT(inkPixels(picture, groundOf(picture), contrast), toolBarIconSide)
                    << scheme << ": " << action->objectName().toStdString() << " does not stand out";
                ++buttons;
            }
        EXPECT_GE(buttons, 50);
        EXPECT_TRUE(saveScreenshot(*window, QStringLiteral("main-window-%1").arg(QLatin1String(scheme))));
    }

    static QColor groundOf(const QImage& picture)
    {
        QHash<QRgb, int> counts;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ++counts[picture.pixel(x, y)];
        QRgb most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most))
                most = it.key();
        return QColor::fromRgba(most);
    }
};

} // namespace

TEST_F(MainWindowIconsChild, LightAndDark)
{
    showWindowIn(false);
    expectEveryButtonStandsOut("light");
    showWindowIn(true);
    expectEveryButtonStandsOut("dark");
}
