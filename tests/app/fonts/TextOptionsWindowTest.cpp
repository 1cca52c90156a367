#include "app/ShapesWindowFixture.h"

#include "CoreGui/shapes/text/ShxFixtures.h"
#include "dialogs/EditTextDialog.h"
#include "dialogs/SettingsDialog.h"
#include "fonts/QTextOptions.h"
#include "window/TextFontsController.h"
#include "widgets/QNumEntry.h"

#include "shapes/text/TextShape.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// The text options in the real window: the panel on the text tool bar, the
// text tool, the selection, the Edit Text dialog, paste and the preferences.
namespace {
class TextOptionsWindow : public ShapesWindowFixture
{
protected:
    void SetUp() override
    {
        ShapesWindowFixture::SetUp();
        prefs->DefaultFontName = QStringLiteral("Liberation Sans");
        prefs->DefaultFontHeight = 12.0f;
        windowParts(*window).textFontsController().preferencesLoaded();
        options = &windowParts(*window).textFontsController().panel();
        canvas = window->canvas();
        canvas->zoomAbout(QPointF(40, 40), 1.0);
        canvas->zoomBy(4.0 / canvas->zoom());
    }
    template <typename T = QWidget>
    T* control(QWidget* panel, const char* name) const
    {
        return panel->findChild<T*>(QLatin1String(name));
    }
    QQVFontComboBox* picker(QWidget* panel) const { return control<QQVFontComboBox>(panel, "fcFont"); }
    TextShape* addText(const QString& string, float x, const QString& family = QStringLiteral("DejaVu Sans"))
    {
        auto* text = new TextShape;
        text->font = FontRegistry::instance().findFont(family);
        text->height = 12.0f;
        text->SetText(string);
        text->transform.translate({x, 40});
        text->invalidate();
        currentDocument()->AddShape(text, true);
        return text;
    }
    // A text typed with the text tool at (x, 40).
    TextShape* typeText(const QString& keys, float x)
    {
        form().actionEditText->trigger();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->mapToWidget(QPointF(x, 40)).toPoint());
        QTest::keyClicks(canvas, keys);
        form().actionSelect->trigger();
        return dynamic_cast<TextShape*>(shapes().last());
    }
    // The list entry of a family in the "All Fonts" section.
    static int allFontsEntry(QQVFontComboBox* box, const QString& family)
    {
        for (int i = box->headerIndexes().last(); i < box->count(); ++i)
            if (box->itemData(i, QQVFontComboBox::FamilyRole).toString() == family)
                return i;
        return -1;
    }
    // Opens the list and clicks the family's entry, as a user picks a font.
    static void chooseFromList(QQVFontComboBox* box, const QString& family)
    {
        const int entry = allFontsEntry(box, family);
        ASSERT_GE(entry, 0) << family.toStdString();
        box->showPopup();
        QAbstractItemView* view = box->view();
        const QModelIndex index = view->model()->index(entry, 0);
        view->scrollTo(index);
        QTest::qWait(10);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
    }
    // Enter finishes the edit (in a dialog it then presses the default button, OK).
    static void typeNumber(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll(); // Ctrl+A is the window's Select All
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    bool isRecent(const QString& family) const
    {
        return std::any_of(prefs->FontRecents.cbegin(), prefs->FontRecents.cend(),
                           [&](const TextFont& f) { return f.family == family; });
    }
    QTextOptions* options = nullptr;
    EditWindow* canvas = nullptr;
};
} // namespace

TEST_F(TextOptionsWindow, TypedTextTakesThePanelsFontAndHeightAndIsPlain)
{
    ASSERT_TRUE(form().tbText->isAncestorOf(options));
    EXPECT_FALSE(options->isEnabled()) << "nothing to edit at start";
    form().actionEditText->trigger();
    EXPECT_TRUE(options->isEnabled());
    control<QComboBox>(options, "cbEvalType")->setCurrentIndex(1);
    ASSERT_EQ(control<QComboBox>(options, "cbEvalType")->currentText(), QStringLiteral("Date/Time"));
    TextShape* oak = typeText(QStringLiteral("Oak"), 40);
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->text, QStringLiteral("Oak"));
    EXPECT_EQ(oak->font.family, QStringLiteral("Liberation Sans"));
    EXPECT_FLOAT_EQ(oak->height, 12.0f);
    EXPECT_EQ(oak->evalMode, 0);
    EXPECT_TRUE(isRecent(QStringLiteral("Liberation Sans"))) << "the font of a typed text is a recent font";
}

