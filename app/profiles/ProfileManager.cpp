#include "profiles/ProfileManager.h"

#include "messages/MessageBoxes.h"
#include "profiles/PreferenceProfiles.h"
#include "shell/ApplicationRestart.h"
#include "shell/CommandLine.h"
#include "widgets/FlowLayout.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString iconFolder = QStringLiteral(":/res/icons/");
const QString nameKey = QStringLiteral("name");
const QString iconKey = QStringLiteral("icon");
constexpr int profileIconSide = 128;

// Keys that may stand in the list: the two special ones and keys that are
// valid folder names; "", ".." or "a/b" would lead a launch or a delete
// outside the profiles folder.
bool isListedKey(const QString& key)
{
    return key == showAtStartKey || key == coreProfileId || isValidProfileId(key);
}

// Another copy starts as a restart starts one (the program file is this one's).
bool startProgram(const QString&, const QStringList& arguments)
{
    return startProgramCopy(arguments);
}

} // namespace

ProfileManager::ProfileManager(QWidget* parent, bool startupMode)
    : QDialog(parent), startupMode(startupMode), start(startProgram)
{
    buildForm();
    editedKey.clear();
    reloadProfiles();
    loadIcons();
    showEditor(false, QString(), QString());
}

ProfileManager::~ProfileManager() = default;

void ProfileManager::buildForm()
{
    setObjectName(QStringLiteral("ProfileManager"));
    setWindowTitle(tr("Profile Manager"));
    setWindowIcon(QIcon(QStringLiteral(":/res/icons/ProfileManager.png")));
    resize(720, 370);
    setMinimumSize(720, 0);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    lblGreeting = new QLabel(this);
    lblGreeting->setObjectName(QStringLiteral("lblGreeting"));
    lblGreeting->setMinimumHeight(100);
    lblGreeting->setAlignment(Qt::AlignCenter);
    lblGreeting->setWordWrap(true);
    verticalLayout->addWidget(lblGreeting);

    frameEdit = new QFrame(this);
    frameEdit->setObjectName(QStringLiteral("frameEdit"));
    QSizePolicy editPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    editPolicy.setVerticalStretch(1);
    frameEdit->setSizePolicy(editPolicy);
    auto* editLayout = new QVBoxLayout(frameEdit);
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->addStretch(1);
    horizontalLayout->addWidget(new QLabel(tr("Profile Name"), frameEdit));
    txtProfileName = new QLineEdit(frameEdit);
    txtProfileName->setObjectName(QStringLiteral("txtProfileName"));
    QSizePolicy namePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    namePolicy.setHorizontalStretch(1);
    txtProfileName->setSizePolicy(namePolicy);
    horizontalLayout->addWidget(txtProfileName);
    pbSaveProfile = new QPushButton(tr("Save"), frameEdit);
    pbSaveProfile->setObjectName(QStringLiteral("pbSaveProfile"));
    pbCancelProfile = new QPushButton(tr("Cancel"), frameEdit);
    pbCancelProfile->setObjectName(QStringLiteral("pbCancelProfile"));
    for (QPushButton* button : {pbSaveProfile, pbCancelProfile}) {
        button->setAutoDefault(false);
        horizontalLayout->addWidget(button);
    }
    horizontalLayout->addStretch(1);
    editLayout->addLayout(horizontalLayout);
    auto* label = new QLabel(tr("Choose a profile icon below:"), frameEdit);
    label->setAlignment(Qt::AlignCenter);
    editLayout->addWidget(label);
    lstIcons = new QListWidget(frameEdit);
    lstIcons->setObjectName(QStringLiteral("lstIcons"));
    lstIcons->setViewMode(QListView::IconMode);
    lstIcons->setIconSize(QSize(96, 96));
    lstIcons->setMinimumHeight(128);
    editLayout->addWidget(lstIcons);
    verticalLayout->addWidget(frameEdit);

    chkShowAtStart = new QCheckBox(tr("Show Profile Chooser at Startup"), this);
    chkShowAtStart->setObjectName(QStringLiteral("chkShowAtStart"));
    verticalLayout->addWidget(chkShowAtStart);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    verticalLayout->addWidget(buttonBox);

    flowLayout = new FlowLayout;
    verticalLayout->insertLayout(verticalLayout->indexOf(frameEdit), flowLayout, 2);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &ProfileManager::on_buttonBox_accepted);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pbSaveProfile, &QPushButton::clicked, this, &ProfileManager::on_pbSaveProfile_clicked);
    connect(pbCancelProfile, &QPushButton::clicked, this, &ProfileManager::on_pbCancelProfile_clicked);
    connect(txtProfileName, &QLineEdit::textChanged, this, &ProfileManager::on_txtProfileName_textChanged);
}

