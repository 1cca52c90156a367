// The pages of the galvo lens calibration wizard.
#include "runtools/GalvoCorrectionWizard.h"

#include "widgets/GatedWizardPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLabel* wizardText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QSpinBox* wizardIntBox(const char* name, int low, int high, int step, int value, const QString& suffix, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

QDoubleSpinBox* wizardRealBox(const QString& name, int decimals, double low, double high, double step, double value,
                        const QString& suffix, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(decimals);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

QLabel* wizardLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* wizardRunButton(const char* name, const QString& text, const char* icon, QWidget* parent)
{
    auto* button = new QPushButton(QIcon(QLatin1String(icon)), text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(50);
    return button;
}

QFrame* wizardLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QWizardPage* wizardPage(const char* name, const QString& title, QWidget* parent)
{
    auto* p = new QWizardPage(parent);
    p->setObjectName(QLatin1String(name));
    p->setTitle(title);
    return p;
}

} // namespace

void GalvoCorrectionWizard::buildForm()
{
    setWindowTitle(tr("Galvo Lens Calibration"));
    resize(927, 670);
    setWizardStyle(QWizard::MacStyle);
    addPage(sizePage());
    addPage(settingsPage());
    addPage(orientationPage());
    addPage(measurePage(QStringLiteral("Pg4_Horizontal"), tr("Horizontal Measurements"),
                        tr("<html><head/><body><p>Carefully measure the distance from each indicated point to the "
                           "vertical center line.</p><p>Enter the measurements in the corresponding boxes on the "
                           "right.</p></body></html>"),
                        lblMeasure_H, hPoints, QStringLiteral("sb_HPoint"), {2, 4}));
    lblMeasure_H->setObjectName(QStringLiteral("lblMeasure_H"));
    addPage(measurePage(QStringLiteral("Pg5_Vertical"), tr("Vertical Measurements"),
                        tr("<html><head/><body><p>Carefully measure the distance from each indicated point to the "
                           "horizontal center line.</p><p>Enter the measurements in the corresponding boxes on the "
                           "right.</p></body></html>"),
                        lblMeasure_V, vPoints, QStringLiteral("sb_VPoint"), {3}));
    lblMeasure_V->setObjectName(QStringLiteral("lblMeasure_V"));
    addPage(resultsPage());
}

QWizardPage* GalvoCorrectionWizard::sizePage()
{
    QWizardPage* p = wizardPage("Pg1_Size", tr("Field Size & Test Area"), this);
    auto* layout = new QVBoxLayout(p);
    layout->addWidget(wizardText(
        tr("<html><head/><body><p>Before you start, make sure you have chosen the correct laser source in the Device "
           "Settings window.</p><p>You will need material that you can mark with high-contrast, large enough to "
           "cover the working area of your laser.</p><p>For fiber lasers, black construction paper works "
           "well.<br/>For CO2 lasers, you can use white paper.</p></body></html>"),
        p));
    auto* group = new QGroupBox(tr("Size information:"), p);
    auto* form = new QFormLayout(group);
    sbFieldSize = wizardIntBox("sbFieldSize", 10, 2000, 10, 300, tr("mm"), group);
    sbBoxSize = wizardIntBox("sbBoxSize", 5, 2000, 10, 280, tr("mm"), group);
    lblBoxPercent = wizardLabel("lblBoxPercent", tr("80% of field    (about 85% to 90% is ideal)"), group);
    form->addRow(tr("Enter the working area of this lens:"), sbFieldSize);
    form->addRow(tr("Enter the size of the box to output:"), sbBoxSize);
    form->addRow(QString(), lblBoxPercent);
    layout->addWidget(group);
    layout->addStretch();
    return p;
}

QWizardPage* GalvoCorrectionWizard::settingsPage()
{
    // Nothing to measure until the box is marked: Next waits for a mark.
    outputPage = new GatedWizardPage(this);
    outputPage->setObjectName(QStringLiteral("Pg2_Settings"));
    outputPage->setTitle(tr("Laser Output Settings"));
    outputPage->setStepDone(false);
    QWizardPage* p = outputPage;
    auto* layout = new QVBoxLayout(p);
    auto* output = new QGroupBox(tr("Step 1 - Set output parameters"), p);
    auto* form = new QFormLayout(output);
    sbSpeed = wizardIntBox("sbSpeed", 10, 5000, 1, 300, tr("mm/sec"), output);
    sbPower = wizardRealBox(QStringLiteral("sbPower"), 2, 0.5, 100, 1, 20, tr("%"), output);
    sbFreq = wizardRealBox(QStringLiteral("sbFreq"), 2, 0.5, 2000, 10, 30, tr("kHz"), output);
    sbQPulse = wizardIntBox("sbQPulse", 1, 1000, 1, 200, tr("ns"), output);
    form->addRow(tr("Speed"), sbSpeed);
    form->addRow(tr("Power"), sbPower);
    form->addRow(tr("Frequency"), sbFreq);
    form->addRow(tr("Q-Pulse"), sbQPulse);
    layout->addWidget(output);
    auto* run = new QGroupBox(tr("Step 2 - Test the scale, then mark the output"), p);
    auto* buttons = new QHBoxLayout(run);
    buttons->addWidget(wizardRunButton("pbFrame", tr("Frame"), ":/res/icons/square-dashed-rounded-128.png", run));
    buttons->addWidget(wizardRunButton("pbStart", tr("Start"), ":/res/icons/play-128.png", run));
    buttons->addWidget(wizardRunButton("pbStop", tr("Stop"), ":/res/icons/stop-128.png", run));
    layout->addWidget(run);
    lblMarkFirst = wizardLabel("lblMarkFirst", tr("Mark the box with Start: Next is offered once it is marked."), p);
    lblMarkFirst->setWordWrap(true);
    layout->addWidget(lblMarkFirst);
    layout->addStretch();
    return p;
}

QWizardPage* GalvoCorrectionWizard::orientationPage()
{
    QWizardPage* p = wizardPage("Pg3_Orientation", tr("Orientation"), this);
    auto* layout = new QVBoxLayout(p);
    layout->addWidget(wizardText(tr("Select the image below that matches the result from your laser."), p));
    layout->addWidget(wizardText(tr("Note that only one of these will be an exact match, so choose carefully."), p));
    auto* grid = new QGridLayout;
    orientations = new QButtonGroup(p);
    orientations->setExclusive(true);
    const QIcon mark(QStringLiteral(":/res/graphics/OrientationDragon.png"));
    for (int index = 0; index < 8; ++index) {
        auto* button = new QPushButton(p);
        const QString bits = QStringLiteral("%1").arg(index, 3, 2, QLatin1Char('0'));
        button->setObjectName(QStringLiteral("pb_Orient_") + bits);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMinimumSize(128, 128);
        button->setIconSize(QSize(96, 96));
        button->setIcon(mark);
        orientations->addButton(button, index);
        grid->addWidget(button, index / 4, index % 4);
        orientButtons[size_t(index)] = button;
    }
    orientButtons[0]->setChecked(true);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(tr("Click Next when ready."), p));
    layout->addStretch();
    return p;
}

