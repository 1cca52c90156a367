// File > Import in the program as a user picks it, for drawings that hold
// what the import cannot take: the import returns, the art comes in, and the
// one warning box afterwards names exactly what was left out (and nothing is
// said of what was taken). PDFs from tests/data/pdf/ (text in embedded
// fonts, and in a font the file does not embed); DXF drawings written by
// ezdxf with the arrow-head blocks of the default dimension set-up, unused
// and inserted.
#include "app/messages/MessageBoxDriver.h"
#include "app/road/RoadSteps.h"

#include "TestPaths.h"

#include "mainwindow/MainWindow.h"
#include "messages/AlertBox.h"
#include "app/MainWindowTestAccess.h"
#include "prefs/Preferences.h"
#include "application/ProgramSession.h"
#include "ui_MainWindow.h"

#include "document/ProjectDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace road;

namespace {

const QString warningIntro = QStringLiteral("Some shapes of the file could not be imported as drawn:\n");

// ezdxf's drawings (tests/data/dxf/block-warnings.py) in the folder, by case name.
QMap<QString, QString> ezdxfDrawings(const QString& folder)
{
    QProcess writer;
    writer.start(QStringLiteral("/usr/bin/python3"),
                 {testpaths::testData(QStringLiteral("dxf/block-warnings.py")), folder});
    if (!writer.waitForFinished(120000) || writer.exitCode() != 0)
        return {};
    QMap<QString, QString> files;
    for (const QJsonValue& value : QJsonDocument::fromJson(writer.readAllStandardOutput()).array())
        files.insert(value[QStringLiteral("name")].toString(), value[QStringLiteral("file")].toString());
    return files;
}

} // namespace

TEST(ImportWarningsRoad, TheBoxAfterAnImportNamesExactlyWhatWasLeftOut)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QMap<QString, QString> dxf = ezdxfDrawings(folder.path());
    if (dxf.isEmpty())
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/install-deps installs it)";
    FreshHome home;
    freshProcessState();
    std::unique_ptr<ProgramSession> session = startShownProgram();
    ModalDialogDriver firstStart(firstStartWithGrblMachine(QStringLiteral("Laser"), 300, 200));
    walk(firstStart);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&session->window()));

    const struct {
        const char* name;
        QString file;
        QString title; // of the warning box; none when empty
        QString lines;
    } cases[] = {
        {"text in embedded fonts", testpaths::testData(QStringLiteral("pdf/text.pdf")), {}, {}},
        {"text in a font not embedded", testpaths::testData(QStringLiteral("pdf/unembedded.pdf")),
         QStringLiteral("PDF Import"),
         QStringLiteral("Text in the font Times-Roman (not embedded in the file), not imported: \"Laser go\": 1")},
        {"an unused arrow-head block", dxf.value(QStringLiteral("an unused arrow-head block")), {}, {}},
        {"an inserted arrow-head block", dxf.value(QStringLiteral("an inserted arrow-head block")),
         QStringLiteral("DXF import"), QStringLiteral("SOLID entities (not supported): 1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.isEmpty());
        const int before = currentDocument()->ShapeCount();
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        importThroughTheFileDialog(*MainWindowTestAccess::form(session->window()).actionImport, c.file);
        EXPECT_GT(currentDocument()->ShapeCount(), before) << "the art comes in";
        if (c.title.isEmpty()) {
            for (const MessageBoxDriver::SeenBox& box : boxes.seen())
                ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
            continue;
        }
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, c.title);
        EXPECT_EQ(boxes.seen().first().text, plainAlertText(warningIntro + c.lines)); // as the box shows plain text
    }
    session.reset();
    freshProcessState();
}
