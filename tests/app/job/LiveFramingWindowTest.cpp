// The window's frame commands on a galvo marker open live framing on the
// output shapes: the Frame button, its menu action, F1 and the controller's
// frame input; a start asked for in the dialog runs through the window's Start.
#include "GalvoWindowFixture.h"
#include "NextModalDialog.h"
#include "app/messages/MessageBoxDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

class LiveFramingWindow : public GalvoWindowFixture
{
protected:
    void SetUp() override
    {
        GalvoWindowFixture::SetUp();
        first = addSquare(20, 20, 10);
        second = addSquare(60, 20, 10);
        hidden = addSquare(60, 60, 10, 5);
        layerSettings()[5]->doOutput = false;
        layerSettings()[0]->priority = 0; // in use, as the layer list numbers it
    }

    // Runs the command and notes what the dialog that it opens frames.
    QList<Shape*> framedBy(const std::function<void()>& command)
    {
        // The window has the keyboard again after an earlier dialog, as a user clicks it.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QList<Shape*> framed;
        bool opened = false;
        onNextModalDialog<FrameAdvanced>([&](FrameAdvanced& dialog) {
            opened = true;
            framed = dialog.frameOutlines().movableShapes;
            dialog.reject();
        });
        command();
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened && !QApplication::activeModalWidget(); }, 5000));
        return framed;
    }

    PathShape* first = nullptr;
    PathShape* second = nullptr;
    PathShape* hidden = nullptr;
};

TEST_F(LiveFramingWindow, EveryFrameCommandOpensTheDialogOnTheOutputShapes)
{
    const QList<Shape*> output{first, second};
    struct Case {
        const char* name;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"pbFrame", [&] { QTest::mouseClick(form().pbFrame, Qt::LeftButton); }},
        {"actionFrame_Laser", [&] { form().actionFrame_Laser->trigger(); }},
        {"F1", [&] { QTest::keyClick(window.get(), Qt::Key_F1); }},
        {"the frame input", [&] { marker.frameInput = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(framedBy(c.command), output);
    }
}

TEST_F(LiveFramingWindow, ARotaryStartAskedForInTheDialogRunsThroughTheWindowsStart)
{
    marker.rotaryOn = true;
    onNextModalDialog<FrameAdvanced>([](FrameAdvanced& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
    });
    MessageBoxDriver boxes({MessageBoxDriver::close(), MessageBoxDriver::close()});
    QTest::mouseClick(form().pbFrame, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return marker.count("GenerateCuts") == 1; }, 5000)) << marker.ops().join(' ').toStdString();
    for (const auto& box : boxes.seen())
        ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
}

TEST_F(LiveFramingWindow, CutSelectedWithNothingSelectedWarns)
{
    form().cbCutSelected->setChecked(true);
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("Turn off Cut Selected")});
    QTest::mouseClick(form().pbFrame, Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Nothing Selected");
    EXPECT_EQ(boxes.seen()[0].text, "You have 'Cut Selected Graphics' enabled, but have not selected anything.");
    EXPECT_FALSE(form().cbCutSelected->isChecked());
    EXPECT_EQ(marker.count("SetFramePath"), 0) << "nothing was framed";
}
