#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The name question of the art library: a graphic's name for an addition,
// a rename or a taken name, of any characters up to a length.
struct ArtNameRequest {
    QString title;
    QString prompt;
    int maxLength = 0;
    QString name; // suggested, shown selected
};

// Shows the question; the typed name, or none when it was cancelled.
using ArtNamePromptRunner = std::function<std::optional<QString>(QWidget* parent, const ArtNameRequest& request)>;
// hook-default: the modal GetTargetFilenameDialog, at least 400 pixels wide
void setArtNamePromptRunner(ArtNamePromptRunner runner);

// True with the typed name in `name` when accepted; `name` is the suggestion.
bool askArtName(QWidget* parent, const QString& title, const QString& prompt, int maxLength, QString& name);