TEST_F(TextOptionsWindow, ChoosingAFontIsOneUndoStepAndThePreviewNone)
{
    TextShape* a = addText(QStringLiteral("Ash"), 20);
    TextShape* b = addText(QStringLiteral("Elm"), 60);
    select({a});
    ASSERT_EQ(options->attachedShapes(), QList<TextShape*>{a});
    QQVFontComboBox* fonts = picker(options);
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    chooseFromList(fonts, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(a->font.family, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(undoSteps(), steps + 1);
    // The chosen font becomes a recent one once the user rests on it.
    QTimer& rest = windowParts(*window).textFontsController().recentFontTimer();
    EXPECT_TRUE(rest.isActive());
    EXPECT_EQ(rest.interval(), 3000);
    EXPECT_FALSE(isRecent(QStringLiteral("Liberation Serif")));
    rest.stop();
    windowParts(*window).textFontsController().recent_font_timer();
    EXPECT_TRUE(isRecent(QStringLiteral("Liberation Serif")));
    undoHistory().undo();
    EXPECT_EQ(a->font.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(snapshot(), before);

    // Arrowing through the open list previews on every text; Escape puts them back.
    select({a, b});
    const int now = undoSteps();
    fonts->showPopup();
    QAbstractItemView* view = fonts->view();
    view->setCurrentIndex(view->model()->index(allFontsEntry(fonts, QStringLiteral("Liberation Mono")), 0));
    QTest::keyClick(view, Qt::Key_Down);
    const QString previewed = fonts->highlightedFont().family;
    ASSERT_NE(previewed, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(a->font.family, previewed);
    EXPECT_EQ(b->font.family, previewed);
    EXPECT_TRUE(textEditingActive());
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
    EXPECT_EQ(a->font.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(b->font.family, QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(textEditingActive());
    EXPECT_EQ(undoSteps(), now);
}

TEST_F(TextOptionsWindow, TheSameHeightAgainPushesNothing)
{
    TextShape* a = addText(QStringLiteral("Ash"), 20);
    TextShape* b = addText(QStringLiteral("Elm"), 60);
    select({a, b});
    auto* height = control<QNumEntry>(options, "sbHeight");
    const int steps = undoSteps();
    typeNumber(height, QStringLiteral("12"));
    EXPECT_EQ(undoSteps(), steps);
    typeNumber(height, QStringLiteral("14"));
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_FLOAT_EQ(a->height, 14.0f);
    EXPECT_FLOAT_EQ(b->height, 14.0f);
    typeNumber(height, QStringLiteral("14"));
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(TextOptionsWindow, WhatTheSelectionLetsThePanelEdit)
{
    const QStringList controls{"fcFont", "sbHeight", "cbBold", "cbItalic", "cbWeld", "sbLetterSpacing",
                               "sbLineSpacing", "cbHAlign", "cbVAlign", "cbEvalType", "sbVariableOffset"};
    auto enabled = [&] {
        QStringList on;
        for (const QString& name : controls)
            if (options->findChild<QWidget*>(name)->isEnabled())
                on << name;
        return on;
    };
    TextShape* locked = addText(QStringLiteral("Ash"), 20);
    locked->stateFlags |= Shape::Locked;
    select({locked});
    EXPECT_TRUE(options->isEnabled());
    EXPECT_EQ(enabled(), QStringList{});

    TextShape* onPath = addText(QStringLiteral("Elm"), 60);
    onPath->SetAttachedShape(addLine({0, 0}, {50, 0}));
    select({onPath});
    QStringList allButLineSpacing = controls;
    allButLineSpacing.removeOne(QStringLiteral("sbLineSpacing"));
    EXPECT_EQ(enabled(), allButLineSpacing);
    onPath->SetAttachedShape(nullptr);

    ShxFont glyphs;
    ASSERT_TRUE(glyphs.load(shxfix::shapesFile()));
    TextShape* stroked = addText(QStringLiteral("ABBA"), 100);
    stroked->font = TextFont::shxFont(QStringLiteral("romans"), glyphs);
    select({stroked});
    EXPECT_FALSE(control(options, "cbBold")->isEnabled());
    EXPECT_TRUE(control(options, "cbItalic")->isEnabled());

    TextShape* missing = addText(QStringLiteral("Oak"), 140);
    missing->useBackupPath = true;
    select({missing});
    EXPECT_FALSE(options->isEnabled());
    EXPECT_TRUE(options->attachedShapes().isEmpty());
    select({missing, onPath});
    EXPECT_TRUE(options->isEnabled());

    // Several texts show the first one's values.
    onPath->height = 7.0f;
    onPath->bold = true;
    missing->height = 9.0f;
    select({onPath, missing});
    EXPECT_FLOAT_EQ(control<QNumEntry>(options, "sbHeight")->valueInUnits(QNumEntry::Millimetres, false), 7.0f);
    EXPECT_TRUE(control<QCheckBox>(options, "cbBold")->isChecked());
}

// Closing the list without a choice and no text attached keeps the panel's
// font, so the next text has one.
TEST_F(TextOptionsWindow, ListClosedWithoutAChoiceKeepsTheNextTextsFont)
{
    form().actionEditText->trigger();
    QQVFontComboBox* fonts = picker(options);
    fonts->showPopup();
    QTest::keyClick(fonts->view(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fonts->view()->isVisible(); }));
    EXPECT_EQ(options->currentFont().family, QStringLiteral("Liberation Sans"));
    TextShape* pine = typeText(QStringLiteral("Pine"), 40);
    ASSERT_NE(pine, nullptr);
    EXPECT_EQ(pine->font.family, QStringLiteral("Liberation Sans"));
}

TEST_F(TextOptionsWindow, EditTextDialogChangesAreOneStepOnOkAndNoneOnCancel)
{
    TextShape* text = addText(QStringLiteral("Birch"), 40);
    select({text});
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    form().actionEdit_Text->trigger();
    auto* dialog = window->findChild<EditTextDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTextOptions* own = dialog->textOptions();
    EXPECT_EQ(own->objectName(), QStringLiteral("txtOptions"));
    EXPECT_FALSE(own->isUndoMode());
    chooseFromList(picker(own), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(text->font.family, QStringLiteral("Liberation Serif")) << "written live";
    EXPECT_EQ(undoSteps(), steps) << "the panel pushes nothing while the dialog is open";
    // Enter applies the height, then takes the dialog's OK.
    typeNumber(control<QNumEntry>(own, "sbHeight"), QStringLiteral("20"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<EditTextDialog*>() == nullptr; }));
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Edit Text Shape"));
    EXPECT_EQ(text->font.family, QStringLiteral("Liberation Serif"));
    EXPECT_FLOAT_EQ(text->height, 20.0f);
    EXPECT_EQ(options->currentFont().family, QStringLiteral("Liberation Serif")) << "the tool bar shows the text";
    EXPECT_FLOAT_EQ(options->currentHeight(), 20.0f);
    undoHistory().undo();
    EXPECT_EQ(snapshot(), before);

    form().actionEdit_Text->trigger();
    dialog = window->findChild<EditTextDialog*>();
    ASSERT_NE(dialog, nullptr);
    chooseFromList(picker(dialog->textOptions()), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(text->font.family, QStringLiteral("Liberation Mono"));
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<EditTextDialog*>() == nullptr; }));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TextOptionsWindow, PastedTextTakesThePanelsFontAndHeight)
{
    options->setFontByName(QStringLiteral("Liberation Serif"));
    options->setHeight(15.0f);
    QGuiApplication::clipboard()->setText(QStringLiteral("Pine"));
    form().actionPaste->trigger();
    auto* pasted = dynamic_cast<TextShape*>(shapes().value(0));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->text, QStringLiteral("Pine"));
    EXPECT_EQ(pasted->font.family, QStringLiteral("Liberation Serif"));
    EXPECT_FLOAT_EQ(pasted->height, 15.0f);
}

TEST_F(TextOptionsWindow, PreferencesDialogSetsTheShxFolderAndTheDefaultFont)
{
    const QString folder = temp.filePath(QStringLiteral("shx"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/stencil.shx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(shxfix::shapesFile());
    file.close();

    SettingsDialog dialog(*globalPreferences(), window.get());
    dialog.show();
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* files = dialog.findChild<QFileDialog*>();
        if (!files || !files->isVisible())
            return;
        chooser.stop();
        files->selectFile(folder);
        static_cast<QDialog*>(files)->accept();
    });
    chooser.start(10);
    dialog.findChild<QPushButton*>(QStringLiteral("pbSetSHXPath"))->click();
    ASSERT_EQ(prefs->SHXPath, folder);
    EXPECT_TRUE(FontRegistry::instance().hasShxFont(QStringLiteral("stencil")));
    QQVFontComboBox* panelFonts = picker(options);
    const int entry = allFontsEntry(panelFonts, QStringLiteral("stencil"));
    ASSERT_GT(entry, 0) << "the SHX font reaches the panel's picker";
    EXPECT_EQ(panelFonts->itemData(entry).toUInt(), quint32(TextFont::Shx));

    QQVFontComboBox* defaultFont = picker(&dialog);
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(defaultFont))
                tabs->setCurrentIndex(i);
    chooseFromList(defaultFont, QStringLiteral("Liberation Serif"));
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    EXPECT_EQ(prefs->DefaultFontName, QStringLiteral("Liberation Serif"));
}
