#include "window/WindowTitle.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "context/WindowTr.h"
#include "prefs/Preferences.h"

#include "AppStartupRecord.h"
#include "base/PreferenceProfile.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"

#include <QFileInfo>
#include <QWidget>

WindowTitle::WindowTitle(AppContext& context, QWidget& window) : context(context), window(window)
{
    // The title names the machine and the project as it is now.
    const auto refresh = [this] { update(true); };
    QObject::connect(&context.machine(), &MachineSession::deviceChanged, &follower, refresh);
    ProjectSession* project = &context.project();
    for (auto change : {&ProjectSession::projectReplaced, &ProjectSession::tabsChanged,
                        &ProjectSession::materialHeightChanged})
        QObject::connect(project, change, &follower, refresh);
    // Edits and the history show as the modified mark.
    for (auto edit : {&ProjectSession::undoHistoryChanged, &ProjectSession::undoPerformed,
                      &ProjectSession::shapesAddedRemoved, &ProjectSession::shapesChanged,
                      &ProjectSession::projectDataChanged})
        QObject::connect(project, edit, &follower, [this] { update(false); });
    // So do changes of layer settings made outside the history (a job's fill rotation).
    QObject::connect(project, &ProjectSession::cutSettingChanged, &follower, [this] { update(false); });
}

void WindowTitle::update(bool force)
{
    const ProjectDocument* project = context.document();
    const bool modified = project && project->modified;
    if (!force && modified == titleShowsModified)
        return;
    QString title;
    if (project) {
        title = QFileInfo(project->fileName).completeBaseName();
        if (title.isEmpty())
            title = windowTr("<untitled>");
        titleShowsModified = modified;
        if (modified)
            title += QStringLiteral(" *");
    } else if (!force) {
        return;
    }
    if (const UserDevice* device = context.currentDevice())
        title += QStringLiteral(" - ") + device->DisplayName;
    if (const PreferenceProfile& profile = currentPreferenceProfile(); !profile.isCore)
        title += QStringLiteral(" - ") + profile.name;
    if (const Preferences* prefs = context.preferences(); prefs && prefs->SimpleMode)
        title += QStringLiteral(" (%1)").arg(windowTr("Beginner Mode"));
    window.setWindowTitle(title);
}
