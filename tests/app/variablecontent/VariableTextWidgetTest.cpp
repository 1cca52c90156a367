#include "app/ShapeWindowFixture.h"

#include "variablecontent/VariableTextWidget.h"

#include "Screenshots.h"

#include "widgets/FileDialog.h"

#include "base/CriticalMessage.h"
#include "base/LaserEvent.h"
#include "shapes/BarCodeShape.h"
#include "shapes/GroupShape.h"
#include "shapes/text/TextFont.h"
#include "shapes/text/TextShape.h"
#include "shapes/text/VariableText.h"
#include "shapes/text/VariableTextEval.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The main window's "Variable Text" dock, its CSV file chosen by a test
// answer to the file dialog and its message boxes recorded.
class VariableTextDock : public ShapeWindowFixture
{
protected:
    void SetUp() override
    {
        ShapeWindowFixture::SetUp();
        dock = window->findChild<VariableTextWidget*>();
        ASSERT_NE(dock, nullptr);
        dock->show();
        dock->raise();
        setCriticalMessageHandler([this](const QString& title, const QString& text) { messages.append(title + u'|' + text); });
        setFileDialogRunner([this](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            if (chosenFile.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{chosenFile}, 0};
        });
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        setCriticalMessageHandler({});
        QTest::keyRelease(window.get(), Qt::Key_Shift, Qt::NoModifier);
        ShapeWindowFixture::TearDown();
    }
    template <class Widget>
    Widget* control(const char* name)
    {
        auto* widget = dock->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char* button, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QPushButton* b = control<QPushButton>(button);
        QTest::mouseClick(b, Qt::LeftButton, keys, b->rect().center());
    }
    QString writeCsv(const char* name, const QByteArray& text)
    {
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Chooses the file with Browse.
    void browse(const QString& path)
    {
        chosenFile = path;
        click("pbBrowse");
    }
    TextShape* addText(const QString& string, int mode, float x)
    {
        auto* text = new TextShape;
        text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        text->height = 10.0f;
        text->SetText(string);
        text->evalMode = mode;
        text->transform.translate({x, 40});
        text->invalidate();
        return text;
    }

    VariableTextWidget* dock = nullptr;
    QTemporaryDir folder;
    QString chosenFile;
    QStringList messages;
};

TEST_F(VariableTextDock, NextAndPreviousWrapAroundTheSequence)
{
    struct Case {
        int start, end, increment, from;
        const char* button;
        int expected;
    };
    const Case cases[] = {
        {1, 10, 1, 10, "pbNext", 1},
        {1, 10, 1, 1, "pbPrev", 10},
        {0, 9, 3, 9, "pbNext", 0},
        {0, 9, 3, 0, "pbPrev", 9},
        {0, 9, 3, 3, "pbNext", 6},
    };
    for (const Case& c : cases) {
        control<QSpinBox>("sbStart")->setValue(c.start);
        control<QSpinBox>("sbEnd")->setValue(c.end);
        control<QSpinBox>("sbIncrement")->setValue(c.increment);
        control<QSpinBox>("sbCurrent")->setValue(c.from);
        EXPECT_EQ(variableText().current, c.from);
        click(c.button);
        EXPECT_EQ(variableText().current, c.expected) << c.button << " from " << c.from;
        EXPECT_EQ(control<QSpinBox>("sbCurrent")->value(), c.expected);
    }
    click("pbReset");
    EXPECT_EQ(variableText().current, 0);
    EXPECT_TRUE(saveScreenshot(*dock, QStringLiteral("variable-text-dock")));
}

TEST_F(VariableTextDock, FollowsTheRecordWhenTheProjectIsReplacedOrAJobAdvancedIt)
{
    const struct {
        int event;
        int current;
    } cases[] = {{LE_ProjectReplaced, 12}, {LE_ShapesAddedRemoved, 13}};
    for (const auto& c : cases) {
        variableText().end = 100;
        variableText().current = c.current;
        variableText().autoAdvance = c.event == LE_ProjectReplaced;
        sendLaserEvent(c.event);
        EXPECT_EQ(control<QSpinBox>("sbCurrent")->value(), c.current) << c.event;
        EXPECT_EQ(control<QCheckBox>("cbAutoAdvance")->isChecked(), variableText().autoAdvance) << c.event;
    }
}

TEST_F(VariableTextDock, AMalformedOrMissingFileIsReportedAndTheRowsStay)
{
    browse(writeCsv("good.csv", "name,number\nAnn,1\nBob,2\n"));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(variableText().rows.size(), 3);
    EXPECT_EQ(control<QLabel>("lblFilename")->text(), QStringLiteral("good.csv"));

    struct Case {
        QString path;
        const char* title;
        const char* detail;
    };
    const Case cases[] = {
        {writeCsv("bad.csv", "a,b\nc,d\ne,f,g\nh,i\n"), "Bad CSV formatting", "line 2"},
        {folder.filePath(QStringLiteral("absent.csv")), "CSV file not found", "not found"},
    };
    for (const Case& c : cases) {
        messages.clear();
        browse(c.path);
        ASSERT_EQ(messages.size(), 1) << c.title;
        EXPECT_TRUE(messages.first().startsWith(QLatin1String(c.title))) << qPrintable(messages.first());
        EXPECT_TRUE(messages.first().contains(QLatin1String(c.detail))) << qPrintable(messages.first());
        ASSERT_EQ(variableText().rows.size(), 3) << "the earlier rows stay";
        EXPECT_EQ(variableText().field(1, 0), QStringLiteral("Ann"));
    }

    dock->retranslate(); // a language change keeps the file shown
    EXPECT_EQ(control<QLabel>("lblFilename")->text(), QStringLiteral("absent.csv")) << "the path chosen last";
    click("pbClear");
    EXPECT_TRUE(control<QLabel>("lblFilename")->text().isEmpty());
    EXPECT_TRUE(variableText().rows.isEmpty());
}

TEST_F(VariableTextDock, TestShowsTheRowWhileHeldAndChangesNothing)
{
    browse(writeCsv("merge.csv", "Alpha\nBravo\nCharlie\n"));
    control<QSpinBox>("sbCurrent")->setValue(1);
    TextShape* text = addText(QStringLiteral("%0"), VariableTextMerge, 40);
    doc().AddShape(text, true);
    const DocumentSnapshot before = snap();

    QPushButton* test = control<QPushButton>("pbTest");
    QTest::mousePress(test, Qt::LeftButton, Qt::NoModifier, test->rect().center());
    EXPECT_EQ(text->DisplayText(), QStringLiteral("Bravo"));
    QTest::mouseRelease(test, Qt::LeftButton, Qt::NoModifier, test->rect().center());
    EXPECT_EQ(text->DisplayText(), QStringLiteral("%0"));
    EXPECT_EQ(snap(), before);
}

TEST_F(VariableTextDock, BakeTakesVariableTextsOfTheSelectionWithShiftAsOneStep)
{
    doc().AddShape(addText(QStringLiteral("fixed"), VariableTextNormal, 10), true);
    const int steps = int(undoHistory().undoList().count);
    click("pbBake");
    EXPECT_EQ(int(undoHistory().undoList().count), steps) << "nothing variable, nothing recorded";

    control<QSpinBox>("sbCurrent")->setValue(7);
    TextShape* inside = addText(QStringLiteral("SN-0dd"), VariableTextSerial, 40);
    auto* group = new GroupShape;
    group->AddChild(inside, true);
    doc().AddShape(group, true);
    TextShape* outside = addText(QStringLiteral("dd"), VariableTextSerial, 80);
    doc().AddShape(outside, true);
    select({group});
    const DocumentSnapshot before = snap();

    click("pbBake", Qt::ShiftModifier);
    EXPECT_EQ(int(undoHistory().undoList().count), steps + 1);
    EXPECT_EQ(inside->text, QStringLiteral("SN-07"));
    EXPECT_EQ(inside->evalMode, int(VariableTextNormal));
    EXPECT_EQ(outside->text, QStringLiteral("dd")) << "outside the selection";
    EXPECT_EQ(outside->evalMode, int(VariableTextSerial));
    expectUndoRestores(before);
}

} // namespace
