#include "prefs/PreferencesHooks.h"

#include "base/SeamRegistry.h"

namespace {

PreferencesHooks& installed()
{
    static PreferencesHooks hooks;
    return hooks;
}

} // namespace

const SeamRegistration themeNameSeam("PreferencesHooks::themeName", [] { return bool(installed().themeName); });
const SeamRegistration themesFolderSeam("PreferencesHooks::themesFolder", [] { return bool(installed().themesFolder); });
const SeamRegistration currentThemeSeam("PreferencesHooks::currentThemeName",
                                        [] { return bool(installed().currentThemeName); });
const SeamRegistration themeAppliedSeam("PreferencesHooks::currentThemeApplied",
                                        [] { return bool(installed().currentThemeApplied); });
const SeamRegistration renameThemeSeam("PreferencesHooks::renameCurrentTheme",
                                       [] { return bool(installed().renameCurrentTheme); });
const SeamRegistration recentDocumentsSeam("PreferencesHooks::addToRecentDocuments",
                                           [] { return bool(installed().addToRecentDocuments); });

const PreferencesHooks& preferencesHooks()
{
    return installed();
}

void setPreferencesHooks(const PreferencesHooks& hooks)
{
    installed() = hooks;
}