QWizardPage* GalvoCorrectionWizard::measurePage(const QString& name, const QString& title, const QString& text,
                                                QLabel*& guide, std::array<QDoubleSpinBox*, 6>& boxes,
                                                const QString& boxPrefix, std::initializer_list<int> linesAfter)
{
    auto* p = new QWizardPage(this);
    p->setObjectName(name);
    p->setTitle(title);
    auto* layout = new QGridLayout(p);
    layout->addWidget(wizardText(text, p), 0, 0, 1, 2);
    guide = new QLabel(p);
    guide->setPixmap(QPixmap(QStringLiteral(":/res/graphics/CalibrationGuide.png")));
    layout->addWidget(guide, 1, 0);
    auto* group = new QGroupBox(tr("Measurements"), p);
    auto* form = new QFormLayout(group);
    for (int k = 0; k < 6; ++k) {
        boxes[size_t(k)] = wizardRealBox(boxPrefix + QString::number(k + 1), 3, 10, 2000, 1, 10, tr("mm"), group);
        form->addRow(tr("Distance %1:").arg(k + 1), boxes[size_t(k)]);
        if (std::find(linesAfter.begin(), linesAfter.end(), k + 1) != linesAfter.end())
            form->addRow(wizardLine(group));
    }
    layout->addWidget(group, 1, 1, Qt::AlignTop);
    return p;
}

