// Every menu path a text of the program names ("Laser Tools > Device
// Settings") leads through the real window's menus to an entry of that name.
// The texts are those the spelling check reads (scripts/check-spelling
// --texts: the forms' strings and every tr()).
#include "app/MainWindowFixture.h"

#include "TestPaths.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace {

// What a menu shows of an entry: no mnemonic mark, no trailing ellipsis.
QString menuEntryText(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.trimmed();
    for (const QString& dots : {QStringLiteral("..."), QStringLiteral("\u2026")})
        if (text.endsWith(dots))
            text.chop(dots.size());
    return text.trimmed();
}

// One level of the menus: each entry's shown text with its submenu (null for a command).
QList<std::pair<QString, QMenu*>> menuEntries(const QList<QAction*>& actions)
{
    QList<std::pair<QString, QMenu*>> entries;
    for (QAction* action : actions)
        if (!action->isSeparator())
            entries.append({menuEntryText(action->menu() ? action->menu()->title() : action->text()), action->menu()});
    return entries;
}

// Whether an entry of that text stands in any menu of the list or below.
bool anywhereInMenus(const QList<QAction*>& actions, const QString& text)
{
    for (const auto& [entry, menu] : menuEntries(actions))
        if ((!entry.isEmpty() && text.startsWith(entry, Qt::CaseInsensitive)) || (menu && anywhereInMenus(menu->actions(), text)))
            return true;
    return false;
}

QString menuPathPlainText(const QString& text)
{
    const QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return plain.simplified();
}

// The longest run of words at the start (or, with `fromEnd`, at the end) of
// `words` that is an entry of `entries`; -1 when none is.
qsizetype longestMenuEntry(const QStringList& words, const QList<std::pair<QString, QMenu*>>& entries, bool fromEnd,
                       QMenu** submenu)
{
    for (qsizetype count = words.size(); count > 0; --count) {
        const QStringList run = fromEnd ? words.mid(words.size() - count) : words.mid(0, count);
        QString candidate = run.join(QLatin1Char(' '));
        if (!fromEnd)
            candidate.remove(QRegularExpression(QStringLiteral("[.,;:)\"'!?]+$")));
        for (const auto& [entry, menu] : entries)
            if (entry.compare(candidate, Qt::CaseInsensitive) == 0) {
                *submenu = menu;
                return count;
            }
    }
    return -1;
}

// The faults of the menu paths one text names, as the bar's menus hold them.
QStringList menuPathFaults(const QString& text, QMenuBar& bar)
{
    QStringList faults;
    const QStringList parts = menuPathPlainText(text).split(QStringLiteral(" > "));
    for (qsizetype at = 0; at + 1 < parts.size(); ++at) {
        const QStringList before = parts.at(at).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A path begins with a capitalised menu title ("value > 0" is not one).
        if (before.isEmpty() || !before.last().at(0).isUpper() || parts.at(at + 1).isEmpty()
            || !parts.at(at + 1).at(0).isUpper())
            continue;
        QMenu* menu = nullptr;
        if (longestMenuEntry(before, menuEntries(bar.actions()), true, &menu) < 0 || !menu) {
            // Not a menu: a path only when what follows is an entry of some menu.
            if (anywhereInMenus(bar.actions(), parts.at(at + 1)))
                faults << QStringLiteral("no menu \"%1\"").arg(before.last());
            continue;
        }
        QString path = menu->title();
        // Each further step but the last is a whole part; the last is the start of its part.
        for (++at; at < parts.size(); ++at) {
            const bool last = at + 1 == parts.size() || parts.at(at + 1).isEmpty() || !parts.at(at + 1).at(0).isUpper();
            const QStringList words = parts.at(at).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QMenu* next = nullptr;
            const qsizetype taken = longestMenuEntry(words, menuEntries(menu->actions()), false, &next);
            if (taken < 0 || (!last && taken == words.size() && !next)) {
                faults << QStringLiteral("no \"%1\" in %2").arg(parts.at(at).section(QLatin1Char(' '), 0, 2), menuEntryText(path));
                break;
            }
            // An entry followed by more words ends the path; a later path may
            // begin at the end of the same part.
            if (last || taken != words.size()) {
                at -= last ? 0 : 1;
                break;
            }
            menu = next;
            path += QStringLiteral(" > ") + menu->title();
        }
    }
    return faults;
}

