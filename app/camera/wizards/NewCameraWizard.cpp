#include "camera/wizards/NewCameraWizard.h"
#include "ui_NewCameraWizard.h"

#include "camera/wizards/NewCameraWizardPreview.h"
#include "camera/wizards/ThemedPicture.h"
#include "widgets/AspectQLabel.h"

#include "base/CompactUuid.h"
#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "sources/VisionSourceList.h"
#include "widgets/EnterFilterLambda.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int typeIconSide = 40;
constexpr int statusIconSide = 64;
constexpr int cardGapWidth = 8;

} // namespace

NewCameraWizard::NewCameraWizard(QWidget* parent, std::shared_ptr<Vision::StreamPlayer> given)
    : NewCameraWizard(parent, std::move(given), cameraService())
{
}

NewCameraWizard::NewCameraWizard(QWidget* parent, std::shared_ptr<Vision::StreamPlayer> given, CameraCap& cameras)
    : QWizard(parent)
    , service(cameras)
    , imagePreview(std::make_unique<NewCameraWizardPreview>(this))
    , ui(new Ui::NewCameraWizard)
{
    ui->setupUi(this);
    setMountPictures();

    if (given) {
        player = std::move(given);
        streamSize = player->resolution();
        if (auto record = player->cameraRecord()) {
            editedRecord = record;
            if (record->CameraType == CameraUsb) {
                lastDeviceId = record->LastCamera;
                lastDeviceName = record->LastCameraName;
            }
            nameEdited = true;
        }
    } else {
        // Shared, not parented: the opener may take it over (takeStreamPlayer)
        // and keep it after the wizard is gone.
        player = std::make_shared<Vision::StreamPlayer>(service, nullptr);
        ownsPlayer = true;
    }

    // Return in the name field must not press Next; in the address fields it
    // only ends the editing.
    new EnterFilterLambda(ui->camNameEditText, {});
    new EnterFilterLambda(ui->findSourceIPAddress, [this] { ui->findSourceIPAddress->clearFocus(); });
    new EnterFilterLambda(ui->sourceIPAddress, [this] { ui->sourceIPAddress->clearFocus(); });

    ui->sbCameraPollingRate->setValue(15);
    ui->findSourceHttpFpsSpinBox->setValue(15);
    ui->findSourceHttpFpsSpinBox->setFixedWidth(fontMetrics().horizontalAdvance(u"00 fps"_s) + 30);
    ui->tileSizeRow->hide(); // head cameras only
    wireMountCards();
    button(QWizard::BackButton)->installEventFilter(this);
    ui->alignStatisIcon->setPixmap(QIcon(u":/res/icons/icoAlertCritical64.png"_s).pixmap(statusIconSide, statusIconSide));
    connect(this, &QWizard::currentIdChanged, this, &NewCameraWizard::onCurrentIdChanged);
    connect(player.get(), &Vision::StreamPlayer::connectionStateChanged, this, &NewCameraWizard::onConnectionStateChanged);
    connect(player.get(), &Vision::StreamPlayer::visionFrameReady, this, &NewCameraWizard::onVisionFrameReady);
    connect(player.get(), &Vision::StreamPlayer::modesAvailable, this, &NewCameraWizard::onModesAvailable);
    connect(&service.sources(), &VisionSourceList::deviceChange, this, &NewCameraWizard::onDeviceChange);
    wireCalibrationLists();
    wirePrecalibratedMenu();
    routeNavigationButtons();
    addSourceInfoFrame();
    addAdvancedFrame();
    wireRateBoxes();
    wireTileSizeBoxes();
    setUpPreviews();
}

NewCameraWizard::~NewCameraWizard()
{
    releaseEmbeddedWizards();
    if (player) {
        player->disconnect(this);
        if (!editedRecord)
            player->reset();
    }
    delete ui;
}

AspectQLabel* NewCameraWizard::findSourcePreview() const
{
    return findSourceLabel;
}

std::shared_ptr<Vision::StreamPlayer> NewCameraWizard::takeStreamPlayer()
{
    // A player the opener handed in with its record stays the opener's.
    if (!player || (!ownsPlayer && editedRecord))
        return {};
    player->disconnect(this);
    if (player->parent() == this)
        player->setParent(nullptr); // it outlives the wizard
    ownsPlayer = false;
    return std::exchange(player, {});
}