void ProfileManager::loadIcons()
{
    const QDir folder(iconFolder, QStringLiteral("profile_*.svg"), QDir::Unsorted);
    for (const QString& name : folder.entryList()) {
        if (name.endsWith(QStringLiteral("profile_logo.svg")))
            continue;
        auto* item = new QListWidgetItem(QIcon(iconFolder + name), QString());
        const QString iconName = name.chopped(4);
        item->setData(Qt::UserRole, iconName);
        lstIcons->addItem(item);
        iconItems.insert(iconName, item);
        if (!fallbackIconItem)
            fallbackIconItem = item;
    }
    lstIcons->setMinimumHeight(128);
}

void ProfileManager::reloadProfiles()
{
    for (QToolButton* button : std::as_const(profileButtons)) {
        flowLayout->removeWidget(button);
        delete button;
    }
    profileButtons.clear();
    actionKeys.clear();
    if (addButton)
        flowLayout->removeWidget(addButton);

    QString error;
    if (!loadProfiles(profiles, error))
        qDebug() << "Error loading profiles:" << error;
    for (auto it = profiles.begin(); it != profiles.end();) {
        if (isListedKey(it.key())) {
            ++it;
            continue;
        }
        qDebug() << "Ignoring a profile entry whose key is no folder name:" << it.key();
        it = profiles.erase(it);
    }

    const bool anyProfile = profiles.size() > (profiles.contains(showAtStartKey) ? 1 : 0);
    const QString greeting = startupMode ? tr("Please choose the profile to launch.")
                             : anyProfile
                                 ? tr("You can separate similar device types using profiles.<br/>Choose from one of the "
                                      "existing profiles below or add a new profile.")
                                 : tr("You can separate similar device types using profiles.<br/>Click the button below "
                                      "to add your first profile.");
    lblGreeting->setText(QStringLiteral("<html><head/><body><p><span style=\" font-size:14pt;\">%1</span></p></body></html>")
                             .arg(greeting));

    // The default profile first, then the managed ones in key order.
    QStringList keys = profiles.keys();
    keys.removeAll(showAtStartKey);
    if (keys.removeAll(coreProfileId) > 0)
        keys.prepend(coreProfileId);
    for (const QString& key : std::as_const(keys)) {
        QToolButton* button = makeProfileButton(key);
        profileButtons.append(button);
        flowLayout->addWidget(button);
        button->show(); // the layout would show it only from the event loop
    }
    if (!addButton) {
        addButton = new QToolButton(this);
        addButton->setObjectName(QStringLiteral("addButton"));
        addButton->setDefaultAction(new QAction(QIcon(QStringLiteral(":/res/icons/plus-5-128.png")), tr("Add"), addButton));
        addButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        addButton->setIconSize(QSize(profileIconSide, profileIconSide));
        connect(addButton, &QToolButton::triggered, this, &ProfileManager::btnAddTriggered);
    }
    addButton->setVisible(!startupMode);
    if (!startupMode)
        flowLayout->addWidget(addButton);
    chkShowAtStart->setChecked(profiles.value(showAtStartKey).toBool());
}

QToolButton* ProfileManager::makeProfileButton(const QString& key)
{
    const bool isDefault = key == coreProfileId;
    const QVariantMap entry = profiles.value(key).toMap();
    const QString name = isDefault ? QStringLiteral("Default") : entry.value(nameKey).toString();
    const QString icon = isDefault ? QStringLiteral("profile_logo") : entry.value(iconKey).toString();
    auto* button = new QToolButton(this);
    auto* action = new QAction(QIcon(iconFolder + icon + QStringLiteral(".svg")), name, button);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(profileIconSide, profileIconSide));
    if (!startupMode && !isDefault) {
        button->setPopupMode(QToolButton::MenuButtonPopup);
        auto* menu = new QMenu(button);
        // Each action's parent is the button, whose default action names the profile.
        const std::pair<QString, void (ProfileManager::*)(bool)> entries[] = {
            {tr("Delete"), &ProfileManager::ProfileDelete},
            {tr("Duplicate"), &ProfileManager::ProfileDuplicate},
            {tr("Edit"), &ProfileManager::ProfileEdit}};
        for (const auto& [text, slot] : entries) {
            auto* entryAction = new QAction(text, button);
            menu->addAction(entryAction);
            connect(entryAction, &QAction::triggered, this, slot);
        }
        button->setMenu(menu);
    }
    actionKeys.insert(action, key);
    connect(button, &QToolButton::triggered, this, &ProfileManager::btnProfileTriggered);
    return button;
}

void ProfileManager::showEditor(bool visible, const QString& name, const QString& icon)
{
    frameEdit->setVisible(visible);
    txtProfileName->setText(name);
    pbSaveProfile->setEnabled(!name.isEmpty());
    QListWidgetItem* item = iconItems.value(icon, fallbackIconItem);
    if (item)
        lstIcons->setCurrentItem(item);
    if (!visible)
        editedKey.clear();
}

void ProfileManager::launch(const QString& key)
{
    const QString folder = profileFolder(key);
    if (folder.isEmpty())
        return; // no profile folder can have that key
    start(QCoreApplication::applicationFilePath(),
          newInstanceArguments(QCoreApplication::arguments(), folder, startupMode, QString()));
}

