#include "app/variablecontent/BarCodeEditorFixture.h"

#include "Screenshots.h"

#include "undo/UndoHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <functional>

namespace {

using BarCodeEditor = BarCodeEditorFixture;

void chooseType(QDialog* dialog, const char* name)
{
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("cmbBarcodeType"));
    ASSERT_NE(types, nullptr);
    const int index = types->findText(QLatin1String(name));
    ASSERT_GE(index, 0) << name;
    types->setCurrentIndex(index);
}

TEST_F(BarCodeEditor, ToolDragMakesABarCodeThatTypingEncodesLiveAndOkKeepsInOneStep)
{
    struct Case {
        int type;
        const char* text;
        const char* decoder;
    };
    const Case cases[] = {{58, "HELLO 123", "zbarimg"}, {71, "DM 42", "dmtxread"}};
    for (const Case& c : cases) {
        if (const QString missing = debianToolMissing(QLatin1String(c.decoder)); !missing.isEmpty()) {
            ADD_FAILURE() << qPrintable(missing);
            continue;
        }
        prefs->LastBarCode_CodeType = c.type;
        const int steps = undoSteps();
        BarCodeWidget* editor = drawBarCode({10, 10}, {40, 30});
        ASSERT_NE(editor, nullptr) << c.type;
        BarCodeShape* barcode = editor->barCodeShape();
        ASSERT_NE(barcode, nullptr);
        EXPECT_TRUE(doc().ContainsShape(barcode));
        EXPECT_EQ(windowParts(*window).selectedShapes(), QList<Shape*>{barcode});
        EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Create Bar Code"));
        EXPECT_NEAR(barcode->halfWidth, 15.0f, 0.2f) << "the drag's longer side is the width";
        EXPECT_EQ(barcode->symbol.barCodeType, c.type);

        auto* content = control<QPlainTextEdit>(editor, "teContent");
        const QString text = QLatin1String(c.text);
        for (qsizetype i = 0; i < text.size(); ++i) {
            QTest::keyClicks(content, text.mid(i, 1));
            EXPECT_EQ(barcode->content, text.left(i + 1).toUtf8()) << "the canvas shows each key";
        }
        // The preview shows the symbol as it will be cut, and it reads back.
        EXPECT_EQ(decodedPreview(editor, QLatin1String(c.decoder)), text) << "the preview of " << c.type;
        EXPECT_LE(control<QLabel>(editor, "lblPreview")->pixmap().width(), 256);
        if (c.type == 58) {
            EXPECT_TRUE(saveScreenshot(*editor, QStringLiteral("barcode-editor-raw")));
        }
        press(editor, QDialogButtonBox::Ok);
        EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr);
        EXPECT_EQ(undoSteps(), steps + 1);
        EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Create Bar Code"));
        EXPECT_EQ(barcode->content, text.toUtf8());
        EXPECT_EQ(decoded(*barcode, QLatin1String(c.decoder)), text);
    }
}

TEST_F(BarCodeEditor, CancelOnANewBarCodeTakesItBackWithNothingToRedo)
{
    const DocumentSnapshot before = snap();
    const int steps = undoSteps();
    BarCodeWidget* editor = drawBarCode({10, 10}, {30, 30});
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(control<QPlainTextEdit>(editor, "teContent"), "GONE");
    press(editor, QDialogButtonBox::Cancel);
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_FALSE(undoHistory().canRedo());
}

// The editor is modeless: an Undo or a Delete chosen while it is open takes
// its barcode out of the drawing. The editor closes as cancelled at once and
// leaves the history alone (Cancel used to take back the step before a new
// barcode, a kept barcode here, and drop the redo); once the barcode is freed
// nothing is left to write into (it used to take each key, and its Cancel
// wrote the opening values back, into freed memory: the sanitizer watches).
TEST_F(BarCodeEditor, ABarCodeLeavingTheDrawingClosesItsEditorAsCancelledAndIsNeverWrittenAgain)
{
    BarCodeWidget* first = drawBarCode({10, 10}, {30, 30});
    ASSERT_NE(first, nullptr);
    BarCodeShape* kept = first->barCodeShape();
    press(first, QDialogButtonBox::Ok);
    ASSERT_TRUE(doc().ContainsShape(kept));

    struct Case {
        const char* name;
        std::function<BarCodeWidget*()> open;
        QAction* removal;
        const char* redo;
    };
    const Case cases[] = {
        {"new, undone", [&] { return drawBarCode({50, 10}, {70, 30}); }, form().actionUndo, "Create Bar Code"},
        {"edited, deleted",
         [&] {
             placeBarCode("EDIT ME");
             return editSelected();
         },
         form().actionDelete, nullptr},
    };
    for (const Case& c : cases) {
        const QPointer<BarCodeWidget> editor = c.open();
        ASSERT_FALSE(editor.isNull()) << c.name;
        BarCodeShape* barcode = editor->barCodeShape();
        ASSERT_NE(barcode, nullptr) << c.name;
        QTest::keyClicks(control<QPlainTextEdit>(editor, "teContent"), "X");
        const int steps = undoSteps();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.removal->isEnabled(); })) << c.name;
        c.removal->trigger();
        settle();
        ASSERT_FALSE(doc().ContainsShape(barcode)) << c.name;
        EXPECT_TRUE(editor.isNull()) << c.name << ": the editor closes";
        EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr) << c.name;
        EXPECT_TRUE(doc().ContainsShape(kept)) << c.name;
        EXPECT_EQ(undoSteps(), steps + (c.redo ? -1 : 1)) << c.name << ": only the user's own step";
        if (c.redo) {
            EXPECT_EQ(undoHistory().redoText(), QLatin1String(c.redo)) << c.name;
        }

        undoHistory().clear(); // frees the barcode
        if (!editor.isNull()) {
            QTest::keyClicks(control<QPlainTextEdit>(editor, "teContent"), "LATE");
            press(editor, QDialogButtonBox::Cancel);
        }
    }
}

