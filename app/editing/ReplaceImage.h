#pragma once

#include <QObject>

#include <functional>

class AppContext;
class QAction;

// Replace Image and Replace Image To Fit: the selected image takes a new
// file in its place (to fit: scaled into the old bounds, keeping its aspect),
// one undo step. Only a regular file is read. It connects the form's actions
// itself; their rows in commands/FeatureCommandStates.cpp keep the states.
class ReplaceImage : public QObject
{
    Q_OBJECT
public:
    ReplaceImage(AppContext& context, QAction* replace, QAction* replaceToFit, QObject* parent = nullptr);

    void replace(bool fit);

    // The image file to load; empty when the user cancelled. Tests replace it.
    // hook-default: unset asks with the file dialog
    std::function<QString(const QString& filter)> chooseImageFile;

private:
    AppContext& context;
};
