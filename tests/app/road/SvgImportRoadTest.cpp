// File > Import of the SVG files that once froze, crashed or came in wrong:
// the real window, its file dialog and its message boxes. Each import
// returns, the window answers afterwards, and the one warning box names
// exactly what was not imported.
#include "app/MainWindowFixture.h"
#include "app/road/RoadSteps.h"

#include "TestPaths.h"

#include "messages/CoreMessageHandlers.h"

#include "base/CriticalMessage.h"
#include "base/UserQuestions.h"
#include "document/ProjectDocument.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>

using namespace road;

namespace {

struct RoadCase {
    const char* file;
    QStringList warnings; // the lines of the warning box; none: no box
    bool imports = true;  // something comes into the drawing
};

class SvgImportRoad : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        installCoreMessageHandlers(); // the program's own message boxes
    }
    void TearDown() override
    {
        setWarningMessageHandler({});
        setThreeWayQuestionHandler({});
        setCriticalMessageHandler({});
        MainWindowFixture::TearDown();
    }

    // File > Import of the file by its dialog; the texts of the message
    // boxes it showed, each closed as a user closes it.
    QStringList importShowing(const QString& path)
    {
        QStringList boxes;
        auto box = ModalDialogDriver::on<QMessageBox>("a message", [&boxes](QMessageBox& b) {
            QTextDocument shown; // the box's text as the user reads it
            shown.setHtml(b.text());
            boxes.append(shown.toPlainText());
            b.close();
        });
        ModalDialogDriver steps({ModalDialogDriver::on<QFileDialog>("choose the drawing", [path](QFileDialog& d) {
                                     auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                     ASSERT_NE(name, nullptr);
                                     QTest::keyClicks(name, path);
                                     QTest::keyClick(name, Qt::Key_Return);
                                 }),
                                 box, box, box});
        form().actionImport->trigger();
        return boxes;
    }
};

} // namespace

TEST_F(SvgImportRoad, EachFileImportsTheWindowAnswersAndTheWarningNamesWhatWasLeftOut)
{
    const QString header = QStringLiteral("Some shapes of the file could not be imported as drawn:");
    const RoadCase cases[] = {
        {"use-loop.svg", {"references that lead back to themselves (#u2, #g1), not imported: 2"}},
        {"clip-loops.svg", {"references that lead back to themselves (#self, #a), not imported: 2"}},
        {"paint-loop.svg", {"references that lead back to themselves (#left), not imported: 1"}},
        {"clip-star.svg", {}},
        {"clip-content.svg", {}},
        {"clip-invalid.svg",
         {"clip path content that SVG does not draw (groups, switches, images, uses of them), left out of its clip: 3"}},
        {"unpainted.svg", {"shapes painted without opacity (transparent, alpha or opacity of 0), not imported: 4"}},
        {"root-hidden.svg", {"a drawing hidden whole (display none on its root), not imported: 1"}, false},
        {"switch-hidden.svg", {"switches whose chosen content is hidden (display none), not imported: 1"}},
        {"foreign.svg",
         {"elements of another XML namespace (x:rect), not imported: 1", "elements of another XML namespace (g), not imported: 1"}},
        {"nested-svg-clip.svg", {}},
        {"root-unsized.svg", {}},
        {"css-selectors.svg", {}},
        {"path-stop.svg", {}},
        {"rect-radii.svg", {}},
    };
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(c.file);
        const int before = currentDocument()->ShapeCount();
        const QStringList boxes = importShowing(testpaths::testData(QStringLiteral("svg/fidelity/")) + c.file);
        // One box, and only where something was left out; it alone explains an import of nothing.
        if (c.warnings.isEmpty())
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n---\n").toStdString();
        else
            EXPECT_EQ(boxes, QStringList{header + '\n' + c.warnings.join('\n')});
        EXPECT_EQ(currentDocument()->ShapeCount() > before, c.imports);
        // The window goes on answering.
        bool answered = false;
        QTimer::singleShot(0, window.get(), [&answered] { answered = true; });
        EXPECT_TRUE(QTest::qWaitFor([&answered] { return answered; }, 5000));
        EXPECT_TRUE(window->isVisible());
    }
}
