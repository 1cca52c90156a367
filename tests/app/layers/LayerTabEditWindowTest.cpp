// Tabs edited in the layer editor that a row of the "Cuts / Layers" list
// opens: the shapes change while the dialog is open, Cancel takes that back
// and OK records it as one undo step.
#include "app/MainWindowFixture.h"

#include "layers/CutSettingTreeItem.h"
#include "layers/LayerPanel.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "DocumentSnapshot.h"
#include "FakeGalvoDriver.h"
#include "NextModalDialog.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "dialogs/CutSettingEdit.h"
#include "dialogs/CutSettingEditorBase.h"
#include "document/ProjectDocument.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "undo/UndoHistory.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

class LayerTabEditWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        windowParts(*window).layerPanel()->question = [this](const QString& title, const QString&) {
            questions.append(title);
            return answer;
        };
        setCurrentProtocol(&grbl);
        layer = layerSettingAt(2, false);
        layer->Params().type = CutType_Cut;
        layer->Params().tabsEnabled = true;
        layer->tabs.manualTabs = true;
        layer->tabs.tabSize = 1.0f;
        layer->UpdateTabsEnabled();
    }
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        MainWindowFixture::TearDown();
    }

    ProjectDocument& doc() { return *currentDocument(); }
    DocumentSnapshot snap() const { return DocumentSnapshot::take(*currentDocument(), &window->selection()); }

    // Two 20 mm squares on the layer, with two manual tabs each when asked.
    void addSquares(bool withTabs)
    {
        for (float x : {0.0f, 40.0f}) {
            PathShape* shape = groupfix::square(x, 0.0f, 20.0f);
            shape->cutSetting = layer;
            if (withTabs) {
                shape->AddTab(Point2(x + 10.0f, 0.0f), true);
                shape->AddTab(Point2(x + 10.0f, 20.0f), true);
            }
            doc().AddShape(shape, true);
            squares.append(shape);
        }
        sendLaserEvent(LE_LayerListChanged);
    }

    QList<qsizetype> tabCounts() const
    {
        QList<qsizetype> counts;
        for (Shape* shape : squares)
            counts.append(shape->activeTabs().size());
        return counts;
    }

    // Opens the row's editor as a double click does and runs `whileOpen` in it.
    void editRow(const std::function<void(CutSettingEdit&)>& whileOpen)
    {
        bool ran = false;
        onNextModalDialog<CutSettingEdit>([&](CutSettingEdit& editor) {
            whileOpen(editor);
            ran = true;
        });
        QTreeWidget* tree = form().tvCutSettings;
        ASSERT_GT(tree->topLevelItemCount(), 0);
        const QRect cell = tree->visualRect(tree->model()->index(0, CutColumn_Name));
        // Selecting the row refreshes the list; the double click then finds it settled.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::qWait(50);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }));
    }

    template <typename T = QWidget>
    static T* child(CutSettingEdit& editor, const char* name)
    {
        T* widget = editor.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void press(CutSettingEdit& editor, QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(child<QDialogButtonBox>(editor, "buttonBox")->button(which), Qt::LeftButton);
    }

    Protocol_GRBL grbl;
    CutSetting* layer = nullptr;
    QList<Shape*> squares;
    QStringList questions;
    bool answer = false;
};

const QList<qsizetype> twoEach{2, 2};
const QList<qsizetype> none{0, 0};

} // namespace