void NewCameraWizard::setMountPictures()
{
    const auto show = [this](QLabel* label, const QString& path) {
        const QPixmap picture = themedPicture(path, *this);
        if (picture.isNull())
            return;
        label->setScaledContents(false);
        label->setPixmap(picture.scaled(label->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    };
    show(ui->overheadImage, u":/res/graphics/Camera_MountOverhead.png"_s);
    show(ui->headMountedImage, u":/res/graphics/Camera_MountHead.png"_s);
}

void NewCameraWizard::wireMountCards()
{
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const QString indicator = cardRadioStyle();
    const std::pair<QRadioButton*, int> buttons[] = {{ui->rbOverhead, MountOverhead}, {ui->rbHeadMounted, MountHead}};
    for (const auto& entry : buttons) {
        QRadioButton* button = entry.first;
        const int mount = entry.second; // a named copy: clang captures no structured binding
        group->addButton(button);
        button->setStyleSheet(indicator);
        connect(button, &QRadioButton::toggled, this, [this, mount](bool on) {
            if (on)
                chooseMountType(mount);
        });
    }
    for (QFrame* card : {ui->overheadCard, ui->headMountedCard}) {
        card->setCursor(Qt::PointingHandCursor);
        card->installEventFilter(this);
    }
}

void NewCameraWizard::chooseMountType(int mount)
{
    mountType = mount;
    if (player)
        player->setMountType(mount);
    updateTypeLabels();
    updateMountCards();
}

bool NewCameraWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ui->overheadCard) {
            ui->rbOverhead->setChecked(true);
            return true;
        }
        if (watched == ui->headMountedCard) {
            ui->rbHeadMounted->setChecked(true);
            return true;
        }
        // The mount page was reached from the lens pages: Back returns to their start.
        if (watched == button(QWizard::BackButton) && currentId() == SelectMountTypePage) {
            button(QWizard::BackButton)->setDown(false);
            navigateToPageDeferred(ChooseLensCalibrationPage);
            return true;
        }
    }
    return QWizard::eventFilter(watched, event);
}

bool NewCameraWizard::validateCurrentPage()
{
    if (currentId() == EditCameraPage && !openingEmbeddedPage) {
        // Finishing runs the finish checks, which may keep the wizard open.
        done(QDialog::Accepted);
        return false;
    }
    return QWizard::validateCurrentPage();
}

void NewCameraWizard::showEvent(QShowEvent* event)
{
    QWizard::showEvent(event);
    if (player && player->cameraRecord()) {
        enterEditMode();
        return;
    }
    if (!player || typePageBuilt)
        return;
    buildTypePage();
}

void NewCameraWizard::buildTypePage()
{
    typePageBuilt = true;
    auto* column = ui->verticalLayout_6;
    const QString select = tr("Select", "Button to select camera type");
    addCameraTypeButton(column, u":/res/icons/usb-off-128.png"_s, tr("USB", "Camera type button title"),
                        tr("Video-class (UVC) camera device directly connected over USB", "Camera type button description"),
                        select, [this] {
                            createNewCamera(CameraUsb);
                            next();
                        });
    addCameraTypeButton(column, u":/res/icons/ethernet-off-128.png"_s, tr("Network", "Camera type button title"),
                        tr("Network connection to camera server providing snapshot images or MJPEG stream",
                           "Camera type button description"),
                        select, [this] {
                            createNewCamera(CameraHttp);
                            next();
                        });
    addPresetTypeCard(column);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    button(QWizard::NextButton)->hide();
}

void NewCameraWizard::addCameraTypeSection(QVBoxLayout* layout, const QString& heading)
{
    auto* label = new QLabel(heading);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont font = ui->cameraTypeScrollContents->font();
    font.setWeight(QFont::Bold);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    label->setStyleSheet(u"QLabel { color: grey; }"_s);
    layout->addWidget(label);
}

