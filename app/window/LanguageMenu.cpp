#include "window/LanguageMenu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QStandardPaths>

namespace {
const QLatin1StringView translationPattern("Corvane_*.qm");
const QLatin1StringView languagesFolderName("languages");
// The language the program's texts are written in.
const QLatin1StringView builtInCode("en");

struct NativeName {
    const char* code;
    const char* text;
};

// The languages' own names, in the menu's order of reference.
constexpr NativeName nativeNames[] = {
    {"en", "English"},
    {"ar", "العربية (Arabic)"},
    {"cs", "Čeština (Czech)"},
    {"da", "Dansk (Danish)"},
    {"de", "Deutsch (German)"},
    {"el", "Ελληνικά (Greek)"},
    {"es-es", "Español (Spanish)"},
    {"es-la", "Español (Latin American)"},
    {"fi", "Suomi (Finnish)"},
    {"fr", "Français (French)"},
    {"he", "עברית (Hebrew)"},
    {"hu", "Magyar (Hungarian)"},
    {"it", "Italiano (Italian)"},
    {"ja", "日本語 (Japanese)"},
    {"ko", "한국어 (Korean)"},
    {"nl", "Nederlands (Dutch)"},
    {"no", "Norsk (Norwegian)"},
    {"pl", "Język Polski (Polish)"},
    {"pt", "Português (Portuguese)"},
    {"pt-br", "Português Brasileiro (Brazilian Portuguese)"},
    {"ru", "Русский (Russian)"},
    {"sl", "Slovenski Jezik (Slovenian)"},
    {"sv", "Svenska (Swedish)"},
    {"tr", "Türkçe (Turkish)"},
    {"uk", "Українська (Ukrainian)"},
    {"zh-cn", "汉语 (Simplified Chinese)"},
    {"zh-tw", "漢語 (Traditional Chinese)"},
    {"th", "ภาษาไทย (Thai)"},
};
} // namespace

LanguageMenu::LanguageMenu(QMenu* menu, QObject* parent) : QObject(parent), menu(menu), group(new QActionGroup(menu))
{
    group->setExclusive(true);
    connect(group, &QActionGroup::triggered, this, [this](QAction* entry) {
        if (entry)
            emit chosen(entry->data().toString());
    });
}

QStringList LanguageMenu::defaultFolders()
{
    QStringList folders{QCoreApplication::applicationDirPath() + u'/' + languagesFolderName};
    folders += QStandardPaths::locateAll(QStandardPaths::AppDataLocation, languagesFolderName,
                                         QStandardPaths::LocateDirectory);
    folders.removeDuplicates();
    return folders;
}

QString LanguageMenu::codeOfFile(const QString& fileName)
{
    const QString stem = fileName.left(fileName.lastIndexOf(u'.'));
    const qsizetype underscore = stem.indexOf(u'_');
    return underscore < 0 ? QString() : stem.mid(underscore + 1);
}

QString LanguageMenu::menuText(const QString& code)
{
    for (const NativeName& name : nativeNames)
        if (code == QLatin1StringView(name.code))
            return QString::fromUtf8(name.text);
    return QLocale::languageToString(QLocale(code).language());
}

QString LanguageMenu::systemCode()
{
    const QString name = QLocale::system().name();
    const qsizetype underscore = name.lastIndexOf(u'_');
    return underscore < 0 ? QString() : name.left(underscore);
}

void LanguageMenu::clear()
{
    for (QAction* action : std::as_const(languageActions)) {
        group->removeAction(action);
        menu->removeAction(action);
        delete action;
    }
    languageActions.clear();
    files.clear();
}

void LanguageMenu::build(const QStringList& folders)
{
    clear();
    const QString system = systemCode();
    // The texts are written in English: it is always offered, with no file
    // unless a translation of that name ships.
    addEntry(builtInCode, QString());
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList names = dir.entryList({translationPattern}, QDir::Files | QDir::Readable,
                                                QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names) {
            const QString code = codeOfFile(name);
            // An earlier folder (the program's own) wins.
            if (code == builtInCode && files.value(code).isEmpty())
                files.insert(code, dir.filePath(name));
            else if (!code.isEmpty() && !files.contains(code))
                addEntry(code, dir.filePath(name));
        }
    }
    check(system);
}

void LanguageMenu::addEntry(const QString& code, const QString& path)
{
    auto* action = new QAction(menuText(code), menu);
    // Like every command of the window, the entries show a picture.
    action->setIcon(QIcon::fromTheme(QStringLiteral("preferences-desktop-locale"),
                                     QIcon(QStringLiteral(":/res/icons/letter-a-128.png"))));
    action->setCheckable(true);
    action->setData(code);
    menu->addAction(action);
    group->addAction(action);
    languageActions.insert(code, action);
    files.insert(code, path);
}

bool LanguageMenu::load(const QString& code)
{
    QCoreApplication::removeTranslator(&appTranslator);
    QCoreApplication::removeTranslator(&qtTranslator);
    const QString file = files.value(code);
    if (file.isEmpty())
        return false; // not a listed language: the texts stay in English
    const bool loaded = appTranslator.load(file);
    if (loaded)
        QCoreApplication::installTranslator(&appTranslator);
    if (qtTranslator.load(QStringLiteral("qt_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    return loaded;
}

void LanguageMenu::check(const QString& code)
{
    // A language without a translation shows in English: that entry is the true one.
    const QString shown = languageActions.contains(code) && !files.value(code).isEmpty() ? code : QString(builtInCode);
    if (QAction* action = languageActions.value(shown))
        action->setChecked(true);
}
