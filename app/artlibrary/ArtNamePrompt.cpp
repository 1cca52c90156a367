#include "artlibrary/ArtNamePrompt.h"

#include "messages/GetTargetFilenameDialog.h"

namespace {

constexpr int minimumPromptWidth = 400;

ArtNamePromptRunner& installedRunner()
{
    static ArtNamePromptRunner runner;
    return runner;
}

std::optional<QString> showNameDialog(QWidget* parent, const ArtNameRequest& request)
{
    GetTargetFilenameDialog dialog(parent);
    dialog.setMinimumWidth(minimumPromptWidth);
    dialog.setupFreeName(request.title, request.prompt, request.name, request.maxLength);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name();
}

} // namespace

void setArtNamePromptRunner(ArtNamePromptRunner runner)
{
    installedRunner() = std::move(runner);
}

bool askArtName(QWidget* parent, const QString& title, const QString& prompt, int maxLength, QString& name)
{
    const ArtNameRequest request{title, prompt, maxLength, name};
    const std::optional<QString> answer =
        installedRunner() ? installedRunner()(parent, request) : showNameDialog(parent, request);
    if (!answer)
        return false;
    name = *answer;
    return true;
}
