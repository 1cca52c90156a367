#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;

// The commands that start another copy of the program: New Window (on the
// same settings folder, past the single-copy check) and the Profiles menu
// (the Profile Manager, then one entry per managed profile, which starts a
// copy on that profile's folder). GUI thread only.
class ProgramCopies : public QObject
{
    Q_OBJECT
public:
    ProgramCopies(QMenu* profilesMenu, QAction* profileManager, QAction* newWindow, QObject* parent = nullptr);

    // Lists the managed profiles again.
    void buildProfilesMenu();

    // Where the copies start; tests replace them.
    // A new copy of the program on the settings folder.
    // hook-default: unset starts the new copy itself
    std::function<void(const QString& settingsFolder)> startInstance;
    // A copy of the program on a profile's settings folder.
    // hook-default: unset starts the copy itself
    std::function<void(const QString& profileId)> launchProfileCopy;

private:
    void newWindow();
    void launch(QString profileId);

    QMenu* profilesMenu;
    QAction* profileManager;
};
