#pragma once

#include "move/OriginWidget.h"

#include <QObject>

class AppContext;
class OriginWidget;
class WindowTitle;

// The job-origin selector of the laser dock: the choice goes to the project's
// view preferences (marking it modified when the preferences keep the job
// origin in the project), repaints the canvas and refreshes the title.
// Ignored while the window is initializing or without a project. GUI thread only.
class JobOriginControl : public QObject
{
    Q_OBJECT
public:
    // `selector` is connected here; `initializing` is the window's switch.
    JobOriginControl(AppContext& context, OriginWidget* selector, WindowTitle& title, const bool& initializing,
                     QObject* parent = nullptr);

    void originChanged(ALIGN_H h, ALIGN_V v);

private:
    AppContext& context;
    WindowTitle& title;
    const bool& initializing;
};