void ProfileManager::btnProfileTriggered(QAction* action)
{
    QString key = actionKeys.value(action);
    if (key.isEmpty())
        return;
    if (key == coreProfileId)
        key.clear();
    if (!(startupMode && key.isEmpty())) {
        launched = true;
        launch(key);
    }
    accept();
}

void ProfileManager::btnAddTriggered(QAction*)
{
    editedKey.clear();
    showEditor(true, QString(), QString());
}

void ProfileManager::ProfileEdit(bool)
{
    const QString key = senderProfileKey();
    if (key.isEmpty() || !profiles.contains(key))
        return;
    const QVariantMap entry = profiles.value(key).toMap();
    showEditor(true, entry.value(nameKey).toString(), entry.value(iconKey).toString());
    editedKey = key;
}

QString ProfileManager::senderProfileKey() const
{
    const auto* action = qobject_cast<const QAction*>(sender());
    const auto* button = action ? qobject_cast<const QToolButton*>(action->parent()) : nullptr;
    return button ? actionKeys.value(button->defaultAction()) : QString();
}

void ProfileManager::SaveCurrent()
{
    const QString key = editedKey.isEmpty() ? newProfileId() : editedKey;
    if (!isValidProfileId(key))
        return;
    const QString name = txtProfileName->text().isEmpty() ? tr("Profile") : txtProfileName->text();
    QListWidgetItem* item = lstIcons->currentItem();
    const QString icon = item ? item->data(Qt::UserRole).toString() : QString();
    profiles.insert(key, QVariantMap{{nameKey, name}, {iconKey, icon}});
    QString error;
    if (!saveProfiles(profiles, error))
        qDebug() << "Error saving profiles:" << error;
}

void ProfileManager::on_pbSaveProfile_clicked()
{
    SaveCurrent();
    showEditor(false, QString(), QString());
    reloadProfiles();
}

void ProfileManager::on_pbCancelProfile_clicked()
{
    storeShowAtStart();
    showEditor(false, QString(), QString());
    reloadProfiles();
}

void ProfileManager::on_txtProfileName_textChanged(const QString& text) { pbSaveProfile->setEnabled(!text.isEmpty()); }

void ProfileManager::ProfileDuplicate(bool)
{
    const QString key = senderProfileKey();
    if (key.isEmpty())
        return;
    QString newKey;
    QString error;
    if (!duplicateProfile(key, profiles, newKey, error)) {
        showCriticalMessage(tr("Duplicate Profile Failed"), tr("Unable to duplicate the selected profile: %1").arg(error),
                            false, false, this);
        return;
    }
    if (!profiles.contains(newKey))
        return;
    const QVariantMap entry = profiles.value(newKey).toMap();
    const QString name = entry.value(nameKey).toString() + tr(" (Duplicate)");
    const QString icon = entry.value(iconKey).toString();
    reloadProfiles();
    editedKey = newKey;
    showEditor(true, name, icon);
    editedKey = newKey;
}

void ProfileManager::ProfileDelete(bool)
{
    const QString key = senderProfileKey();
    if (key.isEmpty() || !profiles.contains(key))
        return;
    const QString name = profiles.value(key).toMap().value(nameKey).toString();
    if (!showWarningMessage(tr("Delete Profile"), tr("Are you sure you want to delete profile \"%1\"?").arg(name), true,
                            true, this))
        return;
    QString error;
    if (!removeProfile(key, profiles, error) || !saveProfiles(profiles, error)) {
        showCriticalMessage(tr("Delete Profile Failed"), tr("Unable to delete the selected profile: %1").arg(error),
                            false, false, this);
        return;
    }
    reloadProfiles();
}

void ProfileManager::storeShowAtStart()
{
    const QVariant stored = profiles.value(showAtStartKey);
    if (stored.isValid() && stored.toBool() == chkShowAtStart->isChecked())
        return;
    profiles.insert(showAtStartKey, chkShowAtStart->isChecked());
    QString error;
    if (!saveProfiles(profiles, error))
        qDebug() << "Error saving profiles:" << error;
}

void ProfileManager::on_buttonBox_accepted() { storeShowAtStart(); }

void ProfileManager::closeEvent(QCloseEvent* event)
{
    storeShowAtStart();
    event->accept();
}

void ProfileManager::showEvent(QShowEvent* event)
{
    if (startupMode) {
        chkShowAtStart->hide();
        buttonBox->hide();
    }
    resize(qMin(sizeHint().width(), 500), 320);
    QDialog::showEvent(event);
}

bool runStartupProfileChooser()
{
    if (!currentPreferenceProfile().isCore)
        return false;
    QVariantMap profiles;
    QString error;
    if (!loadProfiles(profiles, error)) {
        qWarning() << "Profile load error:";
        qWarning() << error;
    }
    if (!profiles.value(showAtStartKey).toBool())
        return false;
    ProfileManager chooser(nullptr, true);
    chooser.exec();
    return chooser.launched;
}