TEST_F(BarCodeEditor, EditRecordsOneStepOnlyForAChangeAndCancelRestores)
{
    BarCodeShape* barcode = placeBarCode("EDIT ME");
    const DocumentSnapshot before = snap();
    const int steps = undoSteps();

    BarCodeWidget* editor = editSelected();
    ASSERT_NE(editor, nullptr);
    press(editor, QDialogButtonBox::Ok);
    EXPECT_EQ(undoSteps(), steps) << "OK without a change";
    EXPECT_EQ(snap(), before);

    editor = editSelected();
    ASSERT_NE(editor, nullptr);
    control<QComboBox>(editor, "cbInputMode")->setCurrentIndex(1);
    EXPECT_TRUE(editor->isChanged());
    press(editor, QDialogButtonBox::Ok);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Edit BarCode Settings"));
    EXPECT_EQ(barcode->symbol.inputMode, 1);
    expectUndoRestores(before);

    editor = editSelected();
    ASSERT_NE(editor, nullptr);
    chooseType(editor, "Code 128");
    control<QPlainTextEdit>(editor, "teContent")->setPlainText(QStringLiteral("OTHER"));
    control<QSpinBox>(editor, "sbVariableOffset")->setValue(7);
    EXPECT_EQ(barcode->content, QByteArray("OTHER")) << "live while open";
    press(editor, QDialogButtonBox::Cancel);
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(BarCodeEditor, SymbologyDecidesPagesEditorAndInputModes)
{
    placeBarCode("12345");
    BarCodeWidget* editor = editSelected();
    ASSERT_NE(editor, nullptr);
    auto* tabs = control<QTabWidget>(editor, "twTabs");
    auto* multiLine = control<QPlainTextEdit>(editor, "teContent");
    auto* oneLine = control<QLineEdit>(editor, "teLine");
    auto* inputMode = control<QComboBox>(editor, "cbInputMode");
    auto* controlChars = control<QCheckBox>(editor, "cbProcessControlChars");
    EXPECT_TRUE(tabs->isTabEnabled(BarCodeWidget::WifiPage));
    EXPECT_TRUE(multiLine->isVisible());
    // QR Code's error correction is a slider that names its levels.
    auto* level = control<QSlider>(editor, "slOpt1");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->isVisible());
    level->setValue(3);
    EXPECT_EQ(editor->settings().option1, 3);
    EXPECT_EQ(editor->barCodeShape()->symbol.option1, 3) << "live";
    const QList<QLabel*> labels = editor->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == u"High"; }));

    chooseType(editor, "2 of 5");
    EXPECT_FALSE(tabs->isTabEnabled(BarCodeWidget::WifiPage));
    EXPECT_FALSE(tabs->isTabEnabled(BarCodeWidget::ContactPage));
    EXPECT_TRUE(oneLine->isVisible());
    EXPECT_FALSE(multiLine->isVisible());
    EXPECT_EQ(oneLine->text(), QStringLiteral("12345"));

    chooseType(editor, "Code 128");
    EXPECT_TRUE(multiLine->isVisible());
    EXPECT_FALSE(oneLine->isVisible());

    inputMode->setCurrentIndex(2); // GS1, which Code 128 takes
    EXPECT_FALSE(controlChars->isEnabled());
    QSignalSpy modeChanges(inputMode, &QComboBox::currentIndexChanged);
    chooseType(editor, "2 of 5");
    EXPECT_EQ(inputMode->currentIndex(), 0) << "back to Data";
    EXPECT_EQ(modeChanges.count(), 0) << "without the input mode's handler";
    EXPECT_EQ(editor->settings().inputMode, 0);
    EXPECT_TRUE(controlChars->isEnabled());
    press(editor, QDialogButtonBox::Cancel);
}

