#include "dialogs/HelpDialog.h"

#include "theme/BuildVersion.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimeZone>

#include <algorithm>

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

// Every shared library the program as the build links (its ELF NEEDED list)
// is named on the About page, but the system's C and C++ runtime and the
// compiler's sanitizer runtime of the test build.
TEST(HelpDialog, AboutPageNamesEveryLibraryTheProgramLinks)
{
    const QList<std::pair<QString, QString>> creditOf = {
        {"libQt6", "Qt"},           {"libopencv_", "OpenCV"},     {"libpotrace.", "Potrace"},
        {"libzstd.", "zstd"},       {"libz.", "zlib"},            {"libzip.", "libzip"},
        {"libfreetype.", "FreeType"}, {"libzint.", "Zint"},       {"libpolyclipping.", "Clipper"},
        {"libusb-1.0.", "libusb"},  {"libftdi1.", "libftdi1"},    {"libudev.", "libudev"},
        {"libqt6keychain.", "QtKeychain"}, {"libmuparser.", "muParser"}, {"libGLX.", "libglvnd"},
        {"libOpenGL.", "libglvnd"}, {"libX11.", "libX11"}, {"libXext.", "libXext"}, {"libXss.", "libXss"}};
    const QStringList runtime = {"libc.", "libm.", "libstdc++.", "libgcc_s.", "ld-linux", "libasan.", "libubsan."};

    QProcess objdump;
    objdump.start(QStringLiteral("objdump"), {QStringLiteral("-p"), testpaths::program()});
    ASSERT_TRUE(objdump.waitForFinished(30000) && objdump.exitCode() == 0) << objdump.errorString().toStdString();
    const QString headers = QString::fromUtf8(objdump.readAllStandardOutput());
    QStringList linked;
    for (const QRegularExpressionMatch& needed :
         QRegularExpression(QStringLiteral(R"(^\s*NEEDED\s+(\S+)$)"), QRegularExpression::MultilineOption)
             .globalMatch(headers))
        linked.append(needed.captured(1));
    ASSERT_GT(linked.size(), 10) << headers.toStdString();

    HelpDialog dialog;
    const QString about = dialog.findChild<QTextBrowser*>("textBrowser_3")->toPlainText();
    for (const QString& library : linked) {
        if (std::any_of(runtime.begin(), runtime.end(), [&](const QString& r) { return library.startsWith(r); }))
            continue;
        const auto credit = std::find_if(creditOf.begin(), creditOf.end(),
                                         [&](const auto& entry) { return library.startsWith(entry.first); });
        ASSERT_NE(credit, creditOf.end()) << library.toStdString() << " is linked: name it and its license on "
                                          << "the About page (and here)";
        const QStringList lines = about.split(QLatin1Char('\n')).filter(credit->second);
        ASSERT_FALSE(lines.isEmpty()) << credit->second.toStdString() << " for " << library.toStdString();
        EXPECT_TRUE(lines.first().contains(QLatin1String("License")) || lines.first().contains(QLatin1String("license")) ||
                    lines.first().contains(QLatin1String("GPL")))
            << "no license named: " << lines.first().toStdString();
    }
}
