// The material test on a galvo marker: the command is offered, the material
// is edited in the galvo editor, and Frame opens live framing on the grid,
// whose moves shift the grid's centre and whose Start runs the grid.
#include "app/job/GalvoWindowFixture.h"
#include "DocumentSnapshot.h"
#include "NextModalDialog.h"

#include "commands/CommandTable.h"
#include "dialogs/CutSettingEditorBase.h"
#include "prefs/Preferences.h"
#include "testpatterns/MaterialTest.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>

class MaterialTestGalvo : public GalvoWindowFixture
{
protected:
    void SetUp() override
    {
        GalvoWindowFixture::SetUp();
        material.Params().speed = 1000.0f;
        border.Params().type = CutType_Cut;
    }

    std::unique_ptr<MaterialTest> open()
    {
        JobPanel* jobs = windowParts(*window).jobPanel();
        auto dialog = std::make_unique<MaterialTest>(TestPatternRoad{&jobs->road(), &jobs->frame()}, &marker,
                                                     &marker.device, MaterialTestSettings{&material, &text, &border},
                                                     window.get(), path("presets/material_test_presets.qvmt"));
        dialog->show();
        return dialog;
    }
    static void click(MaterialTest& dialog, const char* name)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
    static double value(MaterialTest& dialog, const char* name)
    {
        return dialog.findChild<QDoubleSpinBox*>(QLatin1String(name))->value();
    }

    CutSetting material;
    CutSetting text;
    CutSetting border;
};

TEST_F(MaterialTestGalvo, TheCommandIsOfferedWithItsFormToolTip)
{
    QAction* action = form().actionMaterial_Test;
    setCurrentProtocol(nullptr);
    windowParts(*window).commandTable().refreshStates();
    const QString formTip = action->toolTip();
    setCurrentProtocol(&marker);
    windowParts(*window).commandTable().refreshStates();
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->toolTip(), formTip);
    bool opened = false;
    onNextModalDialog<MaterialTest>([&](MaterialTest& dialog) {
        opened = true;
        dialog.reject();
    });
    action->trigger();
    EXPECT_TRUE(opened);
}

TEST_F(MaterialTestGalvo, EditMaterialOpensTheGalvoEditor)
{
    auto dialog = open();
    QString editor;
    onNextModalDialog<CutSettingEditorBase>([&](CutSettingEditorBase& opened) {
        editor = QString::fromLatin1(opened.metaObject()->className());
        opened.reject();
    });
    click(*dialog, "pbEditMat");
    EXPECT_EQ(editor, "CutSettingEditGalvo");
}

TEST_F(MaterialTestGalvo, FrameMovesTheCentresAndItsStartRunsTheGrid)
{
    globalPreferences()->NormalMoveIncrement = 1.0f;
    auto dialog = open();
    const double x = value(*dialog, "sbXCenter");
    const double y = value(*dialog, "sbYCenter");
    const DocumentSnapshot project = DocumentSnapshot::take(*currentDocument(), nullptr);
    QList<Shape*> framed;
    onNextModalDialog<FrameAdvanced>([&](FrameAdvanced& live) {
        framed = live.frameOutlines().movableShapes;
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&live, Qt::Key_Right);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&live, Qt::Key_Down);
        QTest::mouseClick(live.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Close),
                          Qt::LeftButton);
    });
    click(*dialog, "pbFrame");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !framed.isEmpty() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(framed, dialog->grid().shapes()) << "the grid's group";
    EXPECT_EQ(value(*dialog, "sbXCenter"), x + 5.0);
    EXPECT_EQ(value(*dialog, "sbYCenter"), y - 3.0);
    EXPECT_EQ(marker.count("GenerateCuts"), 0);

    bool started = false;
    onNextModalDialog<FrameAdvanced>([&](FrameAdvanced& live) {
        started = true;
        QTest::mouseClick(live.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
    });
    click(*dialog, "pbFrame");
    ASSERT_TRUE(QTest::qWaitFor([&] { return started && marker.count("GenerateCuts") == 1; }))
        << marker.ops().join(' ').toStdString();
    for (const FakeGalvoDriver::Call& call : marker.calls) {
        if (call.op == "GenerateCuts") {
            EXPECT_GT(call.args.value(0).toInt(), 0) << "the grid's cells were output";
        }
    }
    EXPECT_EQ(value(*dialog, "sbXCenter"), x + 5.0) << "no move this time";
    EXPECT_EQ(DocumentSnapshot::take(*currentDocument(), nullptr), project);
}
