// A galvo marker with no board answering: every button that needs the laser
// says "No laser connected" in a box over the window it was pressed in, and
// does nothing else (no job generated, no frame dialog, the wizard kept on
// its page).
#include "GalvoWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "runtools/GalvoCorrectionWizard.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

class GalvoNoLaser : public GalvoWindowFixture
{
protected:
    void SetUp() override
    {
        GalvoWindowFixture::SetUp();
        layerSettings()[0]->priority = 0;
        square = addSquare(40, 40, 20);
        marker.calls.clear();
        marker.connected = false;
    }

    // Presses the button with one box answered; a frame dialog that opens
    // (other than the row's own) is closed at once and counted.
    QList<MessageBoxDriver::SeenBox> press(const std::function<void()>& click)
    {
        MessageBoxDriver boxes({MessageBoxDriver::close()});
        QTimer frames;
        QObject::connect(&frames, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<FrameAdvanced*>(QApplication::activeModalWidget());
            if (dialog && dialog != frame.get()) {
                ++framesOpened;
                dialog->reject();
            }
        });
        frames.start(20);
        click();
        QTest::qWait(100); // the frame dialog's poll comes round
        return boxes.seen();
    }

    int framesOpened = 0;
    PathShape* square = nullptr;
    std::unique_ptr<FrameAdvanced> frame;
};

} // namespace

TEST_F(GalvoNoLaser, EveryButtonThatNeedsTheLaserSaysSoWhereItWasPressed)
{
    struct Row {
        const char* what;
        std::function<QWidget*()> pressIn; // presses the button, returns the window it is in
    };
    std::unique_ptr<GalvoCorrectionWizard> wizard;
    const Row rows[] = {
        {"the window's Start",
         [&] {
             QTest::mouseClick(form().pbStart, Qt::LeftButton);
             return static_cast<QWidget*>(window.get());
         }},
        {"the window's Frame",
         [&] {
             QTest::mouseClick(form().pbFrame, Qt::LeftButton);
             return static_cast<QWidget*>(window.get());
         }},
        {"the frame dialog's Start",
         [&] {
             frame = open({square});
             QTest::mouseClick(frame->findChild<QPushButton*>("pbStart"), Qt::LeftButton);
             return static_cast<QWidget*>(frame.get());
         }},
        {"the lens wizard's Start",
         [&] {
             wizard = std::make_unique<GalvoCorrectionWizard>(road(), window.get());
             wizard->show();
             QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
             EXPECT_EQ(wizard->currentId(), GalvoCorrectionWizard::SettingsPage);
             QTest::mouseClick(wizard->findChild<QPushButton*>("pbStart"), Qt::LeftButton);
             return static_cast<QWidget*>(wizard.get());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        marker.calls.clear();
        framesOpened = 0;
        QWidget* where = nullptr;
        const QList<MessageBoxDriver::SeenBox> seen = press([&] { where = row.pressIn(); });
        EXPECT_EQ(seen.size(), 1);
        if (!seen.isEmpty()) {
            EXPECT_EQ(seen[0].title.toStdString(), "No laser connected");
            EXPECT_TRUE(seen[0].text.contains("Connect its board")) << seen[0].text.toStdString();
            EXPECT_EQ(seen[0].parent, where);
        }
        EXPECT_EQ(marker.count("GenerateCuts"), 0) << marker.ops().join(' ').toStdString();
        EXPECT_EQ(framesOpened, 0);
        if (wizard) {
            EXPECT_EQ(wizard->currentId(), GalvoCorrectionWizard::SettingsPage) << "the wizard stays on its page";
        }
        frame.reset();
        wizard.reset();
    }
}

TEST_F(GalvoNoLaser, WithTheLaserAnsweringStartGoesAheadWithoutTheNotice)
{
    marker.connected = true;
    const QList<MessageBoxDriver::SeenBox> seen = press([&] { QTest::mouseClick(form().pbStart, Qt::LeftButton); });
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(marker.count("GenerateCuts"), 1) << marker.ops().join(' ').toStdString();
}
