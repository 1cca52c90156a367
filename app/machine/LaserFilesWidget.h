#pragma once

#include <QDockWidget>

class AppContext;
class Protocol;
class QPushButton;
class QTreeWidget;

// The "File List" dock: the job files stored in the connected controller's
// memory, refreshed, uploaded, run, timed and deleted through the current
// driver's file operations. Files are addressed by list position or by name,
// as the driver says (Protocol::FilesByIndex). Without a driver every button
// does nothing. GUI thread only; the driver is called synchronously.
class LaserFilesWidget : public QDockWidget
{
    Q_OBJECT
public:
    LaserFilesWidget(AppContext& context, QWidget* parent);

    // The row position (0-based) of the first selected row; -1 without one.
    int selectedIndex() const;
    // The name column of the first selected row; empty without one.
    QString selectedName() const;
    QTreeWidget* fileList() const { return files; }
    // The texts again, in the current language.
    void retranslate();
    // The file panel (the list and its buttons) enabled as asked, Run and
    // Upload shown and enabled. The window calls it on a device switch and
    // when it restores the default layout.
    void updateLaserWindowControls(bool enabled);
    QWidget* filePanel() const { return container; }
    // "Queue" for the Vexlar Pro, which queues a stored file behind the job
    // it runs; "Start" for any other driver or none.
    void updateRunButtonText(Protocol* driver);

public slots:
    void on_pbRefresh_clicked();
    void on_pbUpload_clicked();
    void on_twFiles_itemSelectionChanged();
    void on_pbDelete_clicked();
    void on_pbRun_clicked();
    void on_pbDeleteAll_clicked();
    void on_pbCalcTime_clicked();

private:
    AppContext& context;
    QPushButton* addButton(const char* name, QWidget* parent);
    static bool shiftHeld();

    bool runQueues = false;
    QWidget* container;
    QTreeWidget* files;
    QPushButton* refresh;
    QPushButton* run;
    QPushButton* upload;
    QPushButton* remove;
    QPushButton* calcTime;
    QPushButton* download;
    QPushButton* removeAll;
};
