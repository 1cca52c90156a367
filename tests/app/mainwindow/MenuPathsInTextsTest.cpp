// Every menu path a text of the program names ("Laser Tools > Device
// Settings") leads through the real window's menus to an entry of that name.
// The texts are those the spelling check reads (scripts/check-spelling
// --texts: the forms' strings and every tr()).
#include "app/MainWindowFixture.h"

#include "TestPaths.h"

#include <QAction>
#include <QDir>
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
            if (taken < 0 || (!last && (taken != words.size() || !next))) {
                faults << QStringLiteral("no \"%1\" in %2").arg(parts.at(at).section(QLatin1Char(' '), 0, 2), menuEntryText(path));
                break;
            }
            if (last)
                break;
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
