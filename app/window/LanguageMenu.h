#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

class QAction;
class QActionGroup;
class QMenu;

// The Language menu and the translators behind it. The menu lists English,
// the language the texts are written in (built in, or "Corvane_en.qm" when
// one ships), first, then the program's translation files
// "Corvane_<code>.qm" found in the language folders (the program's own
// "languages" folder first, then the installed data folders), so it is never
// empty; the toolkit's own "qt_<code>.qm" comes from the toolkit's
// translations folder. Only a code that the menu lists is ever turned into a
// file name, so a stored or imported "Language" value cannot point the loader
// at another file. Installing or removing a translator makes the toolkit
// send every widget a language-change event. GUI thread only.
class LanguageMenu : public QObject
{
    Q_OBJECT
public:
    LanguageMenu(QMenu* menu, QObject* parent);

    // The folders searched for the program's translations, in order.
    static QStringList defaultFolders();
    // The code of a translation file name: between its first "_" and its last ".".
    static QString codeOfFile(const QString& fileName);
    // The menu text of a code: its native name, else the toolkit's English
    // name of the code's language.
    static QString menuText(const QString& code);
    // The system locale's name cut at its last "_" (de_DE gives de; a name
    // without "_" gives an empty code).
    static QString systemCode();

    // Rebuilds the entries from the folders; the system's code is checked.
    void build(const QStringList& folders);
    // Installs the program's and the toolkit's translations of a listed
    // code and removes them for any other code. True when the program's
    // translation loaded.
    bool load(const QString& code);
    // Checks the entry of the code when the menu lists it with its
    // translation; English otherwise, the language the texts then show in.
    void check(const QString& code);

    const QMap<QString, QAction*>& actions() const { return languageActions; }
    QString fileOf(const QString& code) const { return files.value(code); }

signals:
    // The user chose an entry.
    void chosen(const QString& code);

private:
    void clear();
    void addEntry(const QString& code, const QString& path);

    QMenu* menu;
    QActionGroup* group;
    QMap<QString, QAction*> languageActions;
    QMap<QString, QString> files; // code -> the program's translation file
    QTranslator appTranslator;
    QTranslator qtTranslator;
};