void NewCameraWizard::addCameraTypeButton(QVBoxLayout* layout, const QString& iconPath, const QString& title,
                                          const QString& description, const QString& buttonText,
                                          std::function<void()> action)
{
    auto* card = new QFrame;
    card->setFrameStyle(QFrame::StyledPanel);
    card->setLineWidth(2);
    card->setStyleSheet(u"QFrame { background-color: palette(window); }"_s);
    auto* grid = new QGridLayout(card);

    auto* icon = new QLabel;
    icon->setPixmap(QIcon(iconPath).pixmap(typeIconSide, typeIconSide, QIcon::Normal, QIcon::Off));
    icon->setAlignment(Qt::AlignCenter);
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    icon->setMinimumSize(typeIconSide, typeIconSide);
    icon->setMaximumSize(typeIconSide, 250);
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(new QLabel(u"<b>"_s + title + u"</b>"_s), 0, 2);
    auto* text = new QLabel(description);
    text->setWordWrap(true);
    grid->addWidget(text, 1, 2);
    auto* choose = new QPushButton(buttonText);
    choose->setAutoDefault(false);
    grid->addWidget(choose, 0, 4, 2, 1);
    for (int column : {0, 1, 3, 4})
        grid->setColumnStretch(column, 0);
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(1, cardGapWidth);
    grid->setColumnMinimumWidth(3, cardGapWidth);

    connect(choose, &QPushButton::clicked, card, [action = std::move(action)] { action(); });
    layout->addWidget(card);
}

void NewCameraWizard::clearStreamInfo()
{
    player->reset();
    player->loadFromCamera(nullptr);
    player->selectCalibration(0);
    player->selectAlignment(0);
    // Another camera: its calibrations may warn of a size mismatch again.
    resolutionWarningShown = false;
}

QString NewCameraWizard::defaultCameraName() const
{
    const auto& record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return {};
    const QString prefix = record->MountType == MountHead ? tr("Head -") : tr("Overhead -");
    if (record->CameraType == CameraHttp)
        return tr("%1 Network Camera").arg(prefix);
    if (record->LastCameraName.isEmpty())
        return prefix;
    return u"%1 %2"_s.arg(prefix, record->LastCameraName);
}

void NewCameraWizard::createNewCamera(int type)
{
    clearStreamInfo();
    cameraType = type;
    auto record = std::make_shared<UserDeviceCamera>();
    player->setCamera(record);
    record->setGUID(newCompactUuid(8));
    record->setCameraType(type);
    record->setMountType(mountType);
    record->setDisplayName(defaultCameraName());
    record->json.insert(u"OverlayInclude"_s, true);
    record->json.insert(u"CameraWarmUpFrames"_s, type == CameraUsb ? 3 : 0);
    updateTypeLabels();
    nameEdited = false;
    lastDeviceId.clear();
    lastDeviceName.clear();
    next();
}

void NewCameraWizard::updateTypeLabels()
{
    const auto& record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return;
    ui->lblCameraTypeValue->setText(record->CameraType == CameraUsb ? tr("USB Camera") : tr("Network Camera"));
    ui->lblMountTypeValue->setText(record->MountType == MountHead ? tr("Head Mounted") : tr("Overhead Mounted"));
}

void NewCameraWizard::updateMountCards()
{
    const QColor highlight = palette().color(QPalette::Highlight);
    const QString tint = u"rgba(%1, %2, %3, 25)"_s.arg(highlight.red()).arg(highlight.green()).arg(highlight.blue());
    const auto style = [&](QFrame* card, bool selected) {
        card->setStyleSheet(
            selected ? u"QFrame#%1 { border: 3px solid palette(highlight); border-radius: 12px; background-color: %2; }"_s
                           .arg(card->objectName(), tint)
                     : u"QFrame#%1 { border: 2px solid palette(mid); border-radius: 12px; background-color: transparent; }"_s
                           .arg(card->objectName()));
    };
    const bool overhead = mountType == MountOverhead;
    style(ui->overheadCard, overhead);
    style(ui->headMountedCard, !overhead);
}

void NewCameraWizard::setStatusIcon(QLabel* label, int level)
{
    static const char* const icons[] = {":/res/icons/icoAlertTick64.png", ":/res/icons/icoAlertWarning64.png",
                                        ":/res/icons/icoAlertCritical64.png"};
    if (!label || level < 0 || level > 2)
        return;
    label->setPixmap(QIcon(QString::fromLatin1(icons[level])).pixmap(statusIconSide, statusIconSide));
}

void NewCameraWizard::on_NewCameraWizard_rejected()
{
    if (!player)
        return;
    if (editedRecord) {
        player->disconnect(this);
        return;
    }
    player->requestDisconnect();
    streamSize = {};
    player->reset();
}
