// The panel's widgets: the group box with its header bar, preview, camera
// settings and advanced expanders, and the handlers of their signals.
#include "camera/dock/DeviceCameraControls.h"

#include "camera/CameraSettingsWidget.h"
#include "widgets/QExpandingFrame.h"

#include "player/StreamPlayer.h"
#include "widgets/AspectQLabel.h"

#include "device/UserDeviceCamera.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int indicatorIconSide = 128;
constexpr int maxPreviewRate = 30;
constexpr int streamDotSide = 12;

struct TranslatableText {
    const char* source;
    const char* comment;
};

struct IndicatorLook {
    const char* goodIcon;
    const char* badIcon;
    TranslatableText tip; // found by the translation tools through QT_TRANSLATE_NOOP3
};

constexpr IndicatorLook indicatorLooks[] = {
    {":/res/icons/Icons_Camera_Connection1_128.png", ":/res/icons/Icons_Camera_Connection0_128.png",
     QT_TRANSLATE_NOOP3("DeviceCameraControls", "Connected", "Camera status indicator showing whether it is connected")},
    {":/res/icons/Icons_Camera_Calibration1_128.png", ":/res/icons/Icons_Camera_Calibration0_128.png",
     QT_TRANSLATE_NOOP3("DeviceCameraControls", "Calibrated", "Camera status indicator showing whether it is calibrated")},
    {":/res/icons/Icons_Camera_Alignment1_128.png", ":/res/icons/Icons_Camera_Alignment0_128.png",
     QT_TRANSLATE_NOOP3("DeviceCameraControls", "Aligned", "Camera status indicator showing whether it is aligned")},
};

QString frameStyle(const char* objectName)
{
    return QStringLiteral("#%1 { border: 1px solid palette(mid); border-radius: 4px; padding: 2px; }")
        .arg(QLatin1String(objectName));
}

QToolButton* makeIndicator(const QString& styleSheet, const QString& goodFile, const QString& badFile,
                           const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCheckable(true);
    QIcon icon;
    const QSize side(indicatorIconSide, indicatorIconSide);
    icon.addFile(goodFile, side, QIcon::Normal, QIcon::Off);
    icon.addFile(badFile, side, QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    button->setStyleSheet(styleSheet);
    button->setToolTip(tip);
    return button;
}

void fillRateBox(QComboBox& box, int count)
{
    box.clear();
    for (int rate = 1; rate <= count; ++rate)
        box.addItem(DeviceCameraControls::tr("%1 fps").arg(rate), rate);
}

} // namespace

QString DeviceCameraControls::checkedRedStyle()
{
    return QStringLiteral("\n\t\tQToolButton:checked {\n\t\t\tbackground-color: red;\n\t\t}\n\t\t"
                          "QToolButton:checked:pressed {\n\t\t\tbackground-color: darkred;\n\t\t\t"
                          "border-style: inset;\n\t\t}\n\t");
}

int DeviceCameraControls::buildPanel(QWidget* parent, int index, const QMap<QString, QString>& controlTitles,
                                     QList<QWidget*>& groupBoxes, QList<QWidget*>& previews)
{
    box = new QGroupBox(parent);
    box->setObjectName(QStringLiteral("cameraGroupBox"));
    box->setStyleSheet(frameStyle("cameraGroupBox"));
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, &DeviceCameraControls::on_customContextMenuRequested);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(1);
    buildHeaderBar();
    column->addWidget(headerBar);
    // Under the header, so that a minimised panel shows it too.
    askPassword = new QPushButton(tr("Enter Password..."), box);
    askPassword->setToolTip(tr("The camera asks for a login: enter its password"));
    askPassword->hide();
    connect(askPassword, &QPushButton::clicked, this, &DeviceCameraControls::enterPassword);
    column->addWidget(askPassword);
    buildPreview();
    buildSettingsExpander();
    buildAdvancedExpander();
    // The picture, then its expanders: below it, or beside it when the view is short.
    body = new QBoxLayout(QBoxLayout::TopToBottom);
    body->setSpacing(column->spacing());
    body->addWidget(previewFrame);
    auto* side = new QVBoxLayout;
    side->setSpacing(column->spacing());
    side->addWidget(expandSettings);
    side->addWidget(expandAdvanced);
    side->addStretch();
    body->addLayout(side);
    column->addLayout(body);
    wireCaptureButtons();
    updateControlsState();
    if (minimise->isChecked()) {
        previewFrame->hide();
        expandSettings->hide();
        expandAdvanced->hide();
    }
    if (auto* layout = qobject_cast<QBoxLayout*>(parent ? parent->layout() : nullptr))
        layout->insertWidget(index, box);
    groupBoxes.append(box);
    previews.append(previewFrame);
    applyControlTitles(controlTitles);
    return index + 1;
}