struct NamedMenuText {
    QString text;
    QString where;
};

// The texts the spelling check reads, from the source tree the tests were built from.
QList<NamedMenuText> textsNamingMenus()
{
    const QString root = QDir(testpaths::testData()).absoluteFilePath(QStringLiteral("../.."));
    QProcess lister;
    lister.start(QStringLiteral("/usr/bin/python3"),
                 {QDir(root).filePath(QStringLiteral("scripts/check-spelling")), QStringLiteral("--texts"), root});
    EXPECT_TRUE(lister.waitForFinished(120000));
    EXPECT_EQ(lister.exitCode(), 0) << lister.readAllStandardError().toStdString();
    QList<NamedMenuText> texts;
    for (const QByteArray& line : lister.readAllStandardOutput().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (!object.isEmpty())
            texts.append({object.value(QLatin1String("text")).toString(),
                          object.value(QLatin1String("file")).toString() + QLatin1Char(':')
                              + QString::number(object.value(QLatin1String("line")).toInt())});
    }
    return texts;
}


// A document of the source tree, as paragraphs (a list item is one) with
// their first line's number and heading, the Markdown marks taken out.
QList<NamedMenuText> documentParagraphs(const QString& relative)
{
    const QString root = QDir(testpaths::testData()).absoluteFilePath(QStringLiteral("../.."));
    QFile file(QDir(root).filePath(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression itemStart(QStringLiteral("^\\s*(- |\\d+\\. |#|\\|)"));
    QList<NamedMenuText> paragraphs;
    QString heading;
    bool inCode = false;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        QString line = lines.at(at);
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            inCode = !inCode;
            continue;
        }
        if (inCode)
            continue;
        // Code spans are names of files and keys, not of what the program shows.
        static const QRegularExpression code(QStringLiteral("`[^`]*`"));
        line.replace(code, QStringLiteral("code")).remove(QStringLiteral("**"));
        const bool starts = line.trimmed().isEmpty() || itemStart.match(line).hasMatch() || paragraphs.isEmpty()
                            || lines.at(at - 1).trimmed().isEmpty();
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#')))
            heading = line.section(QLatin1Char(' '), 1);
        if (starts)
            paragraphs.append({line.trimmed(), QStringLiteral("%1:%2 (%3)").arg(relative).arg(at + 1).arg(heading)});
        else
            paragraphs.last().text += QLatin1Char(' ') + line.trimmed();
    }
    return paragraphs;
}

// The quoted names a paragraph gives; with `namedOnly`, only those a word
// says are a control or a window ("the \"Add New\" button", "opens \"Live Framing\"").
QStringList quotedNames(const QString& text, bool namedOnly)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]{2,200})\""));
    static const QRegularExpression before(
        QStringLiteral("(?:\\b(?:button|box|menu entry|opens|opening|starts|choose|pick|click|clicks|press|presses)\\s*)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression after(
        QStringLiteral("^\\s*(?:button|buttons|box|check box|dialog|dock|tab|page|wizard|window|menu|list)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (auto match = quoted.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString ahead = text.left(found.capturedStart()).right(30);
        const QString behind = text.mid(found.capturedEnd(), 30);
        if (!namedOnly || before.match(ahead).hasMatch() || after.match(behind).hasMatch())
            names << found.captured(1);
    }
    return names;
}

// Whether a program text shows that name: the whole text, its placeholders
// (%1) standing for any words, or a message the name begins.
bool programShows(const QString& name, const QStringList& texts)
{
    const QString wanted = menuEntryText(name);
    for (const QString& text : texts) {
        const QString shown = menuEntryText(menuPathPlainText(text));
        if (shown.compare(wanted, Qt::CaseInsensitive) == 0 || (wanted.size() > 12 && shown.startsWith(wanted)))
            return true;
        // A text of placeholders alone ("%1: %2") names nothing.
        static const QRegularExpression words(QStringLiteral("[A-Za-z]{3,}"));
        if (shown.contains(QLatin1Char('%')) && QString(shown).remove(QRegularExpression(QStringLiteral("%\\d"))).contains(words)) {
            QString pattern = QRegularExpression::escape(shown);
            pattern.replace(QRegularExpression(QStringLiteral("\\\\?%\\d")), QStringLiteral(".+"));
            if (QRegularExpression(QStringLiteral("^%1$").arg(pattern), QRegularExpression::CaseInsensitiveOption)
                    .match(wanted)
                    .hasMatch())
                return true;
        }
    }
    return false;
}

} // namespace

