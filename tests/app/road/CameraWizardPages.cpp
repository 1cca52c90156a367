#include "app/road/CameraWizardPages.h"

#include "app/road/RoadSteps.h"

#include "camera/wizards/CameraCalibrationWizard.h"
#include "camera/wizards/MultiCameraAlignmentWizard.h"
#include "camera/wizards/NewCameraWizard.h"
#include "player/StreamPlayer.h"
#include "ui_MultiCameraAlignmentWizard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace road {
namespace {

using Align = MultiCameraAlignmentWizard;

constexpr int pageTimeoutMs = 20000;

// Answers the message boxes a walk meets, each by the button named for its
// title; a box nobody expected is closed and named in a failure, so that the
// walk goes on rather than wait under it.
class BoxAnswers
{
public:
    explicit BoxAnswers(QMap<QString, QString> answers) : answers(std::move(answers))
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const QPointer<QMessageBox> target(box);
        const auto answer = answers.constFind(box->windowTitle());
        timer.stop();
        // From a timer of its own: the click returns only once the box's loop has ended.
        QTimer::singleShot(0, &timer, [this, target, answer] {
            if (target && answer != answers.constEnd()) {
                clickMessageButton(*target, answer.value());
            } else if (target) {
                ADD_FAILURE() << "a box nobody expected: \"" << target->windowTitle().toStdString() << "\": "
                              << target->text().toStdString();
                target->reject();
            }
            timer.start();
        });
    }

    QMap<QString, QString> answers;
    QTimer timer;
};

void clickNext(NewCameraWizard& wizard)
{
    click(wizard.button(QWizard::NextButton));
}

void clickBack(NewCameraWizard& wizard)
{
    click(wizard.button(QWizard::BackButton));
}

// The button of the card with that title, among the page's cards once they
// are shown (a page rebuilds its cards when it is entered again).
QPushButton* cardButton(QWidget& page, const QString& title)
{
    QPushButton* button = nullptr;
    const auto shown = [&] {
        for (QLabel* label : page.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QStringLiteral("<b>%1</b>").arg(title))
                button = label->parentWidget()->findChild<QPushButton*>();
        return button != nullptr;
    };
    EXPECT_TRUE(QTest::qWaitFor(shown, pageTimeoutMs)) << "no card " << title.toStdString();
    return button;
}

// The lens calibration from its first step: the board, the captures, and
// the model choice and the end shown as the captures would reach them; back
// to the page it was opened from.
void walkCalibrationSteps(NewCameraWizard& wizard, const PageVisit& visit)
{
    waitForPage(wizard, NewCameraWizard::CalibrateWithWizardPage);
    CameraCalibrationWizard* calibration = wizard.embeddedCalibration();
    ASSERT_NE(calibration, nullptr);
    visit(wizard, QStringLiteral("lens calibration: the board"));
    clickNext(wizard);
    ASSERT_EQ(calibration->step(), 1);
    visit(wizard, QStringLiteral("lens calibration: captures"));
    // The fits need captures of a real board: their pages are shown as the fits would show them.
    auto* steps = calibration->findChild<QStackedWidget*>(QStringLiteral("swPages"));
    ASSERT_NE(steps, nullptr);
    for (const char* page : {"pg_Choose", "pg_Complete"}) {
        steps->setCurrentWidget(steps->findChild<QWidget*>(QLatin1String(page)));
        visit(wizard, QStringLiteral("lens calibration: ") + QLatin1String(page).mid(3).toString().toLower());
    }
    calibration->showStep();
    clickBack(wizard);
    ASSERT_EQ(calibration->step(), 0);
    clickBack(wizard);
}

// From the mode page: the mode's introduction, the pattern, the burn and
// the instructions (the marker panel of a manual alignment); back to the
// mode page.
void walkAlignmentMode(NewCameraWizard& wizard, bool automatic, const PageVisit& visit)
{
    Align& alignment = *wizard.embeddedAlignment();
    const QString mode = automatic ? QStringLiteral("automatic") : QStringLiteral("manual");
    click(automatic ? alignment.form().rbAutomatic : alignment.form().rbManual);
    const std::pair<Align::State, const char*> steps[] = {
        {automatic ? Align::AutoIntro : Align::ManualIntro, "introduction"},
        {Align::PatternSetup, "pattern"},
        {Align::PatternBurn, "burn"},
        {automatic ? Align::AutoInstructions : Align::ManualInstructions, automatic ? "tags" : "markers"},
    };
    for (const auto& [state, name] : steps) {
        clickNext(wizard);
        ASSERT_EQ(alignment.state, state) << name;
        visit(wizard, QStringLiteral("alignment, %1: %2").arg(mode, QLatin1String(name)));
    }
    for (size_t back = 0; back < std::size(steps); ++back)
        clickBack(wizard);
    ASSERT_EQ(alignment.state, Align::SelectMode);
}

