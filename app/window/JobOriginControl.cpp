#include "window/JobOriginControl.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"
#include "window/WindowTitle.h"

#include "document/ProjectDocument.h"

JobOriginControl::JobOriginControl(AppContext& context, OriginWidget* selector, WindowTitle& title,
                                   const bool& initializing, QObject* parent)
    : QObject(parent), context(context), title(title), initializing(initializing)
{
    connect(selector, &OriginWidget::originChanged, this, &JobOriginControl::originChanged);
}

void JobOriginControl::originChanged(ALIGN_H h, ALIGN_V v)
{
    ProjectDocument* document = context.document();
    if (initializing || !document)
        return;
    document->uiPrefs.setAlignH(h);
    document->uiPrefs.setAlignV(v);
    if (const Preferences* prefs = context.preferences(); prefs && prefs->SaveJobOriginPrefsToProject)
        emit context.project().projectDataChanged();
    emit context.project().repaintRequested();
    title.update(false);
}