QWizardPage* GalvoCorrectionWizard::resultsPage()
{
    QWizardPage* p = wizardPage("Pg6_Complete", tr("Results"), this);
    auto* layout = new QVBoxLayout(p);
    lblChanges = wizardText(QString(), p);
    lblChanges->setObjectName(QStringLiteral("lblChanges"));
    layout->addWidget(lblChanges);
    layout->addWidget(wizardText(tr("Note that outside the specified field for the lens, power may decrease slightly "
                                    "due to increased spot size and reduced focus."),
                                 p));
    auto* row = new QHBoxLayout;
    auto* field = new QGroupBox(tr("Field:"), p);
    auto* fieldForm = new QFormLayout(field);
    cbMaximizeArea = new QCheckBox(tr("Maximize working area"), field);
    cbMaximizeArea->setObjectName(QStringLiteral("cbMaximizeArea"));
    lblMaxField = wizardLabel("lblMaxField", QStringLiteral("175mm"), field);
    lblRecommended = wizardLabel("lblRecommended", QStringLiteral("175mm"), field);
    fieldForm->addRow(cbMaximizeArea);
    fieldForm->addRow(tr("Maximum size:"), lblMaxField);
    fieldForm->addRow(tr("Recommended:"), lblRecommended);
    row->addWidget(field);
    const QString neutral = QStringLiteral("1.000");
    struct Galvo {
        const char* title;
        const char* axis;
        QLabel** labels[4];
        const char* names[5];
    };
    const Galvo galvos[2] = {
        {QT_TR_NOOP("Galvo 1:"), QT_TR_NOOP("X axis"), {&lblG1Axis, &lblG1Scale, &lblG1Bulge, &lblG1Trapezoid},
         {"lblG1Axis", "lblG1Scale", "lblG1Bulge", "lblG1Trapezoid", "lblG1Skew"}},
        {QT_TR_NOOP("Galvo 2:"), QT_TR_NOOP("Y axis"), {&lblG2Axis, &lblG2Scale, &lblG2Bulge, &lblG2Trapezoid},
         {"lblG2Axis", "lblG2Scale", "lblG2Bulge", "lblG2Trapezoid", "lblG2Skew"}},
    };
    for (const Galvo& galvo : galvos) {
        auto* group = new QGroupBox(tr(galvo.title), p);
        auto* form = new QFormLayout(group);
        *galvo.labels[0] = wizardLabel(galvo.names[0], tr(galvo.axis), group);
        *galvo.labels[1] = wizardLabel(galvo.names[1], QStringLiteral("100%"), group);
        *galvo.labels[2] = wizardLabel(galvo.names[2], neutral, group);
        *galvo.labels[3] = wizardLabel(galvo.names[3], neutral, group);
        form->addRow(tr("Axis:"), *galvo.labels[0]);
        form->addRow(tr("Scale:"), *galvo.labels[1]);
        form->addRow(tr("Bulge:"), *galvo.labels[2]);
        form->addRow(tr("Skew:"), wizardLabel(galvo.names[4], neutral, group));
        form->addRow(tr("Trapezoid:"), *galvo.labels[3]);
        row->addWidget(group);
    }
    layout->addLayout(row);
    layout->addWidget(new QLabel(tr("Click 'Done' to apply these results to your device settings."), p));
    layout->addStretch();
    return p;
}
