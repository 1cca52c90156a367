#include "theme/ThemeStyleSheets.h"

#include "AppStartupRecord.h"
#include "theme/Core_Theme.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>

namespace {
using namespace Qt::Literals::StringLiterals;

// Text sizes relative to the base size; the products are 32-bit floats.
struct HeadingStyle {
    const char* name;
    float factor;
    bool bold;
};
constexpr HeadingStyle headingStyles[] = {
    {"Title", 2.5f, true}, {"H1", 2.0f, true}, {"H2", 1.75f, true},
    {"H3", 1.5f, true},    {"H4", 1.2f, true}, {"H5", 1.1f, false},
};

// Shortest general form with at most six significant digits (7 x 1.2 gives 8.4).
QString sizeText(float pixels)
{
    return QString::number(double(pixels), 'g', 6);
}

// Fills "$name$" placeholders of text; leaves text alone when it has none.
template <typename Names, typename Value>
void substitute(QString& text, const Names& names, Value value)
{
    if (!text.contains(u'$'))
        return;
    for (qsizetype i = 0; i < qsizetype(names.size()); ++i)
        text.replace(u'$' + QString(names[i]) + u'$', value(int(i)));
}
} // namespace

void ThemeStyleSheets::attachTheme(Core_Theme* newTheme)
{
    theme = newTheme;
    if (theme && theme->themeHash() != generatedHash)
        regenerate();
}

QString ThemeStyleSheets::styleSheet(const QString& name)
{
    if (!theme)
        return QString();
    if (generated.isEmpty() || theme->themeHash() != generatedHash)
        regenerate();
    return generated.value(name);
}

void ThemeStyleSheets::setBaseFontSize(float size)
{
    size = std::max(size, minimumBaseFontSize);
    if (size == baseFontSize)
        return;
    baseFontSize = size;
    regenerate();
}

void ThemeStyleSheets::regenerate()
{
    if (!theme)
        return;
    if (templates.isEmpty())
        buildTemplates();
    buildTextStyles();
    generated.clear();
    for (auto it = templates.cbegin(); it != templates.cend(); ++it)
        generated.insert(it.key(), expand(it.value()));
    generatedHash = theme->themeHash();
}

void ThemeStyleSheets::buildTextStyles()
{
    styleFontSize = baseFontSize;
    textStyles.clear();
    textStyles.insert(u"Normal"_s, QString());
    for (const HeadingStyle& style : headingStyles) {
        const QString size = sizeText(baseFontSize * style.factor);
        textStyles.insert(QString::fromLatin1(style.name), style.bold
                                                              ? u"font-size: %1px; font-weight: bold;"_s.arg(size)
                                                              : u"font-size: %1px;"_s.arg(size));
    }
    textStyles.insert(u"Code"_s, u"font-size: %1px; font-family: %2; "_s.arg(sizeText(baseFontSize), codeFontFamily()));
}

QString ThemeStyleSheets::expand(QString text) const
{
    substituteWorkspaceColors(text);
    substitutePaletteColors(text);
    substituteTextStyles(text);
    return text;
}

void ThemeStyleSheets::substituteWorkspaceColors(QString& text) const
{
    substitute(text, workspaceColorRoleNames(),
               [&](int role) { return styleSheetColorText(theme->workspaceColor(WorkspaceColorRole(role))); });
}

void ThemeStyleSheets::substitutePaletteColors(QString& text) const
{
    substitute(text, paletteRoleNames(), [&](int role) {
        return styleSheetColorText(theme->paletteColor(QPalette::ColorRole(role), QPalette::Active));
    });
}

void ThemeStyleSheets::substituteTextStyles(QString& text) const
{
    const QStringList names = textStyles.keys();
    substitute(text, names, [&](int i) { return u' ' + textStyles.value(names.at(i)) + u' '; });
}