// The alignment from its first step through both modes; its last step is
// shown as a finished alignment would reach it; back to the page it was
// opened from.
void walkAlignmentSteps(NewCameraWizard& wizard, const PageVisit& visit)
{
    waitForPage(wizard, NewCameraWizard::AlignWithWizardPage);
    ASSERT_NE(wizard.embeddedAlignment(), nullptr);
    Align& alignment = *wizard.embeddedAlignment();
    visit(wizard, QStringLiteral("alignment: before you begin"));
    clickNext(wizard);
    ASSERT_EQ(alignment.state, Align::SelectMode);
    visit(wizard, QStringLiteral("alignment: mode"));
    walkAlignmentMode(wizard, false, visit);
    walkAlignmentMode(wizard, true, visit);
    // A finished alignment needs the markers found: its page is shown as the procedure would reach it.
    alignment.state = Align::Complete;
    alignment.showState();
    visit(wizard, QStringLiteral("alignment: complete"));
    alignment.state = Align::SelectMode;
    alignment.showState();
    clickBack(wizard);
    ASSERT_EQ(alignment.state, Align::BeforeYouBegin);
    clickBack(wizard);
}

void waitForStream(NewCameraWizard& wizard)
{
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return wizard.streamPlayer() && wizard.streamPlayer()->state() == Vision::ConnectionState::Connected; },
        pageTimeoutMs))
        << "the camera did not stream";
}

} // namespace

void waitForPage(NewCameraWizard& wizard, int id)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.currentId() == id; }, pageTimeoutMs))
        << "waited for page " << id << ", on page " << wizard.currentId();
}

void clickCard(NewCameraWizard& wizard, const QString& title)
{
    click(cardButton(*wizard.currentPage(), title));
}

void walkNewCameraPages(NewCameraWizard& wizard, const QString& cameraUrl, const PageVisit& visit)
{
    const BoxAnswers boxes({{QStringLiteral("No Alignment Selected"), QStringLiteral("Yes")}});
    waitForPage(wizard, NewCameraWizard::ChooseTypePage);
    visit(wizard, QStringLiteral("camera kind"));
    clickCard(wizard, QStringLiteral("Load from Preset"));
    waitForPage(wizard, NewCameraWizard::ChoosePresetPage);
    visit(wizard, QStringLiteral("presets"));
    clickBack(wizard);
    waitForPage(wizard, NewCameraWizard::ChooseTypePage);
    clickCard(wizard, QStringLiteral("Network"));
    waitForPage(wizard, NewCameraWizard::FindSourcePage);
    typeInto(wizard.currentPage()->findChild<QLineEdit*>(QStringLiteral("findSourceIPAddress")), cameraUrl);
    waitForStream(wizard);
    visit(wizard, QStringLiteral("source"));
    clickNext(wizard);
    waitForPage(wizard, NewCameraWizard::ChooseLensCalibrationPage);
    visit(wizard, QStringLiteral("lens choice"));
    clickCard(wizard, QStringLiteral("Create New Lens Calibration"));
    walkCalibrationSteps(wizard, visit);
    waitForPage(wizard, NewCameraWizard::ChooseLensCalibrationPage);
    clickCard(wizard, QStringLiteral("Precalibrated Camera"));
    waitForPage(wizard, NewCameraWizard::CalibrateLensPage);
    visit(wizard, QStringLiteral("lens list"));
    clickNext(wizard);
    waitForPage(wizard, NewCameraWizard::SelectMountTypePage);
    visit(wizard, QStringLiteral("mounting"));
    clickNext(wizard);
    walkAlignmentSteps(wizard, visit);
    waitForPage(wizard, NewCameraWizard::SelectMountTypePage);
    // The mount page goes to the alignment list when the camera has an alignment of its mounting.
    wizard.setCurrentId(NewCameraWizard::AlignWorkspacePage);
    waitForPage(wizard, NewCameraWizard::AlignWorkspacePage);
    visit(wizard, QStringLiteral("alignment list"));
    clickNext(wizard);
    waitForPage(wizard, NewCameraWizard::EditCameraPage);
    visit(wizard, QStringLiteral("summary"));
}

void walkEditCameraPages(NewCameraWizard& wizard, const PageVisit& visit)
{
    const BoxAnswers boxes({});
    waitForPage(wizard, NewCameraWizard::EditCameraPage);
    waitForStream(wizard);
    visit(wizard, QStringLiteral("summary"));
    click(wizard.currentPage()->findChild<QPushButton*>(QStringLiteral("pbCalibLens")));
    walkCalibrationSteps(wizard, visit);
    waitForPage(wizard, NewCameraWizard::EditCameraPage);
    // The lens without correction from the summary's menu, which an alignment needs.
    auto* precalibrated = wizard.currentPage()->findChild<QPushButton*>(QStringLiteral("pbCalibPrecalibrated"));
    QTimer::singleShot(0, &wizard, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    click(precalibrated);
    click(wizard.currentPage()->findChild<QPushButton*>(QStringLiteral("pbCalibAlignment")));
    walkAlignmentSteps(wizard, visit);
    waitForPage(wizard, NewCameraWizard::EditCameraPage);
}

} // namespace road
