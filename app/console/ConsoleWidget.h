#pragma once

#include "base/SeamRegistry.h"

#include <QDockWidget>

#include <functional>

class MachineSession;
class ConsoleLineEdit;
class QCheckBox;
class QPlainTextEdit;

// The machine console dock: what the current driver reports, one coloured
// line per message by its level, and an entry line whose commands go straight
// to the controller. Without "Show all" (verbose), the recurring pair of a
// status query and its reply stays one last line that is updated in place.
// GUI thread only: driver threads reach it through the window's message queue.
class ConsoleWidget : public QDockWidget, public HookRecord
{
    Q_OBJECT
public:
    static constexpr int maximumLines = 2000;

    // Typed commands go to the machine's driver of the moment.
    explicit ConsoleWidget(MachineSession& machine, QWidget* parent = nullptr);

    // One driver message (levels of ProtocolMessageLevel); levels without a
    // console form add nothing.
    void addMessage(const QString& text, int level);
    bool isVerbose() const;
    void clearStatusPair();
    // Enables the contents; the dock's visibility is the window's business.
    void setContentsEnabled(bool on);
    void retranslate();
    // Where a typed command is reported before it is sent (a level-0 message
    // into the window's queue, so it shows in order with the replies).
    void setEcho(std::function<void(int level, const QString& text)> echo) { commandEcho = std::move(echo); }
    QStringList emptyHooks() const override;

    QPlainTextEdit* textView() const { return teConsole; }
    ConsoleLineEdit* entry() const { return leConsoleEntry; }
    QCheckBox* verboseBox() const { return cbVerbose; }

signals:
    // "Show all" switched: the window passes it to the driver.
    void verboseChanged(bool on);

public slots:
    void sendEntryLine();

private slots:
    void on_teConsole_customContextMenuRequested(const QPoint& point);

private:
    void buildForm();
    void takeThemeFormats();
    QString formatted(const QString& format, const QString& text) const;
    void writeStatusLine(const QString& query, const QString& status);
    void appendLine(const QString& html);
    // The view follows new lines unless the user scrolled away from the end;
    // a hidden view (another dock in front) keeps following too, so that it
    // shows its last lines when it comes to the front.
    void followIfFollowing();

    QWidget* container = nullptr;
    QPlainTextEdit* teConsole = nullptr;
    ConsoleLineEdit* leConsoleEntry = nullptr;
    QCheckBox* cbVerbose = nullptr;
    QString errorFormat = QStringLiteral("<span style=\"color:darkred\">%1</span>");
    QString plainFormat = QStringLiteral("<span style=\"color:black\">%1</span>");
    QString okFormat = QStringLiteral("<span style=\"color:darkgreen\">%1</span>");
    QString statusFormat = QStringLiteral("<span style=\"color:grey\">%1</span>");
    bool themeTaken = false;
    float themeFontSize = 0.0f;
    quint64 themeHash = 0;
    QString lastQuery;
    QString lastStatus;
    bool following = true;
    bool followPending = false;
    std::function<void(int, const QString&)> commandEcho;
    MachineSession& machine;
};
