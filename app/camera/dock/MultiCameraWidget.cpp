// The cameras dock's own state: its form, the activity flags, the settings
// poll, the language and the context menu.
#include "camera/dock/MultiCameraWidget.h"
#include "camera/dock/CameraOverlayControls.h"
#include "camera/dock/CamerasDockFit.h"
#include "camera/dock/DeviceCameraControls.h"
#include "ui_MultiCameraWidget.h"

#include "context/AppContext.h"
#include "job/JobPanel.h"

#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "device/UserDeviceCamera.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

namespace {

constexpr int settingsPollMs = 500;
constexpr int actionIconPx = 32;
constexpr int actionButtonMaxHeight = 60;

// The translated titles of the cameras' hardware controls, by control name.
QMap<QString, QString> cameraControlTitles()
{
    const char* const names[] = {
        QT_TRANSLATE_NOOP("MultiCameraWidget", "Exposure"),     QT_TRANSLATE_NOOP("MultiCameraWidget", "Focus"),
        QT_TRANSLATE_NOOP("MultiCameraWidget", "Zoom"),         QT_TRANSLATE_NOOP("MultiCameraWidget", "White Balance"),
        QT_TRANSLATE_NOOP("MultiCameraWidget", "Gain"),         QT_TRANSLATE_NOOP("MultiCameraWidget", "Brightness"),
        QT_TRANSLATE_NOOP("MultiCameraWidget", "Contrast"),     QT_TRANSLATE_NOOP("MultiCameraWidget", "Saturation"),
        QT_TRANSLATE_NOOP("MultiCameraWidget", "Gamma"),        QT_TRANSLATE_NOOP("MultiCameraWidget", "Hue"),
        QT_TRANSLATE_NOOP("MultiCameraWidget", "Sharpness"),    QT_TRANSLATE_NOOP("MultiCameraWidget", "Backlight"),
        QT_TRANSLATE_NOOP("MultiCameraWidget", "Anti-Flicker"),
    };
    QMap<QString, QString> titles;
    for (const char* name : names)
        titles.insert(QString::fromLatin1(name), QCoreApplication::translate("MultiCameraWidget", name));
    return titles;
}

} // namespace

MultiCameraWidget::MultiCameraWidget(AppContext& context, QWidget* parent)
    : QDockWidget(parent), context(context), pollTimer(new QTimer(this)), ui(new Ui::MultiCameraWidget)
{
    ui->setupUi(this);
    setButtonIcons();
    flags = {false, false, true, false, true};
    connect(&cameraService(), &CameraCap::settingsUpdate, this, &MultiCameraWidget::settingsUpdated);
    connect(pollTimer, &QTimer::timeout, this, &MultiCameraWidget::settingsReload);
    pollTimer->setTimerType(Qt::CoarseTimer);
    pollTimer->start(settingsPollMs);
    visibilityConnection =
        connect(this, &QDockWidget::visibilityChanged, this, &MultiCameraWidget::dockVisibilityChanged);
    ui->pbMigrate->hide();
    buildOverlayControls();
    fit = new CamerasDockFit({this, ui->verticalLayout, overlay->group, overlay->buttonRow, ui->scrollArea},
                             [this] {
                                 QList<DeviceCameraControls*> shown;
                                 for (const auto& panel : std::as_const(cameras))
                                     shown.append(panel.get());
                                 return shown;
                             },
                             this);
}

MultiCameraWidget::~MultiCameraWidget()
{
    disconnect(visibilityConnection);
    overlay->running.cancel(); // an update still in flight composes nothing
    ClearControls();
    delete ui;
}

void MultiCameraWidget::setButtonIcons()
{
    const std::pair<QPushButton*, const char*> buttons[] = {{ui->pbAddCamera, ":/res/icons/camera-4-128.png"},
                                                            {ui->pbImportCamera, ":/res/icons/import-icon.png"}};
    for (const auto& [button, icon] : buttons) {
        button->setIcon(QIcon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(actionIconPx, actionIconPx));
        button->setMaximumHeight(actionButtonMaxHeight);
    }
}

