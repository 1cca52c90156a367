// The support data viewer over real support data on the clipboard: the tree,
// the copies, and the copy of the program started on the carried preferences
// (through the recorded starter: nothing is started).
#include "dialogs/HelpData.h"

#include "app/messages/MessageBoxDriver.h"
#include "Screenshots.h"

#include "shell/ApplicationRestart.h"
#include "shell/SupportData.h"
#include "theme/BuildVersion.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

const QJsonObject carriedPrefs{{"Units", 1}, {"DeviceList", QJsonArray{QJsonObject{{"Name", "GRBL"}}}}};

// Support data as the program writes it, for any JSON object.
QString supportText(const QJsonObject& object)
{
    return QString::fromLatin1(qCompress(QJsonDocument(object).toJson(QJsonDocument::Compact)).toBase64());
}

// jq -S of JSON bytes: the same text for the same document, whatever the layout.
QByteArray sortedByJq(const QByteArray& json)
{
    QProcess jq;
    jq.start(QStringLiteral("jq"), {QStringLiteral("-S"), QStringLiteral(".")});
    EXPECT_TRUE(jq.waitForStarted());
    jq.write(json);
    jq.closeWriteChannel();
    EXPECT_TRUE(jq.waitForFinished());
    EXPECT_EQ(jq.exitCode(), 0) << json.toStdString();
    return jq.readAllStandardOutput();
}

class HelpDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setRestartProcessStarter([this](const QString&, const QStringList& arguments) {
            starts.append(arguments);
            return true;
        });
    }
    void TearDown() override
    {
        setRestartProcessStarter({});
        QGuiApplication::clipboard()->clear();
    }

    // A viewer shown with this text on the clipboard.
    std::unique_ptr<HelpData> shownWith(const QString& clipboardText)
    {
        QGuiApplication::clipboard()->setText(clipboardText);
        auto viewer = std::make_unique<HelpData>();
        viewer->show();
        return viewer;
    }
    static QTreeView* tree(HelpData& viewer) { return viewer.findChild<QTreeView*>(QStringLiteral("treeView")); }
    static QString input(HelpData& viewer)
    {
        return viewer.findChild<QPlainTextEdit*>(QStringLiteral("textInput"))->toPlainText();
    }
    static void click(HelpData& viewer, const char* button)
    {
        QTest::mouseClick(viewer.findChild<QPushButton*>(QLatin1StringView(button)), Qt::LeftButton);
    }
    // The launch's folder, from the recorded arguments.
    QString launchedFolder() const
    {
        if (starts.size() != 1)
            return {};
        const QStringList& arguments = starts.first();
        const qsizetype at = arguments.indexOf(QStringLiteral("--prefsdir"));
        return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    }

    QList<QStringList> starts;
};

} // namespace

TEST_F(HelpDataTest, TheFirstShowLoadsTheClipboardsSupportData)
{
    const QString text = buildSupportData(appVersionText(), carriedPrefs);
    auto viewer = shownWith(QStringLiteral("  \n") + text + QStringLiteral("\n"));
    EXPECT_EQ(input(*viewer), text) << "trimmed";
    const QAbstractItemModel* model = tree(*viewer)->model();
    ASSERT_NE(model, nullptr);
    QStringList keys;
    for (int row = 0; row < model->rowCount(); ++row)
        keys.append(model->index(row, 0).data().toString());
    EXPECT_EQ(keys, (QStringList{"build", "prefs", "system"}));
    EXPECT_GE(tree(*viewer)->columnWidth(0), 200);
    saveScreenshot(*viewer, QStringLiteral("support-data-viewer"));

    // Loading again replaces the model; the tree shows the new one only.
    QPointer<QAbstractItemModel> first(tree(*viewer)->model());
    click(*viewer, "pbLoad");
    EXPECT_TRUE(first.isNull()) << "the previous model is released";
    EXPECT_EQ(tree(*viewer)->model()->rowCount(), 3);

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    HelpData withImage;
    withImage.show();
    EXPECT_TRUE(input(withImage).isEmpty());
    EXPECT_TRUE(!tree(withImage)->model() || tree(withImage)->model()->rowCount() == 0);
}

