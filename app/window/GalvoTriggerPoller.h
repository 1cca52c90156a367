#pragma once

#include <QObject>

class AppContext;
class QAbstractButton;
class QLabel;

// The 50 ms poll of a galvo driver's external inputs: a start or frame input
// starts or frames the job (the frame wins when both are active), unless a
// modal dialog is open or there is nothing to output; and a pause the
// controller made itself (a door opened) turns the pause button into Resume.
// The window connects the job commands and the refusal's status message.
class GalvoTriggerPoller : public QObject
{
    Q_OBJECT
public:
    static constexpr int intervalMs = 50;
    static constexpr int refusalShownMs = 2000;

    struct Controls {
        QAbstractButton* pause = nullptr;
        QLabel* status = nullptr;
        // "Cut Selected Graphics": only the selection is output.
        QAbstractButton* cutSelected = nullptr;
    };

    // windowModal: the window's own flag, true while it runs a modal loop of
    // its own (the active modal widget counts too).
    GalvoTriggerPoller(AppContext& context, const Controls& controls, bool& pauseTextShown, const bool& windowModal,
                       QObject* parent = nullptr);

    void tick();

    // A layer that a job would output: in use, set to output, not a tool layer.
    static bool anyLayerToOutput();

signals:
    void startRequested();
    void frameRequested();
    // Shown highlighted in the status line, cleared after refusalShownMs.
    void refused(const QString& text);

private:
    bool handleTriggers();
    void noticeAutomaticPause();

    AppContext& context;
    Controls controls;
    bool& pauseTextShown;
    const bool& windowModal;
};