TEST_F(BarCodeEditor, TextBeyondTheLimitTurnsTheCounterRedAndIsCutAtACharacter)
{
    // VIN takes 17 bytes on one line.
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"ABCDEFGHJKLMNPRSTUV", "ABCDEFGHJKLMNPRST"},
        {"ABCDEFGHJKLMNPRST", "ABCDEFGHJKLMNPRST"},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
        {"ABCDEFGHJKLMNPR\u00e9", "ABCDEFGHJKLMNPR\u00e9"},
        {"ABCDEFGHJKLMNPRS\u00e9", "ABCDEFGHJKLMNPRS"},
        {"ABCDEFGHJKLMN\U0001F600", "ABCDEFGHJKLMN\U0001F600"},
        {"ABCDEFGHJKLMNP\U0001F600", "ABCDEFGHJKLMNP"},
    };
    BarCodeShape* barcode = placeBarCode("", 73);
    BarCodeWidget* editor = editSelected();
    ASSERT_NE(editor, nullptr);
    auto* line = control<QLineEdit>(editor, "teLine");
    auto* counter = control<QLabel>(editor, "lCharactersRemaining");
    ASSERT_TRUE(line->isVisible());
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        line->setText(text);
        const int remaining = 17 - int(text.toUtf8().size());
        EXPECT_EQ(counter->text(), QStringLiteral("%1 / 17").arg(remaining)) << c.text;
        EXPECT_EQ(counter->palette().color(QPalette::WindowText) == QColor(140, 0, 0), remaining < 0) << c.text;
        EXPECT_EQ(barcode->content, QByteArray(c.encoded)) << c.text;
        EXPECT_EQ(editor->content(), QByteArray(c.encoded));
        EXPECT_EQ(line->text(), text) << "the editor keeps the whole text";
    }
    press(editor, QDialogButtonBox::Cancel);
}

TEST_F(BarCodeEditor, EvaluatedTextShowsControlCharactersInRedHex)
{
    struct Case {
        const char* content;
        const char* shown;
    };
    const Case cases[] = {
        {"A\tB<", "A<font color='red'>\\x09</font>B&lt;"},
        {"\x01\x1f\nC>", "<font color='red'>\\x01\\x1f</font>\nC&gt;"},
    };
    placeBarCode("X");
    BarCodeWidget* editor = editSelected();
    ASSERT_NE(editor, nullptr);
    auto* evaluated = control<QLabel>(editor, "lblEvaluatedText");
    for (const Case& c : cases) {
        control<QPlainTextEdit>(editor, "teContent")->setPlainText(QString::fromUtf8(c.content));
        EXPECT_EQ(evaluated->text(), QString::fromUtf8(c.shown));
    }
    press(editor, QDialogButtonBox::Cancel);
}

TEST_F(BarCodeEditor, EncoderErrorShowsInRed)
{
    placeBarCode("12345", 13); // EAN takes digits only
    BarCodeWidget* editor = editSelected();
    ASSERT_NE(editor, nullptr);
    auto* error = control<QLabel>(editor, "lblError");
    EXPECT_FALSE(error->isVisible());
    control<QLineEdit>(editor, "teLine")->setText(QStringLiteral("12A45"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("<font color='red'>Error: "))) << qPrintable(error->text());
    press(editor, QDialogButtonBox::Cancel);
}

TEST_F(BarCodeEditor, OkStoresTheSettingsTheNextNewBarCodeStartsFrom)
{
    BarCodeWidget* editor = drawBarCode({10, 10}, {30, 30});
    ASSERT_NE(editor, nullptr);
    chooseType(editor, "DataMatrix");
    control<QComboBox>(editor, "cbEvalType")->setCurrentIndex(3);
    control<QSpinBox>(editor, "sbVariableOffset")->setValue(5);
    control<QComboBox>(editor, "cbInputMode")->setCurrentIndex(1);
    control<QCheckBox>(editor, "cbProcessControlChars")->click();
    control<QCheckBox>(editor, "cbOpt3")->click(); // Force Square off
    const BarCodeSymbolSettings chosen = editor->settings();
    EXPECT_EQ(chosen.option3, 0);
    press(editor, QDialogButtonBox::Ok);
    EXPECT_EQ(prefs->LastBarCode_CodeType, 71);
    EXPECT_EQ(prefs->LastBarCode_EvalType, 3);
    EXPECT_EQ(prefs->LastBarCode_VarOffset, 5);
    EXPECT_EQ(prefs->LastBarCode_InputMode, 1);
    EXPECT_TRUE(prefs->LastBarCode_ProcessControlChars);
    EXPECT_EQ(prefs->LastBarCode_Opt3, 0);

    editor = drawBarCode({50, 10}, {70, 30});
    ASSERT_NE(editor, nullptr);
    BarCodeShape* next = editor->barCodeShape();
    EXPECT_EQ(next->symbol, chosen);
    EXPECT_EQ(next->textEval, 3);
    EXPECT_EQ(next->variableOffset, 5);
    EXPECT_TRUE(next->content.isEmpty());
    press(editor, QDialogButtonBox::Cancel);
}

