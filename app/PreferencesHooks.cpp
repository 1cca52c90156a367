#include "PreferencesHooks.h"

namespace {

PreferencesHooks& installed()
{
    static PreferencesHooks hooks;
    return hooks;
}

} // namespace

const PreferencesHooks& preferencesHooks()
{
    return installed();
}

void setPreferencesHooks(const PreferencesHooks& hooks)
{
    installed() = hooks;
}
