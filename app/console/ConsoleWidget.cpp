#include "console/ConsoleWidget.h"

#include "context/MachineSession.h"

#include "console/ConsoleLineEdit.h"
#include "theme/Core_Theme.h"
#include "theme/HighlightGCode.h"
#include "theme/ThemeStyleSheets.h"

#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

QStringList ConsoleWidget::emptyHooks() const
{
    return hookGaps("ConsoleWidget", {{"commandEcho", bool(commandEcho)}});
}

namespace {

// A pasted entry may hold several lines: each goes as its own command, so the
// driver waits for each one's answer before the next (one command of two
// lines would take the second "ok" for the next command's). The first line
// the driver refuses (its answer to the line before did not come in the
// driver's wait) stops the rest. An entry with nothing to send still sends
// the lone line end. The number of lines taken (empty ones count as taken).
qsizetype sendConsoleLines(Protocol& driver, const QList<QByteArray>& lines)
{
    bool sent = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        if (!driver.SendCommand(lines.at(i) + '\n', false))
            return sent ? i : 0;
        sent = true;
    }
    return sent || driver.SendCommand(QByteArrayLiteral("\n"), false) ? lines.size() : 0;
}

} // namespace

ConsoleWidget::ConsoleWidget(MachineSession& machine, QWidget* parent) : QDockWidget(parent), machine(machine)
{
    setObjectName(QStringLiteral("ConsoleWidget"));
    resize(400, 317);
    buildForm();
    retranslate();
    connect(leConsoleEntry, &QLineEdit::returnPressed, this, &ConsoleWidget::sendEntryLine);
    connect(cbVerbose, &QCheckBox::toggled, this, &ConsoleWidget::verboseChanged);
    connect(teConsole, &QWidget::customContextMenuRequested, this,
            &ConsoleWidget::on_teConsole_customContextMenuRequested);
    teConsole->setStyleSheet(appThemeStyleSheets().styleSheet(QStringLiteral("ConsoleBackground")));
    // Only the user's own scrolling decides whether the view follows.
    QScrollBar* bar = teConsole->verticalScrollBar();
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar] { following = bar->sliderPosition() >= bar->maximum(); });
    // Laid out again when it comes to the front: the end is where it was left.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (shown)
            QTimer::singleShot(0, this, &ConsoleWidget::followIfFollowing);
    });
}

void ConsoleWidget::buildForm()
{
    auto* contents = new QWidget(this);
    contents->setObjectName(QStringLiteral("dockWidgetContents"));
    auto* outer = new QVBoxLayout(contents);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    container = new QWidget(contents);
    container->setObjectName(QStringLiteral("widget"));
    outer->addWidget(container);
    auto* grid = new QGridLayout(container);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setColumnStretch(0, 5);

    teConsole = new QPlainTextEdit(container);
    teConsole->setObjectName(QStringLiteral("teConsole"));
    teConsole->setReadOnly(true);
    teConsole->setUndoRedoEnabled(false);
    teConsole->setMaximumBlockCount(maximumLines);
    teConsole->setContextMenuPolicy(Qt::CustomContextMenu);
    teConsole->setCenterOnScroll(false);
    grid->addWidget(teConsole, 0, 0, 1, 3);

    leConsoleEntry = new ConsoleLineEdit(container);
    leConsoleEntry->setObjectName(QStringLiteral("leConsoleEntry"));
    grid->addWidget(leConsoleEntry, 1, 0, 1, 2);

    cbVerbose = new QCheckBox(container);
    cbVerbose->setObjectName(QStringLiteral("cbVerbose"));
    cbVerbose->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(cbVerbose, 1, 2);

    setWidget(contents);
    setTabOrder(teConsole, leConsoleEntry);
    setTabOrder(leConsoleEntry, cbVerbose);
}

void ConsoleWidget::retranslate()
{
    setWindowTitle(tr("Console"));
    cbVerbose->setText(tr("Show all"));
    cbVerbose->setToolTip(tr("Show all commands sent to the controller"));
    leConsoleEntry->setPlaceholderText(tr("(type commands here)"));
}

bool ConsoleWidget::isVerbose() const
{
    return cbVerbose->isChecked();
}

void ConsoleWidget::setContentsEnabled(bool on)
{
    container->setEnabled(on);
}

void ConsoleWidget::clearStatusPair()
{
    lastQuery.clear();
    lastStatus.clear();
}

void ConsoleWidget::takeThemeFormats()
{
    ThemeStyleSheets& sheets = appThemeStyleSheets();
    const quint64 hash = appTheme().themeHash();
    if (themeTaken && hash == themeHash && sheets.fontSize() == themeFontSize)
        return;
    teConsole->setStyleSheet(sheets.styleSheet(QStringLiteral("ConsoleBackground")));
    // Without a theme the style sheets are empty: the built-in colours stay.
    const std::pair<QString*, const char*> formats[] = {{&errorFormat, "ConsoleTextError"},
                                                        {&plainFormat, "ConsoleTextPlain"},
                                                        {&okFormat, "ConsoleTextOK"},
                                                        {&statusFormat, "ConsoleTextStatus"}};
    for (const auto& [format, name] : formats) {
        const QString sheet = sheets.styleSheet(QString::fromLatin1(name));
        if (sheet.contains(QLatin1String("%1")))
            *format = sheet;
    }
    themeTaken = true;
    themeHash = hash;
    themeFontSize = sheets.fontSize();
}

