#pragma once

#include "web/CheckForUpdatesDialog.h"
#include "web/UpdateCheck.h"

#include <QObject>

class AppContext;
class QWidget;

// The maker's files the window keeps current. While the update check is on
// ("AutoCheckForUpdates"), a moment after start-up the documentation index and
// the web tools list are downloaded again, and once a day the update check runs
// hidden, showing its dialog only for a newer version. With the check off the
// program asks the network for nothing at start: the index is fetched when the
// Help menu opens without one, the tools list when its menu first opens in a
// run. Check for Updates runs all three at once. A downloaded index changes which help links may open, so the
// window's command states are set again. Addresses come from the preferences' servers (the build's own when
// empty). Made on first use as a child of the window. GUI thread only.
class WebFileChecks : public QObject
{
    Q_OBJECT
public:
    static constexpr int webFilesDelayMs = 1500;
    static constexpr int updateCheckDelayMs = 2000;

    // The checks of the context's window, made on the first call.
    static WebFileChecks& of(AppContext& context);

    // The start-up's part, only while the check is on: the downloads in
    // 1.5 s; the update check in 2 s when no first-run notes are pending, a
    // device is set up and no automatic check ran on this day of the year
    // (the day is stored).
    void scheduleStartupChecks(bool notesPending);
    // The Help menu opens: its links need the index; fetched when none is
    // loaded and none was asked for in this run.
    void helpMenuOpened();
    // The web tools menu opens: its list is fetched once a run.
    void webToolsMenuOpened();
    // The Check for Updates command.
    void checkForUpdates();
    UpdateCheck& updateCheck() { return *check; }

private:
    WebFileChecks(AppContext& context, QWidget& window);
    void refreshWebFiles();
    void fetchDocumentationIndex();
    void fetchWebToolsList();
    void startAutomaticCheck();
    void useConfiguredVersionFile();

    AppContext& context;
    // A child of the window, as this is.
    UpdateCheck* check;
    bool indexAsked = false;
    bool toolsListAsked = false;
};
