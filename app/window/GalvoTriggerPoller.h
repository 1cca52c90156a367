#pragma once

#include <QStringList>

#include <QObject>

#include <functional>

class QAbstractButton;
class QLabel;

// The 50 ms poll of a galvo driver's external inputs: a start or frame input
// starts or frames the job (the frame wins when both are active), unless a
// modal dialog is open or there is nothing to output; and a pause the
// controller made itself (a door opened) turns the pause button into Resume.
class GalvoTriggerPoller : public QObject
{
    Q_OBJECT
public:
    static constexpr int intervalMs = 50;
    static constexpr int refusalShownMs = 2000;

    struct Hooks {
        std::function<bool()> modalDialogOpen;
        std::function<bool()> cutSelectedOnly;
        std::function<bool()> selectionEmpty;
        std::function<void()> startJob;
        std::function<void()> frameJob;
        // A highlighted status message, cleared after refusalShownMs.
        std::function<void(const QString&)> showRefusal;
    };

    GalvoTriggerPoller(Hooks hooks, QAbstractButton* pauseButton, QLabel* statusLabel, bool& pauseTextShown,
                       QObject* parent = nullptr);
    // The hooks left empty, by name (the program's start-up check).
    QStringList emptyHooks() const;

    void tick();

    // A layer that a job would output: in use, set to output, not a tool layer.
    static bool anyLayerToOutput();

private:
    bool handleTriggers();
    void noticeAutomaticPause();

    Hooks hooks;
    QAbstractButton* pauseButton;
    QLabel* statusLabel;
    bool& pauseTextShown;
};