class MenuPathsInTexts : public MainWindowFixture
{
};

// The reader of paths itself, on texts of each shape.
TEST_F(MenuPathsInTexts, APathIsFollowedThroughTheWindowsMenus)
{
    const std::pair<const char*, int> cases[] = {
        {"Z axis must be enabled in Laser Tools > Device Settings.", 0},
        {"Z axis must be enabled in Edit > Device Settings.", 1},
        {"Please select File > New from the menu", 0},
        {"Change them in File > Preferences > Import Prefs", 0},
        {"Change them in File > Preferences > Import Colours", 1},
        {"Open Tools > Nothing Here first", 1},
        {"Use Nowhere > Device Settings", 1},
        {"Keep the value > 0 and Speed > Power", 0},
        {"<p>Use <b>Laser Tools &gt; Machine Settings</b> to read them</p>", 0},
        {"Open Laser Tools > Manage Devices to add one, then Laser Tools > Device Settings.", 0},
        {"Open Laser Tools > Manage Devices to add one, then Laser Tools > Nothing Here.", 1},
        {"Open Laser Tools > Nothing Here to add one, then Laser Tools > Device Settings.", 1},
    };
    for (const auto& [text, faults] : cases)
        EXPECT_EQ(menuPathFaults(QString::fromUtf8(text), *window->menuBar()).size(), faults) << text;
}

TEST_F(MenuPathsInTexts, EveryNamedPathExists)
{
    const QList<NamedMenuText> texts = textsNamingMenus();
    ASSERT_GT(texts.size(), 1000) << "the texts were not read";
    QStringList faults;
    int paths = 0;
    for (const NamedMenuText& text : texts) {
        paths += int(text.text.count(QStringLiteral(" > ")) + text.text.count(QStringLiteral(" &gt; ")));
        for (const QString& fault : menuPathFaults(text.text, *window->menuBar()))
            faults << QStringLiteral("%1: %2 in \"%3\"").arg(text.where, fault, menuPathPlainText(text.text).left(120));
    }
    EXPECT_GT(paths, 3) << "the texts that name menu paths were not among them";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The README and the design notes name menu paths, buttons and windows the
// user finds: each path leads through the real menus, and each name is a
// text the program shows (the device kinds by their listed names).
TEST_F(MenuPathsInTexts, EveryPathAndNameTheReadmeAndTheDesignNotesGiveExists)
{
    QStringList texts;
    for (const NamedMenuText& text : textsNamingMenus())
        texts << text.text;
    for (const ProtocolDescriptor* kind = firstProtocolDescriptor(); kind; kind = kind->nextDescriptor())
        texts << kind->name << kind->name + (kind->isExperimental() ? QStringLiteral(" (Labs)") : QString());
    QStringList faults;
    int paths = 0;
    int names = 0;
    for (const char* document : {"README.md", "docs/DESIGN.md"}) {
        const bool readme = QLatin1String(document) == QLatin1String("README.md");
        for (const NamedMenuText& paragraph : documentParagraphs(QString::fromLatin1(document))) {
            paths += int(paragraph.text.count(QStringLiteral(" > ")));
            for (const QString& fault : menuPathFaults(paragraph.text, *window->menuBar()))
                faults << QStringLiteral("%1: %2 in \"%3\"").arg(paragraph.where, fault, paragraph.text.left(120));
            // The README's walks name what the user clicks; elsewhere only what a word calls a control.
            const bool walk = readme && paragraph.where.contains(QLatin1String("(A first job"));
            for (const QString& name : quotedNames(paragraph.text, !walk)) {
                ++names;
                if (!programShows(name, texts))
                    faults << QStringLiteral("%1: no text \"%2\" in the program").arg(paragraph.where, name);
            }
        }
    }
    EXPECT_GT(paths, 10) << "the documents' menu paths were not read";
    EXPECT_GT(names, 20) << "the documents' names were not read";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