TEST_F(BarCodeEditor, WifiAndContactPagesComposeCodesPhonesRead)
{
    if (const QString missing = debianToolMissing(QStringLiteral("zbarimg")); !missing.isEmpty())
        GTEST_SKIP() << qPrintable(missing);
    struct Case {
        int page;
        const char* ssid;
        const char* password;
        int auth;
        const char* firstName;
        const char* payload; // empty: the content stays as it was
    };
    const Case cases[] = {
        {BarCodeWidget::WifiPage, "Home", "pw1", 0, "", "WIFI:S:Home;P:pw1;T:WPA;;"},
        {BarCodeWidget::WifiPage, "Home", "pw1", 2, "", "WIFI:S:Home;T:nopass;;"},
        {BarCodeWidget::WifiPage, "a;b", "p:w", 0, "", "WIFI:S:a\\;b;P:p\\:w;T:WPA;;"},
        {BarCodeWidget::WifiPage, "", "", 1, "", ""},
        {BarCodeWidget::ContactPage, "", "", 0, "Ann", "MECARD:N:,Ann;;"},
    };
    for (const Case& c : cases) {
        BarCodeShape* barcode = placeBarCode("unchanged");
        BarCodeWidget* editor = editSelected();
        ASSERT_NE(editor, nullptr);
        clickTab(editor, c.page);
        // Typed, then left with Tab (Return would press OK).
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        const auto fill = [&](const char* name, const char* text) {
            auto* edit = control<QLineEdit>(editor, name);
            edit->setFocus();
            EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); })) << name;
            QTest::keyClicks(edit, QString::fromUtf8(text));
            QTest::keyClick(edit, Qt::Key_Tab);
        };
        if (c.page == BarCodeWidget::WifiPage) {
            control<QComboBox>(editor, "cbAuthType")->setCurrentIndex(c.auth);
            fill("leSSID", c.ssid);
            fill("lePassword", c.password);
            if (c.ssid == QByteArray("a;b")) {
                EXPECT_TRUE(saveScreenshot(*editor, QStringLiteral("barcode-editor-wifi")));
            }
        } else {
            fill("leFirstName", c.firstName);
            EXPECT_TRUE(saveScreenshot(*editor, QStringLiteral("barcode-editor-contact")));
        }
        const QByteArray expected = *c.payload ? QByteArray(c.payload) : QByteArray("unchanged");
        EXPECT_EQ(barcode->content, expected) << c.payload;
        EXPECT_EQ(decoded(*barcode, QStringLiteral("zbarimg")), QString::fromUtf8(expected));
        press(editor, QDialogButtonBox::Ok);
        EXPECT_EQ(barcode->content, expected);
    }

    // Reopened, the escaped network reads back as typed.
    placeBarCode("WIFI:S:a\\;b;P:p\\:w;T:WPA;;");
    BarCodeWidget* editor = editSelected();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control<QTabWidget>(editor, "twTabs")->currentIndex(), int(BarCodeWidget::WifiPage));
    EXPECT_EQ(control<QLineEdit>(editor, "leSSID")->text(), QStringLiteral("a;b"));
    EXPECT_EQ(control<QLineEdit>(editor, "lePassword")->text(), QStringLiteral("p:w"));
    press(editor, QDialogButtonBox::Cancel);
}

TEST_F(BarCodeEditor, AContactCardOpensOnTheContactPage)
{
    placeBarCode("MECARD:N:Doe,Ann;TEL:123;;");
    BarCodeWidget* editor = editSelected();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control<QTabWidget>(editor, "twTabs")->currentIndex(), int(BarCodeWidget::ContactPage));
    EXPECT_EQ(control<QLineEdit>(editor, "leFirstName")->text(), QStringLiteral("Ann"));
    EXPECT_EQ(control<QLineEdit>(editor, "leLastName")->text(), QStringLiteral("Doe"));
    EXPECT_EQ(control<QLineEdit>(editor, "lePhone")->text(), QStringLiteral("123"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->focusWidget() == control<QLineEdit>(editor, "leFirstName"); }));
    press(editor, QDialogButtonBox::Cancel);
}

} // namespace
