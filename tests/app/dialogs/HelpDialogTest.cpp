#include "dialogs/HelpDialog.h"

#include "theme/BuildVersion.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTextBrowser>
#include <QTimeZone>

TEST(HelpDialog, OpensOnTheUsagePageWithThreeTabs)
{
    HelpDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Help and Notes"));
    auto* tabs = dialog.findChild<QTabWidget*>("tabWidget");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Hotkeys"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Usage"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("About"));
    EXPECT_EQ(dialog.currentPage(), HelpDialog::UsagePage);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    dialog.showPage(HelpDialog::AboutPage);
    EXPECT_EQ(tabs->currentIndex(), 2);

    const QString hotkeys = dialog.findChild<QTextBrowser*>("textBrowser_1")->toPlainText();
    EXPECT_TRUE(hotkeys.contains(QStringLiteral("Undo\tCtrl + Z")));
    EXPECT_TRUE(hotkeys.contains(QStringLiteral("Hotkeys and Gestures:")));
    EXPECT_TRUE(dialog.findChild<QTextBrowser*>("textBrowser_2")->toPlainText().contains("General Usage Notes"));
}

TEST(HelpDialog, AboutPageNamesTheBuildAndTheLinkedComponents)
{
    HelpDialog dialog;
    const QString about = dialog.findChild<QTextBrowser*>("textBrowser_3")->toPlainText();
    EXPECT_TRUE(about.startsWith(appDisplayName()));
    EXPECT_TRUE(about.contains(QStringLiteral("Built on: ") + HelpDialog::buildTimeText(buildTime()) + " UTC"));
    for (const char* component :
         {"Qt", "OpenCV", "Potrace", "zstd", "Zint", "Clipper", "libusb", "muParser", "OpenSSL"})
        EXPECT_TRUE(about.contains(QString::fromLatin1(component))) << component;
    EXPECT_EQ(HelpDialog::buildTimeText(QDateTime::fromSecsSinceEpoch(1780070585, QTimeZone::utc())),
              QStringLiteral("2026-05-29 @ 16:03:05"));
    EXPECT_EQ(HelpDialog::buildTimeText(QDateTime::fromSecsSinceEpoch(1780070585, QTimeZone(7200))),
              QStringLiteral("2026-05-29 @ 16:03:05")) << "always shown in UTC";
}
