#include "prefs/PreferencesShell.h"

#include "base/SeamRegistry.h"

namespace {

class NoShell final : public PreferencesShell
{
public:
    QString themeName(const QString&) const override { return {}; }
    QString themesFolder() const override { return {}; }
    QString currentThemeName() const override { return {}; }
    bool currentThemeApplied() const override { return false; }
    void renameCurrentTheme(const QString&) override {}
    void addToRecentDocuments(const QString&) override {}
};

NoShell noShell;
PreferencesShell* installed = nullptr;

} // namespace

const SeamRegistration preferencesShellSeam("setPreferencesShell", [] { return installed != nullptr; });

PreferencesShell& preferencesShell()
{
    return installed ? *installed : noShell;
}

void setPreferencesShell(PreferencesShell* shell)
{
    installed = shell;
}