TestPatternRoad MultiCameraWidget::wizardRoad() const
{
    // The window's job controller is a child of the window the dialogs open over.
    const QWidget* window = context.dialogParent();
    JobPanel* jobs = window ? window->findChild<JobPanel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return jobs ? TestPatternRoad{&jobs->road(), &jobs->frame()} : TestPatternRoad{};
}

// ---- Activity flags ------------------------------------------------------------

void MultiCameraWidget::setActivityFlag(int index, bool value)
{
    if (index < 0 || index >= activityFlagCount)
        return;
    flags[size_t(index)] = value;
    // A copy: a panel's reaction must not change the list under the loop.
    const QList<std::shared_ptr<DeviceCameraControls>> panels = cameras;
    for (const auto& panel : panels)
        panel->setActivityFlag(index, value);
}

bool MultiCameraWidget::activityFlag(int index) const
{
    return index >= 0 && index < activityFlagCount && flags[size_t(index)];
}

void MultiCameraWidget::dockVisibilityChanged(bool visible)
{
    setActivityFlag(Activity::DockVisible, visible);
}

// ---- Hardware settings -----------------------------------------------------------

void MultiCameraWidget::settingsUpdated(const QString& cameraId, const QMap<QString, QMap<QString, QVariant>>& settings)
{
    for (const auto& panel : cameras)
        if (const UserDeviceCamera* record = panel->cameraRecord(); record && record->LastCamera == cameraId)
            panel->applyCameraSettings(settings);
}

void MultiCameraWidget::settingsReload()
{
    for (const auto& panel : cameras) {
        if (!panel->streamPlayer())
            continue;
        // The answer may come after the panel went: it is then dropped.
        panel->streamPlayer()->requestCameraSettings([guard = QPointer<DeviceCameraControls>(panel.get())](
                                                         const VisionCameraSettings& settings) {
            if (guard)
                guard->applyCameraSettings(settings);
        });
    }
}

void MultiCameraWidget::settingsClear()
{
    for (const auto& panel : cameras)
        panel->resetControlRows();
}

// ---- Language and menu ------------------------------------------------------------

void MultiCameraWidget::retranslate()
{
    ui->retranslateUi(this);
    const QMap<QString, QString> titles = cameraControlTitles();
    for (const auto& panel : cameras)
        panel->applyControlTitles(titles);
}

void MultiCameraWidget::on_MultiCameraWidget_customContextMenuRequested(const QPoint& pos)
{
    Q_UNUSED(pos)
    // At the cursor also when the keyboard asked: the point given is then the widget's centre.
    showContextMenu(QCursor::pos());
}

void MultiCameraWidget::showContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("cameraMenu"));
    QAction* help = menu.addAction(QIcon(QStringLiteral(":/res/icons/help-128.png")),
                                   tr("Camera Selection Help", "Camera menu"));
    QAction* add =
        menu.addAction(QIcon(QStringLiteral(":/res/icons/camera-4-128.png")), tr("Add Camera", "Camera menu"));
    QAction* import =
        menu.addAction(QIcon(QStringLiteral(":/res/icons/open-folder-128.png")), tr("Import Camera", "Camera menu"));
    QAction* chosen = menu.exec(globalPos);
    if (chosen == help) {
        QWidget* window = context.dialogParent();
        if (auto* chooser = window ? window->findChild<QAction*>(QStringLiteral("actionCamera_Chooser")) : nullptr)
            chooser->trigger();
    } else if (chosen == add) {
        on_pbAddCamera_clicked();
    } else if (chosen == import) {
        on_pbImportCamera_clicked();
    }
}

QMap<QString, QString> MultiCameraWidget::controlTitles()
{
    return cameraControlTitles();
}