void ThemeStyleSheets::buildTemplates()
{
    templates = {
        {u"LabelError"_s, u"QLabel { color : $CriticalFill$; }"_s},
        {u"LabelStatusNormal"_s, u"QLabel { color : $WindowText$; background-color : $Window$; }"_s},
        {u"LabelStatusInfo"_s, u"QLabel { color : $InfoLine$; background-color : $InfoFill$; }"_s},
        {u"LabelStatusSuccess"_s, u"QLabel { color : $SuccessLine$; background-color : $SuccessFill$; }"_s},
        {u"LabelLegendText"_s, u"QLabel { color : $PreviewCut$; }"_s},
        {u"LabelLegendMarker"_s, u"QLabel { border-style: solid; border-width: 2px; border-radius: 2px; }"_s},
        {u"KeySeqEditActive"_s, u"QLineEdit { color: $SuccessLine$; background: $SuccessFill$; border-style: solid; "
                                u"border-color: $Mid$; border-width: 2px; padding: 1px; }"_s},
        {u"KeySeqEditInactive"_s,
         u"QLineEdit { border-style: solid; border-color: $Mid$; border-width: 2px; padding: 1px; }"_s},
        {u"LabelImgPresetMsgNormal"_s, u"QLabel {  color : $WindowText$; font-size: 12px; }"_s},
        {u"LabelImgPresetMsgWarning"_s, u"QLabel {  color : $CriticalFill$; font-size: 12px; }"_s},
        {u"LabelSettingsItemName"_s, u"QLabel { $H3$ }"_s},
        {u"ToolButtonSettingsItemSelect"_s, u"QToolButton { $H5$ } QToolButton::checked {font-weight: bold; "
                                            u"border-style: solid; border-width: 5px; border-color: $Highlight$; }"_s},
        {u"LabelWizardMoveWarning"_s, u"QLabel { $H4$ }"_s},
        {u"CheckBoxLargeVariant"_s, u"QCheckBox { $H4$ } QCheckBox::indicator { width: 64px; height: 64px; }"_s},
        {u"LabelBold"_s, u"QLabel { $H5$ font-weight: bold;}"_s},
        {u"SettingLabelHeadMinor"_s, u"QLabel { $H4$ }"_s},
        {u"SettingLabelHeadGroup"_s, u"QLabel { $H5$ font-weight: bold; }"_s},
        {u"SettingGridColumnHead"_s, u"QLabel { $H5$ }"_s},
        {u"SettingsGrpBox"_s, u"QGroupBox { $H5$ font-weight: bold; }"_s},
        {u"FontManagerCategory"_s,
         u"QListWidget { background: $Button$; border-right: 2px groove $Mid$; min-width: 150px; }\n"
         u" QListWidget::item { border-bottom: 2px groove $Mid$; padding: 10px; text-overflow: ellipsis; "
         u"overflow: hidden; }\n"
         u"QListWidget::item:selected { background: $Highlight$; color: $HighlightedText$; }"_s},
        {u"FontManagerItem"_s,
         u"QListView { border: 1px solid $Mid$; border-left: 2px solid $Mid$; }\n"
         u"QListView::item { border-bottom: 1px solid $Mid$; padding: 15px; min-height: 55px; }"_s},
        {u"Diagram"_s, u"QLabel { alignment: center; border-style: solid; border-color: $Midlight$; border-width: 2px; "
                       u"border-radius: 2px; }"_s},
        {u"ToolLibPropertyDisabled"_s,
         u"* { background-color: #00000000; } QToolTip { color: $ToolTipText$; background: $ToolTipBase$; }"_s},
        {u"LabelGCodeHighlighted"_s, u"QLabel { background-color: $GCodeSyntaxBackground$;}"_s},
        {u"TextEditGCode"_s, u"QPlainTextEdit { $Code$ border-style: solid; border-color: $Mid$; border-width: 1px; "
                             u"border-radius: 3px;}"_s},
        {u"LabelGCodeHighlightedExample"_s, u"<b>%1: </b><span style=\"$Code$ font-weight: normal;\">%2</span>"_s},
        {u"ConsoleBackground"_s, u"QPlainTextEdit { background-color: $GCodeSyntaxBackground$; $Code$ }"_s},
        {u"ConsoleTextPlain"_s, u"<span style=\"color:$GCodeSyntaxText$;\">%1</span>"_s},
        {u"ConsoleTextError"_s, u"<span style=\"color:$GCodeSyntaxX$;\">%1</span>"_s},
        {u"ConsoleTextOK"_s, u"<span style=\"color:$GCodeSyntaxY$;\">%1</span>"_s},
        {u"ConsoleTextStatus"_s, u"<span style=\"color:$GCodeSyntaxComment$;\">%1</span>"_s},
        {u"PanelLabelX"_s, u"QLabel { color : $GCodeSyntaxX$; $H4$ }"_s},
        {u"PanelLabelY"_s, u"QLabel { color : $GCodeSyntaxY$; $H4$ }"_s},
        {u"PanelLabelZ"_s, u"QLabel { color : $GCodeSyntaxZ$; $H4$ }"_s},
        {u"EasyFloatWidgetMnuButton"_s,
         u"QPushButton::menu-indicator { width: 16px; height: 16px; subcontrol-position: center; }"_s},
    };
}

ThemeStyleSheets& appThemeStyleSheets()
{
    AppStartupRecord& record = appStartupRecord();
    if (!record.themeStyleSheets)
        record.themeStyleSheets = std::make_shared<ThemeStyleSheets>();
    return *record.themeStyleSheets;
}

QString codeFontFamily()
{
    const QString consolas = u"Consolas"_s;
    if (QFontDatabase::families().contains(consolas) &&
        QFontInfo(QFontDatabase::font(consolas, u"Regular"_s, 18)).family() == consolas)
        return consolas;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QString styleSheetColorText(const QColor& color)
{
    return u"rgba( %1, %2, %3, %4 )"_s.arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}
