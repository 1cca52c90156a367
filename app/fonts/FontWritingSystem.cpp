#include "fonts/FontWritingSystem.h"

#include <QLocale>

#include <algorithm>

namespace {
using WS = QFontDatabase::WritingSystem;

WS writingSystemOfScript(QLocale::Script script)
{
    switch (script) {
    case QLocale::ArabicScript: return QFontDatabase::Arabic;
    case QLocale::ArmenianScript: return QFontDatabase::Armenian;
    case QLocale::BanglaScript: return QFontDatabase::Bengali;
    case QLocale::CyrillicScript: return QFontDatabase::Cyrillic;
    case QLocale::DevanagariScript: return QFontDatabase::Devanagari;
    case QLocale::GeorgianScript: return QFontDatabase::Georgian;
    case QLocale::GreekScript: return QFontDatabase::Greek;
    case QLocale::GujaratiScript: return QFontDatabase::Gujarati;
    case QLocale::GurmukhiScript: return QFontDatabase::Gurmukhi;
    case QLocale::HebrewScript: return QFontDatabase::Hebrew;
    case QLocale::JapaneseScript: return QFontDatabase::Japanese;
    case QLocale::KannadaScript: return QFontDatabase::Kannada;
    case QLocale::KhmerScript: return QFontDatabase::Khmer;
    case QLocale::KoreanScript: return QFontDatabase::Korean;
    case QLocale::LaoScript: return QFontDatabase::Lao;
    case QLocale::LatinScript: return QFontDatabase::Latin;
    case QLocale::MalayalamScript: return QFontDatabase::Malayalam;
    case QLocale::MyanmarScript: return QFontDatabase::Myanmar;
    case QLocale::NkoScript: return QFontDatabase::Nko;
    case QLocale::OdiaScript: return QFontDatabase::Oriya;
    case QLocale::OghamScript: return QFontDatabase::Ogham;
    case QLocale::RunicScript: return QFontDatabase::Runic;
    case QLocale::SimplifiedHanScript: return QFontDatabase::SimplifiedChinese;
    case QLocale::SinhalaScript: return QFontDatabase::Sinhala;
    case QLocale::SyriacScript: return QFontDatabase::Syriac;
    case QLocale::TamilScript: return QFontDatabase::Tamil;
    case QLocale::TeluguScript: return QFontDatabase::Telugu;
    case QLocale::ThaanaScript: return QFontDatabase::Thaana;
    case QLocale::ThaiScript: return QFontDatabase::Thai;
    case QLocale::TibetanScript: return QFontDatabase::Tibetan;
    case QLocale::TraditionalHanScript: return QFontDatabase::TraditionalChinese;
    default: return QFontDatabase::Any;
    }
}

// The interface's writing system when the font's list holds it (either Chinese
// stands for the other); Any otherwise.
WS interfaceSystemIn(const QList<WS>& systems)
{
    const WS interface = writingSystemFromLocale();
    if (systems.contains(interface))
        return interface;
    if (interface == QFontDatabase::TraditionalChinese && systems.contains(QFontDatabase::SimplifiedChinese))
        return QFontDatabase::SimplifiedChinese;
    if (interface == QFontDatabase::SimplifiedChinese && systems.contains(QFontDatabase::TraditionalChinese))
        return QFontDatabase::TraditionalChinese;
    return QFontDatabase::Any;
}
} // namespace

QFontDatabase::WritingSystem writingSystemFromLocale()
{
    const QLocale system = QLocale::system();
    const QStringList languages = system.uiLanguages();
    const QLocale first = languages.isEmpty() ? system : QLocale(languages.first());
    return writingSystemOfScript(first.script());
}

// A font's own script is worth a sample only when it is what the font is for:
// a Latin font listing a few other scripts shows no sample.
FontWritingSystem writingSystemForFont(const QFont& font)
{
    QList<WS> systems = QFontDatabase::writingSystems(font.family());
    if (systems.contains(QFontDatabase::Japanese))
        return {QFontDatabase::Japanese, systems.contains(QFontDatabase::Latin)};
    systems.removeOne(QFontDatabase::Vietnamese);
    const bool latin = systems.removeOne(QFontDatabase::Latin);
    if (systems.isEmpty())
        return {QFontDatabase::Any, latin};
    if (const WS interface = interfaceSystemIn(systems); interface != QFontDatabase::Any)
        return {interface, latin};
    const WS last = systems.last();
    if (!latin)
        return {last, false};
    const qsizetype n = systems.size();
    const bool mainScript = (n == 1 && last > QFontDatabase::Cyrillic) ||
                            (n <= 2 && last > QFontDatabase::Armenian && last < QFontDatabase::Vietnamese) ||
                            (n <= 5 && last >= QFontDatabase::SimplifiedChinese && last <= QFontDatabase::Korean);
    return {mainScript ? last : QFontDatabase::Any, true};
}
