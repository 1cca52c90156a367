#include "dialogs/CompatWarning.h"

#include "prefs/Preferences.h"
#include "dialogs/AcceptedText.h"

CompatWarning::CompatWarning(QObject* parent)
    : QObject(parent)
    , noticeText(readUtf8Resource(resourcePath))
    , fingerprint(textFingerprint(noticeText))
{
    const Preferences* prefs = globalPreferences();
    acknowledged = prefs && matchesFingerprint(prefs->CompatWarningHash, fingerprint);
}

CompatWarning::~CompatWarning() = default;