TEST_F(LayerTabEditWindowTest, ClearAllTabsThenCancelPutsEveryTabBack)
{
    addSquares(true);
    const DocumentSnapshot before = snap();
    answer = true;
    QList<qsizetype> whileOpen;
    editRow([&](CutSettingEdit& editor) {
        QTest::mouseClick(child<QPushButton>(editor, "pbClearAllTabs"), Qt::LeftButton);
        whileOpen = tabCounts();
        EXPECT_TRUE(child<QRadioButton>(editor, "rbTabsManual")->isChecked());
        press(editor, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(questions, QStringList{"Clear All Tabs"});
    EXPECT_EQ(whileOpen, none) << "the canvas shows the cleared shapes at once";
    EXPECT_EQ(tabCounts(), twoEach);
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(LayerTabEditWindowTest, ClearAllTabsThenOkIsOneUndoStep)
{
    addSquares(true);
    answer = true;
    editRow([&](CutSettingEdit& editor) {
        QTest::mouseClick(child<QPushButton>(editor, "pbClearAllTabs"), Qt::LeftButton);
        press(editor, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(tabCounts(), none);
    EXPECT_TRUE(layer->AnyTabsEnabled()) << "the layer keeps its tabs switched on";
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Change cut settings"));
    undoHistory().undo();
    EXPECT_EQ(tabCounts(), twoEach);
    EXPECT_FALSE(undoHistory().canUndo()) << "one step";
    undoHistory().redo();
    EXPECT_EQ(tabCounts(), none);
    EXPECT_TRUE(layer->AnyTabsEnabled());
}

TEST_F(LayerTabEditWindowTest, SwitchingToAutomaticAsksBeforeDroppingManualTabs)
{
    addSquares(true);
    const DocumentSnapshot before = snap();
    struct Case {
        const char* name;
        bool yes;
        QDialogButtonBox::StandardButton close;
        bool manualWhileOpen;
    };
    const Case cases[] = {
        {"No keeps Manual and the tabs", false, QDialogButtonBox::Ok, true},
        {"Yes then Cancel brings the manual tabs back", true, QDialogButtonBox::Cancel, false},
    };
    for (const Case& c : cases) {
        questions.clear();
        answer = c.yes;
        bool manualChecked = !c.manualWhileOpen;
        editRow([&](CutSettingEdit& editor) {
            QTest::mouseClick(child<QRadioButton>(editor, "rbTabsAuto"), Qt::LeftButton);
            manualChecked = child<QRadioButton>(editor, "rbTabsManual")->isChecked();
            press(editor, c.close);
        });
        EXPECT_EQ(questions, QStringList{"Switch to Automatic Tabs"}) << c.name;
        EXPECT_EQ(manualChecked, c.manualWhileOpen) << c.name;
        EXPECT_EQ(tabCounts(), twoEach) << c.name;
        EXPECT_TRUE(layer->tabs.manualTabs) << c.name;
        EXPECT_EQ(snap(), before) << c.name;
        EXPECT_FALSE(undoHistory().canUndo()) << c.name;
    }
}

TEST_F(LayerTabEditWindowTest, ClearAllTabsWithoutTabsAsksNothing)
{
    addSquares(false);
    const DocumentSnapshot before = snap();
    editRow([&](CutSettingEdit& editor) {
        QTest::mouseClick(child<QPushButton>(editor, "pbClearAllTabs"), Qt::LeftButton);
        press(editor, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(LayerTabEditWindowTest, ChangingTheSpacingRegeneratesEveryShapesTabs)
{
    layer->tabs.manualTabs = false;
    layer->tabs.tabsUseSpacing = true;
    layer->tabs.tabSpacing = 50.0f;
    layer->tabs.tabCount = 1;
    addSquares(false);
    QList<qsizetype> wide;
    QList<qsizetype> narrow;
    const auto current = [&] {
        QList<qsizetype> counts;
        for (Shape* shape : squares)
            counts.append(shape->CurrentTabs(false, false).size());
        return counts;
    };
    editRow([&](CutSettingEdit& editor) {
        wide = current();
        auto* spacing = child<QDoubleSpinBox>(editor, "sbTabSpacing");
        spacing->setFocus();
        spacing->selectAll();
        QTest::keyClicks(spacing, QStringLiteral("10"));
        narrow = current();
        press(editor, QDialogButtonBox::Cancel);
    });
    ASSERT_EQ(wide.size(), 2);
    ASSERT_EQ(narrow.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(wide[i], 1) << i;
        EXPECT_GT(narrow[i], wide[i]) << "square " << i << " got tabs every 10 mm";
    }
    EXPECT_FALSE(layer->appliedTabsValid) << "the caller ends the preview";
}

TEST_F(LayerTabEditWindowTest, ARowOpensTheEditorOfTheDriversKind)
{
    addSquares(false);
    FakeGalvoDriver marker;
    struct Case {
        Protocol* driver;
        bool galvoEditor;
    };
    for (const Case& c : {Case{&grbl, false}, Case{&marker, true}}) {
        setCurrentProtocol(c.driver);
        QString opened;
        bool ran = false;
        onNextModalDialog<CutSettingEditorBase>([&](CutSettingEditorBase& editor) {
            opened = QString::fromLatin1(editor.metaObject()->className());
            ran = true;
            editor.reject();
        });
        QTreeWidget* tree = form().tvCutSettings;
        const QRect cell = tree->visualRect(tree->model()->index(0, CutColumn_Name));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::qWait(50);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(opened, c.galvoEditor ? QStringLiteral("CutSettingEditGalvo") : QStringLiteral("CutSettingEdit"));
    }
    setCurrentProtocol(&grbl);
}
