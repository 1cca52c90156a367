#include "vendor/VexlarLensCleanWizard.h"

#include "vendor/VexlarClean_SendGCode.h"
#include "vendor/VexlarGuidePage.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using namespace vexlarguide;

namespace {

constexpr int lensTitlePointSize = 10;
constexpr int lensClosingPointSize = 12;

// One page of a guide: its object name, picture, bold step label, the rest
// of the title and the instruction (rich text).
struct LensGuidePage {
    const char* name;
    const char* picture;
    const char* step;
    const char* title;
    const char* instruction;
};

// The pages of the first-generation guide; the closing page (id 11) has no picture.
const LensGuidePage lensCleanPages[] = {
    {"wpTitle_01", ":/res/vexlar/000_Title.png", "", "This wizard will guide you through cleaning your Vexlar 2 lens.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "<b>IMPORTANT</b><br/>Before you can proceed, your Vexlar 2 must be powered on and connected to "
                       "Corvane.")},
    {"wp_Page_02", ":/res/vexlar/002_Step_02.jpg", "STEP 1:", "Detach the lens housing.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "Locate the set screw on the back of the laser unit.<br/>Loosen this screw with the <b>1.5mm hex "
                       "tool</b>, releasing the Lens Housing.")},
    {"wp_Page_03", ":/res/vexlar/003_Step_03.jpg", "STEP 2:", "Remove the lens housing.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "Support the <b>Lens Housing</b> with one hand.<br/>Press Continue to raise the Laser Unit and "
                       "release the Lens Housing.")},
    {"wp_Page_04", ":/res/vexlar/004_Step_04.jpg", "STEP 3:", "Protect the lens housing.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "Wrap a sheet of lens tissue around the lens housing. This will prevent you from getting "
                       "fingerprints onto any of the glass surfaces.<br/>Remove the silicone Aperture Nozzle.")},
    {"wp_Page_05", ":/res/vexlar/005_Step_05.jpg", "STEP 4:", "Remove the Achromatic Lens.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "Use the lens removal tool to carefully unscrew the lens retaining ring which holds the "
                       "achromatic lens in place.<br/>Always hold the lens by its sides. Never touch the clear surfaces "
                       "with anything other than a lens tissue.")},
    {"wp_Page_06", ":/res/vexlar/006_Step_06.jpg", "STEP 5:", "Examine the Achromatic Lens.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "Examine the lens for any signs of scratches or discoloration.<br/>One side of the lens is less "
                       "curved than the other. When returning the lens to the Lens Housing, this flatter side must face "
                       "downward.")},
    {"wp_Page_07", ":/res/vexlar/007_Step_07.jpg", "STEP 6:", "Clean the Achromatic Lens.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "Using a fresh Lens Wipe, clean surfaces of the Achromatic Lens.<br/>Wait for the lens to "
                       "completely dry and then use the pad of the Lens pen to remove any residue that may be left "
                       "behind by the wipe.")},
    {"wp_Page_08", ":/res/vexlar/008_Step_08.jpg", "STEP 7:", "Re-Install the Achromatic Lens.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "Return the Achromatic Lens to the Lens Housing, ensuring the flatter of the two sides is facing "
                       "outward.<br/>Fasten Lens Retaining Ring with the Lens Removal Tool.")},
    {"wp_Page_09", ":/res/vexlar/009_Step_09.jpg", "STEP 8:", "Re-Install the Aperture Nozzle.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "Return the Aperture Nozzle to the Lens Housing.<br/>Check to make sure the Aperture Nozzle is "
                       "seated evenly in its groove.")},
    {"wp_Page_10", ":/res/vexlar/010_Step_10.jpg", "STEP 9:", "Re-Insert the Lens Housing",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "Holding the Lens Housing by the Aperture Nozzle, return it to the inside of the Laser "
                       "Unit.<br/>Press Continue to lower the Laser Unit over the Lens Housing.")},
    {"wp_Page_11", ":/res/vexlar/011_Step_11.jpg", "STEP 10:", "Re-Attach the Lens Housing",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard",
                       "Align the set screw and the recess in the lens housing very carefully.<br/>Push the Lens housing "
                       "up until the aperture nozzle is pressed firmly against the Laser Unit and fasten set "
                       "screw.<br/>Remove the hex tool and press Continue.")},
};

const char* const lensCleanClosing = QT_TRANSLATE_NOOP(
    "VexlarLensCleanWizard", "<b>Well done!</b><br/>The lens cleaning process is now complete.<br/><br/>We recommend "
                             "performing the optics calibration process after each<br/>lens cleaning, as the focal "
                             "point of the laser may have shifted slightly.");