QString ConsoleWidget::formatted(const QString& format, const QString& text) const
{
    return format.arg(text.toHtmlEscaped());
}

void ConsoleWidget::addMessage(const QString& text, int level)
{
    takeThemeFormats();
    QString line;
    switch (level) {
    case MsgInfo:
    case MsgStatus:
    case -2:
        line = formatted(plainFormat, text);
        break;
    case MsgError:
    case MsgControllerError:
    case 3:
    case MsgWorkAreaMismatch:
    case MsgWorkOffsets:
        line = formatted(errorFormat, text);
        break;
    case MsgEchoAck:
        line = formatted(okFormat, text);
        break;
    case MsgEchoSent:
        line = highlightGCode(text, machine.device());
        break;
    case MsgEchoRealtime:
        if (isVerbose() || (!lastQuery.isEmpty() && lastQuery != text)) {
            clearStatusPair();
            appendLine(formatted(plainFormat, text));
            lastQuery = text;
        } else {
            writeStatusLine(text, lastStatus);
        }
        return;
    case MsgEchoStatusReport:
        if (isVerbose())
            line = formatted(statusFormat, text);
        else
            writeStatusLine(lastQuery, text);
        if (line.isEmpty())
            return;
        break;
    default:
        return;
    }
    clearStatusPair();
    appendLine(line);
}

void ConsoleWidget::writeStatusLine(const QString& query, const QString& status)
{
    if (!lastQuery.isEmpty() || !lastStatus.isEmpty()) {
        QTextCursor cursor(teConsole->document()->lastBlock());
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
        // Removing the only block leaves it empty rather than gone.
        if (teConsole->document()->blockCount() == 1 && teConsole->document()->firstBlock().text().isEmpty())
            teConsole->clear();
    }
    // A shorter half is padded, so the line does not shrink as replies vary.
    lastQuery = query.leftJustified(lastQuery.size(), QLatin1Char(' '));
    lastStatus = status.leftJustified(lastStatus.size(), QLatin1Char(' '));
    // The padding is kept as fixed blanks: rich text would fold it away.
    const auto padded = [](const QString& format, const QString& text) {
        return format.arg(text.toHtmlEscaped().replace(QLatin1Char(' '), QLatin1String("&nbsp;")));
    };
    QString line;
    if (!lastQuery.isNull())
        line += padded(plainFormat, lastQuery);
    if (!lastStatus.isNull())
        line += padded(statusFormat, lastStatus);
    appendLine(line);
}

void ConsoleWidget::appendLine(const QString& html)
{
    if (html.isEmpty())
        return;
    teConsole->appendHtml(html);
    // Once the view has laid the new lines out: only then does the end stand
    // where the scroll bar's maximum says.
    if (following && !followPending) {
        followPending = true;
        QTimer::singleShot(0, this, &ConsoleWidget::followIfFollowing);
    }
}

void ConsoleWidget::followIfFollowing()
{
    followPending = false;
    if (following)
        teConsole->verticalScrollBar()->setValue(teConsole->verticalScrollBar()->maximum());
}

void ConsoleWidget::sendEntryLine()
{
    const QString text = leConsoleEntry->text();
    if (commandEcho)
        commandEcho(MsgInfo, text);
    Protocol* driver = machine.driver();
    if (!driver)
        return; // kept in the entry until a machine is there to take it
    const ControllerTextRule::Lines checked = userTextRule(driver).lines(text);
    if (!checked.ok()) {
        // Kept in the entry to be mended; none of its lines goes.
        if (commandEcho)
            commandEcho(MsgError, tr("Not sent. %1").arg(checked.error));
        return;
    }
    // A line the driver refused stays in the entry, unsent, for Enter again,
    // with the lines after it.
    const qsizetype taken = sendConsoleLines(*driver, checked.lines);
    if (taken == checked.lines.size()) {
        leConsoleEntry->clear();
    } else if (taken > 0) {
        const QStringList userLines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        leConsoleEntry->setText(userLines.mid(taken).join(QLatin1Char('\n')));
        if (commandEcho)
            commandEcho(MsgError, tr("Not sent from line %1 on: the controller had not answered the line before.")
                                      .arg(taken + 1));
    }
}

void ConsoleWidget::on_teConsole_customContextMenuRequested(const QPoint& point)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy"), teConsole, &QPlainTextEdit::copy);
    copy->setEnabled(teConsole->textCursor().hasSelection());
    menu.addAction(tr("Select All"), teConsole, &QPlainTextEdit::selectAll);
    menu.addAction(tr("Clear Console"), this, [this] {
        teConsole->clear();
        clearStatusPair();
        following = true;
    });
    menu.exec(teConsole->viewport()->mapToGlobal(point));
}
