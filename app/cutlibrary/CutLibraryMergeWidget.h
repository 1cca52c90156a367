#pragma once

#include "cutsettings/CutLibraryMerge.h"

#include <QDialog>

namespace Ui {
class CutLibraryMergeWidget;
}

// Shows the merge of another library file into the current library's file,
// lets the user pick how conflicting entries end, and saves the result to a
// file the user chooses. Accepted only when that file was written.
class CutLibraryMergeWidget : public QDialog
{
    Q_OBJECT

public:
    explicit CutLibraryMergeWidget(QWidget* parent = nullptr);
    ~CutLibraryMergeWidget() override;

    // In: the current library's file. Out, when accepted: the saved result.
    QString outputPath;
    CutLibraryMerge merge;
    int conflictMode = CutLibraryMerge::ReplaceWithNew;

public slots:
    void DoMerge();
    void on_rbKeepNew_clicked();
    void on_rbRenameNew_clicked();
    void on_rbKeepOriginal_clicked();
    void on_rbRenameOriginal_clicked();
    void on_buttonBox_accepted();

private:
    void readConflictMode();

    Ui::CutLibraryMergeWidget* ui = nullptr;
};