TEST_F(HelpDataTest, RowsCellsAndTheWholeJsonGoToTheClipboard)
{
    const QString text = supportText({{"build", QJsonObject{{"version", "9.9.9"}}}, {"note", "hello"}});
    auto viewer = shownWith(text);
    QTreeView* view = tree(*viewer);
    const QModelIndex note = view->model()->index(1, 0);
    ASSERT_EQ(note.data().toString(), "note");
    view->setCurrentIndex(note);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "note: hello");

    const QModelIndex value = view->model()->index(1, 1);
    const QPoint at = view->visualRect(value).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at); // the press a double click begins with
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");

    click(*viewer, "pbExportJson");
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("\n    \"note\""))) << "indented";
    EXPECT_EQ(sortedByJq(copied.toUtf8()), sortedByJq(decodeSupportData(text)));
}

TEST_F(HelpDataTest, PlainJsonInBase64IsNoSupportData)
{
    const QString plain = QString::fromLatin1(QByteArray(R"({"build": {"version": "1"}})").toBase64());
    auto viewer = shownWith(plain);
    ASSERT_NE(tree(*viewer)->model(), nullptr);
    EXPECT_EQ(tree(*viewer)->model()->rowCount(), 0);
    click(*viewer, "pbExportJson");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    click(*viewer, "pbLaunchWithPrefs");
    EXPECT_TRUE(starts.isEmpty()) << "no preferences: nothing started";
}

TEST_F(HelpDataTest, LaunchStartsACopyOnTheCarriedPreferences)
{
    const struct {
        const char* name;
        QJsonObject data;
        QStringList warnings;
    } cases[] = {
        {"this version", QJsonObject{{"build", QJsonObject{{"version", appVersionText()}}}, {"prefs", carriedPrefs}}, {}},
        {"another version",
         QJsonObject{{"build", QJsonObject{{"version", "0.0.1"}}}, {"prefs", carriedPrefs}},
         {"Support data is from v0.0.1 which does not match the version of this install.\nThis may not work as "
          "intended!"}},
        {"no build", QJsonObject{{"prefs", carriedPrefs}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        starts.clear();
        auto viewer = shownWith(supportText(c.data));
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        click(*viewer, "pbLaunchWithPrefs");
        QStringList warned;
        for (const auto& box : boxes.seen()) {
            EXPECT_EQ(box.title, "Support Data Instance");
            EXPECT_EQ(box.buttons, QStringList{"OK"});
            warned.append(box.text);
        }
        EXPECT_EQ(warned, c.warnings);
        ASSERT_EQ(starts.size(), 1) << "the warning does not stop the launch";
        EXPECT_TRUE(starts.first().contains(QStringLiteral("--forcenew")));
        const QString folder = launchedFolder();
        ASSERT_FALSE(folder.isEmpty());
        const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
        QFile prefs(folder + QStringLiteral("/prefs.ini"));
        ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
        EXPECT_EQ(sortedByJq(prefs.readAll()), sortedByJq(QJsonDocument(carriedPrefs).toJson()));
    }
}

TEST_F(HelpDataTest, NoTemporaryFolderWarnsAndStartsNothing)
{
    const bool hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray previous = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] { hadTmpDir ? qputenv("TMPDIR", previous) : qunsetenv("TMPDIR"); });
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const struct {
        const char* name;
        QString tmpDir;
    } cases[] = {
        {"a folder nobody can write in", QStringLiteral("/proc")}, // not even root
        {"no folder at all", scratch.filePath(QStringLiteral("missing"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("TMPDIR", c.tmpDir.toLocal8Bit());
        auto viewer = shownWith(supportText({{"prefs", carriedPrefs}}));
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        click(*viewer, "pbLaunchWithPrefs");
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Support Data Instance");
        EXPECT_TRUE(boxes.seen().first().text.contains(c.tmpDir)) << boxes.seen().first().text.toStdString();
        EXPECT_TRUE(starts.isEmpty());
    }
}