// The pages of the second-generation guide.
const LensGuidePage lensCleanGen2Pages[] = {
    {"wp_Page_01", ":/res/vexlar/v2_cleanG2_1.jpg", "Step 1", ": Remove the lens",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard2",
                       "Remove the silicone nozzle.<br/>Unscrew the lens cap by turning it in a clockwise direction.")},
    {"wp_Page_02", ":/res/vexlar/v2_cleanG2_2.jpg", "Step 2:", "Lens orientation",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard2", "Note the lens orientation, and position of the O-ring.")},
    {"wp_Page_03", ":/res/vexlar/v2_cleanG2_3.jpg", "Step 3", ": Clean the lens",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard2",
                       "Using a fresh lens wipe, gently clean the surfaces of the lens.<br/>Once the lens is dry, use a "
                       "sheet of lens tissue to remove any residue.")},
    {"wp_Page_04", ":/res/vexlar/v2_cleanG2_2.jpg", "Step 4", ": Reassemble the lens cap.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard2",
                       "Place the O-ring and lens back into the lens cap.<br/>Ensure the curved side of the lens is "
                       "facing as shown.")},
    {"wp_Page_05", ":/res/vexlar/v2_cleanG2_5.jpg", "Step 5", ": Reinstall lens.",
     QT_TRANSLATE_NOOP("VexlarLensCleanWizard2",
                       "Reinstall lens by screwing it counter-clockwise into the lens housing.  Do not "
                       "over-tighten.<br/>Reinstall silicone nozzle.")},
};

// The guides' frame: a fixed size, Mac style, Continue for Next, no Cancel.
void applyLensGuideFrame(QWizard& wizard)
{
    wizard.setFixedSize(970, 560);
    wizard.setWizardStyle(QWizard::MacStyle);
    wizard.setButtonText(QWizard::NextButton, QWizard::tr("Continue"));
    wizard.setButtonLayout({QWizard::Stretch, QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton});
    wizard.setPixmap(QWizard::BackgroundPixmap, QPixmap(QString::fromLatin1(backgroundPixmap())));
}

// Title, picture and instruction, top to bottom.
void fillGuidePage(QWizardPage& page, const LensGuidePage& content, const char* context, bool centred)
{
    page.setObjectName(QLatin1String(content.name));
    QVBoxLayout* column = pageColumn(&page);
    const QString step = QCoreApplication::translate(context, content.step);
    const QString title = QCoreApplication::translate(context, content.title);
    QLabel* heading = text(step.isEmpty() ? title : QStringLiteral("<b>%1</b> %2").arg(step, title), lensTitlePointSize, &page);
    QLabel* instruction = text(QCoreApplication::translate(context, content.instruction), 0, &page);
    const Qt::Alignment alignment = centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
    heading->setAlignment(alignment);
    instruction->setAlignment(alignment);
    column->addWidget(heading);
    addCentred(column, picture(QString::fromLatin1(content.picture), pictureSize(), &page));
    column->addWidget(instruction);
}

} // namespace

VexlarLensCleanWizard::VexlarLensCleanWizard(GCodeSender sender, QWidget* parent)
    : VexlarWatchingWizard(parent)
{
    setObjectName(QStringLiteral("VexlarLensCleanWizard"));
    setWindowTitle(tr("Vexlar 2 Lens Clean Wizard"));
    // The pages that move the laser unit, by id (their step is their id).
    const QList<int> movingPages = {0, 2, 3, 9, 10, 11};
    for (int id = 0; id < pageCount; ++id) {
        QWizardPage* page = nullptr;
        if (movingPages.contains(id)) {
            auto* moving = new VexlarClean_SendGCode(sender);
            moving->setStepCode(id);
            page = moving;
        } else {
            page = new QWizardPage;
        }
        if (id < int(std::size(lensCleanPages))) {
            fillGuidePage(*page, lensCleanPages[id], "VexlarLensCleanWizard", id == 0);
        } else {
            page->setObjectName(QStringLiteral("wp_Page_12"));
            QVBoxLayout* column = pageColumn(page);
            QLabel* closing = text(tr(lensCleanClosing), lensClosingPointSize, page);
            closing->setAlignment(Qt::AlignCenter);
            addVerticalStretch(column);
            column->addWidget(closing);
            addVerticalStretch(column);
        }
        addPage(page);
    }
    applyLensGuideFrame(*this);
}

VexlarLensCleanWizard2::VexlarLensCleanWizard2(QWidget* parent)
    : QWizard(parent)
{
    setObjectName(QStringLiteral("VexlarLensCleanWizard2"));
    setWindowTitle(tr("Vexlar 2 Lens Clean Wizard (Gen 2)"));
    for (const LensGuidePage& content : lensCleanGen2Pages) {
        auto* page = new QWizardPage;
        fillGuidePage(*page, content, "VexlarLensCleanWizard2", false);
        addPage(page);
    }
    applyLensGuideFrame(*this);
}
