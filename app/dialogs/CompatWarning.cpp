#include "dialogs/CompatWarning.h"

#include "prefs/Preferences.h"
#include "dialogs/AcceptedText.h"

CompatWarning::CompatWarning(const Preferences* prefs, QObject* parent)
    : QObject(parent)
    , noticeText(readUtf8Resource(resourcePath))
    , fingerprint(textFingerprint(noticeText))
{
    acknowledged = prefs && matchesFingerprint(prefs->CompatWarningHash, fingerprint);
}

CompatWarning::~CompatWarning() = default;