void DeviceCameraControls::buildHeaderBar()
{
    headerBar = new QWidget(box);
    auto* row = new QHBoxLayout(headerBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    minimise = new QToolButton(headerBar);
    minimise->setCheckable(true);
    minimise->setChecked(true);
    minimise->setArrowType(Qt::RightArrow);
    minimise->setToolTip(tr("Minimize/Expand camera view"));
    minimise->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(minimise, &QToolButton::toggled, this, &DeviceCameraControls::onMinimiseToggled);

    dot = new QLabel(headerBar);
    dot->setFixedSize(streamDotSide, streamDotSide);
    dot->hide();
    dot->setToolTip(tr("Camera stream status"));

    refreshOverlay = new QToolButton(headerBar);
    refreshOverlay->setAutoRaise(true);
    refreshOverlay->setIcon(QIcon(QStringLiteral(":/res/icons/refresh-256.png")));
    refreshOverlay->setToolTip(tr("Capture from camera and update the background overlay"));

    includeOverlay = new QToolButton(headerBar);
    includeOverlay->setAutoRaise(true);
    includeOverlay->setCheckable(true);
    includeOverlay->setStyleSheet(checkedRedStyle());
    {
        const QSignalBlocker blocker(includeOverlay);
        const UserDeviceCamera* record = cameraRecord();
        includeOverlay->setChecked(!(record && record->json.value(QLatin1String("OverlayInclude")).toBool(false)));
    }
    updateOverlayIncludeButton();
    connect(includeOverlay, &QToolButton::toggled, this, &DeviceCameraControls::onOverlayIncludeToggled);

    title = new QLabel(headerBar);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; padding: 4px;"));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setMinimumWidth(0);
    title->installEventFilter(this);
    titleWatch = title.data();

    for (QWidget* widget : {static_cast<QWidget*>(minimise.data()), static_cast<QWidget*>(dot.data()),
                            static_cast<QWidget*>(refreshOverlay.data()),
                            static_cast<QWidget*>(includeOverlay.data())})
        row->addWidget(widget);
    row->addWidget(title, 1);
    buildIndicators(*row);
    updateTitle();
}

void DeviceCameraControls::buildIndicators(QHBoxLayout& row)
{
    for (size_t i = 0; i < indicators.size(); ++i) {
        const IndicatorLook& look = indicatorLooks[i];
        indicators[i] = makeIndicator(checkedRedStyle(), QLatin1String(look.goodIcon), QLatin1String(look.badIcon),
                                      tr(look.tip.source, look.tip.comment), headerBar);
        row.addWidget(indicators[i]);
        connect(indicators[i], &QToolButton::clicked, this, [this, i] { onIndicatorClicked(int(i)); });
    }
}

void DeviceCameraControls::buildPreview()
{
    previewFrame = new QWidget(box);
    previewFrame->setObjectName(QStringLiteral("wPreviewContainer"));
    auto* column = new QVBoxLayout(previewFrame);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    preview = new AspectQLabel(previewFrame);
    preview->setObjectName(QStringLiteral("lblImg"));
    preview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    preview->setScaledContents(true);
    preview->setMinimumSize(1, 1);
    preview->installEventFilter(this);
    previewWatch = preview.data();
    // Centred between two stretches: the picture takes the width up to its
    // maximum (set when the view is short), the stretches the rest.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(0);
    row->addWidget(preview, 1);
    row->addStretch(0);
    column->addLayout(row);
}

void DeviceCameraControls::buildSettingsExpander()
{
    expandSettings = new QExpandingFrame(box);
    expandSettings->setObjectName(QStringLiteral("expandImageSettings"));
    expandSettings->setTitle(tr("Camera Settings"));
    expandSettings->setStyleSheet(frameStyle("expandImageSettings"));
    expandSettings->hide();
    settings = new CameraSettingsWidget(2, expandSettings);
    expandSettings->addContentWidget(settings);
    connect(settings, &CameraSettingsWidget::visibleControlsChanged, this, [this](bool shown) {
        settingsHaveControls = shown;
        if (expandSettings && minimise && !minimise->isChecked())
            expandSettings->setVisible(shown);
    });
    if (player)
        settings->attachStream(player.get());
}

void DeviceCameraControls::buildAdvancedExpander()
{
    expandAdvanced = new QExpandingFrame(box);
    expandAdvanced->setObjectName(QStringLiteral("expandAdvanced"));
    expandAdvanced->setTitle(tr("Advanced"));
    expandAdvanced->setStyleSheet(frameStyle("expandAdvanced"));
    auto* content = new QWidget(expandAdvanced);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    rateBox = new QComboBox(content);
    rateBox->setToolTip(tr("Preview frame rate"));
    fillRateBox(*rateBox, maxPreviewRate);
    const UserDeviceCamera* record = cameraRecord();
    if (record && record->PreviewFPS)
        rateBox->setCurrentIndex(std::clamp(int(*record->PreviewFPS), 1, maxPreviewRate) - 1);
    connect(rateBox, &QComboBox::currentIndexChanged, this, &DeviceCameraControls::onPreviewRateChosen);
    resolution = new QLabel(content);
    auto* rateRow = new QHBoxLayout;
    rateRow->setSpacing(4);
    rateRow->addWidget(rateBox);
    rateRow->addWidget(resolution);
    rateRow->addStretch();
    grid->addWidget(new QLabel(tr("Preview FPS:"), content), 0, 0);
    grid->addLayout(rateRow, 0, 1);

    captureCalibrated = new QPushButton(tr("Calibrated"), content);
    captureCalibrated->setToolTip(tr("Capture and save a calibrated camera image"));
    captureRaw = new QPushButton(tr("Uncalibrated"), content);
    captureRaw->setToolTip(tr("Capture and save a raw camera image"));
    auto* captureRow = new QHBoxLayout;
    captureRow->setSpacing(4);
    captureRow->addWidget(captureCalibrated);
    captureRow->addWidget(captureRaw);
    captureRow->addStretch();
    grid->addWidget(new QLabel(tr("Capture Image:"), content), 1, 0);
    grid->addLayout(captureRow, 1, 1);
    expandAdvanced->addContentWidget(content);
}

void DeviceCameraControls::destroyPanelWidgets()
{
    if (box)
        box->deleteLater();
    box = nullptr;
    headerBar = nullptr;
    minimise = nullptr;
    dot = nullptr;
    refreshOverlay = nullptr;
    includeOverlay = nullptr;
    title = nullptr;
    indicators = {};
    previewFrame = nullptr;
    preview = nullptr;
    expandSettings = nullptr;
    settings = nullptr;
    expandAdvanced = nullptr;
    rateBox = nullptr;
    resolution = nullptr;
    captureCalibrated = nullptr;
    captureRaw = nullptr;
    askPassword = nullptr;
    body = nullptr;
    if (pauseTimer)
        pauseTimer->stop();
}

void DeviceCameraControls::onMinimiseToggled(bool checked)
{
    minimise->setArrowType(checked ? Qt::RightArrow : Qt::DownArrow);
    previewFrame->setVisible(!checked);
    expandSettings->setVisible(!checked && settingsHaveControls);
    expandAdvanced->setVisible(!checked);
    fitPreview();
    setActivityFlag(int(ActivityFlag::Minimised), checked);
    emit openedChanged(!checked);
}

void DeviceCameraControls::setViewHeight(int height)
{
    viewHeight = height;
    fitPreview();
}

void DeviceCameraControls::setPreviewAspect(QSize size)
{
    if (!preview)
        return;
    preview->setAspectFromSize(size);
    fitPreview();
}

void DeviceCameraControls::fitPreview()
{
    if (!preview || !box || !body || viewHeight <= 0)
        return;
    const QMargins margins = box->layout()->contentsMargins();
    const int spacing = box->layout()->spacing();
    int above = headerBar->sizeHint().height() + margins.top() + margins.bottom() + boxFrameAllowance;
    if (askPassword && !askPassword->isHidden())
        above += askPassword->sizeHint().height() + spacing;
    int below = expandAdvanced->sizeHint().height() + spacing;
    int sideWidth = expandAdvanced->sizeHint().width();
    if (!expandSettings->isHidden()) {
        below += expandSettings->sizeHint().height() + spacing;
        sideWidth = std::max(sideWidth, expandSettings->sizeHint().width());
    }
    const double aspect = preview->aspect() > 0 ? preview->aspect() : 1.0;
    const int width = box->width() - margins.left() - margins.right() - boxFrameAllowance;
    // A view too short for the picture above the expanders puts them beside
    // it, when the panel is wide enough for both.
    const bool beside = viewHeight - above - below < int(width * aspect) && width >= 2 * sideWidth + spacing;
    body->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    int room = std::max(minimumPreviewHeight, viewHeight - above - (beside ? 0 : below));
    if (beside)
        room = std::min(room, int((width - sideWidth - spacing) * aspect));
    preview->setMaximumSize(int(room / aspect), room);
}

void DeviceCameraControls::onOverlayIncludeToggled(bool checked)
{
    if (UserDeviceCamera* record = cameraRecord())
        record->json.insert(QLatin1String("OverlayInclude"), !checked);
    updateOverlayIncludeButton();
    emit overlayButtonsChanged();
}

void DeviceCameraControls::onPreviewRateChosen(int index)
{
    if (index < 0 || !rateBox || !player)
        return;
    const int rate = rateBox->itemData(index).toInt();
    if (rate > 0)
        player->setPreviewFPS(float(rate));
}
