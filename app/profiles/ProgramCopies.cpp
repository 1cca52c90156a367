#include "profiles/ProgramCopies.h"

#include "profiles/PreferenceProfiles.h"
#include "shell/CommandLine.h"
#include "theme/SettingsFolder.h"

#include <QAction>
#include <QDebug>
#include <QMenu>

ProgramCopies::ProgramCopies(QMenu* profilesMenu, QAction* profileManager, QAction* newWindowAction, QObject* parent)
    : QObject(parent), profilesMenu(profilesMenu), profileManager(profileManager)
{
    connect(newWindowAction, &QAction::triggered, this, &ProgramCopies::newWindow);
}

void ProgramCopies::newWindow()
{
    // The new copy passes the single-copy check (it is started with
    // "--forcenew") and runs on the same settings folder.
    const QString folder = settingsFolderPath(false);
    if (startInstance)
        startInstance(folder);
    else
        startNewInstance(folder, false, QString());
}

void ProgramCopies::buildProfilesMenu()
{
    profilesMenu->clear();
    profilesMenu->addAction(profileManager);
    QVariantMap profiles;
    QString error;
    if (!loadProfiles(profiles, error))
        qWarning().noquote() << "Profile load error:" << error;
    if (profiles.isEmpty())
        return;
    profilesMenu->addSeparator();
    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
        if (it.key() == showAtStartKey)
            continue;
        const QVariantMap entry = it.value().toMap();
        const QString icon = entry.value(QStringLiteral("icon")).toString();
        QAction* action = profilesMenu->addAction(QIcon(QStringLiteral(":/res/icons/%1.svg").arg(icon)),
                                                  entry.value(QStringLiteral("name")).toString());
        action->setData(it.key());
        connect(action, &QAction::triggered, this, [this, key = it.key()] { launch(key); });
    }
}

void ProgramCopies::launch(QString profileId)
{
    if (profileId.isEmpty())
        return;
    if (profileId == coreProfileId)
        profileId.clear();
    if (launchProfileCopy)
        launchProfileCopy(profileId);
    else
        launchProfile(profileId, false);
}
