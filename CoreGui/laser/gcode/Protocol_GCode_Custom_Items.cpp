// The custom G-code driver's own settings page: 27 items, of which the page
// shows those for every edition (255) and for this program (1).
#include "laser/gcode/Protocol_GCode_Custom.h"

#include "laser/framework/ProtocolSettingItem.h"


namespace {

using Item = ProtocolSettingItem;

constexpr int EveryEdition = 255;
constexpr int LaserEdition = 1;
constexpr int MillingEdition = 2;
constexpr int PlainUnits = 3;
const QString CommentCharacters = QStringLiteral(";()!@#%^&");

Item item(int kind, int edition, const char* key, const QString& title, const QString& help)
{
    Item i;
    i.kind = kind;
    i.section = edition;
    i.key = QString::fromLatin1(key);
    i.title = title;
    i.help = help;
    return i;
}

Item check(int edition, const char* key, const QString& title, const QString& help, const char* group = nullptr,
           const char* dependsOn = nullptr)
{
    Item i = item(Item::CheckBox, edition, key, title, help);
    if (group)
        i.parentKey = QString::fromLatin1(group);
    if (dependsOn)
        i.enabledBy = {QString::fromLatin1(dependsOn)};
    return i;
}

Item choice(const char* key, const QString& title, const QString& help, const QString& offLabel,
            const QString& onLabel)
{
    Item i = item(Item::ComboBox, EveryEdition, key, title, help);
    i.valueType = Item::BoolValue;
    i.optionLabels = {offLabel, onLabel};
    i.optionValues = {false, true};
    return i;
}

Item text(const char* key, const QString& title, const QString& help, const QString& allowed, int maxLength)
{
    Item i = item(Item::TextLine, EveryEdition, key, title, help);
    i.valueType = Item::TextValue;
    i.allowedChars = allowed;
    i.maxLength = maxLength;
    return i;
}

QString lettersAndDigits()
{
    QString chars;
    for (char c = 'A'; c <= 'Z'; ++c)
        chars += QChar(c);
    for (char c = 'a'; c <= 'z'; ++c)
        chars += QChar(c);
    for (char c = '0'; c <= '9'; ++c)
        chars += QChar(c);
    return chars;
}

} // namespace

QList<ProtocolSettingItem> Protocol_GCode_Custom::GetSettingsItems()
{
    Item period = item(Item::Number, EveryEdition, "PrintProgressPeriod", tr("Print Progress Interval"),
                       tr("Set minimum interval before emitting a new Print Progress Command to the machine."));
    period.valueType = Item::FloatValue;
    period.minimum = 1.0f;
    period.maximum = 100.0f;
    period.step = 1.0f;
    period.decimals = 1;
    period.units = PlainUnits;

    return {
        choice("DwellIsMilliseconds", tr("Dwell Units"), tr("Should dwell times be output as seconds or milliseconds?"),
               tr("seconds"), tr("milliseconds")),
        text("CommentChars", tr("Comment Characters"),
             tr("Specify the start and end comment characters, such as ; or ()\nOnly the following are valid: "
                ";()!@#%^&"),
             CommentCharacters, 2),
        text("EscapeChar", tr("Escape Character"),
             tr("Specify the start and end escape character, such as ; ( or )\nOnly the following are valid: "
                ";()!@#%^&"),
             CommentCharacters, 1),
        check(EveryEdition, "SuppressComments", tr("Suppress Comments"),
              tr("Check this box to remove all comments from the GCode output")),
        check(EveryEdition, "VerboseOutput", tr("Verbose Output"),
              tr("Check this box to output all modal GCode states such as G0/G1")),
        text("SaveFileExtension", tr("Save File Extension"),
             tr("Custom or default file extension to use (without the .) when saving gcode files. Max length: 8 "
                "characters"),
             lettersAndDigits(), 8),
        check(EveryEdition, "SaveSingleFile", tr("Save to Single File"),
              tr("Check this box to always output all operations to a single GCode file.\nOtherwise export dialog "
                 "will be shown.")),
        check(LaserEdition, "ToolStateIsAutomatic", tr("Tool State Automatic"),
              tr("Check this box if the device automatically enables/disables the tool based on movement")),
        check(LaserEdition, "VariableLaserPower", tr("Variable Laser Power"),
              tr("Check this box if the device supports variable laser power")),
        check(LaserEdition, "EnableQPulse", tr("Enable Q-Pulse Options"),
              tr("Check this box if the device supports Q-Pulse and Frequency options for the laser source")),
        item(Item::Group, MillingEdition, "ToolManagement", tr("Tool Management"),
             tr("Options for controlling how tool changes are handled.")),
        check(MillingEdition, "OutputToolChange", tr("Output Tool Change"),
              tr("Check this box if the machine supports tool change commands.\nThis includes manual tool change "
                 "pauses.\nThey will be suppressed entirely if not."),
              "ToolManagement"),
        check(MillingEdition, "HasATC", tr("Has Automatic Tool Changer"),
              tr("Check this box if the machine has an automatic tool changer."), "ToolManagement"),
        check(MillingEdition, "HasToolLengthProbe", tr("Has Tool Length Probe"),
              tr("Check this box if the machine has a tool length probe and the corresponding GCode should be "
                 "emitted after a tool change."),
              "ToolManagement"),
        check(MillingEdition, "SpindleManualCtrl", tr("Spindle Manual Start / Stop"),
              tr("The spindle is not controlled by the device and must be started and stopped manually.")),
        item(Item::Group, MillingEdition, "AccessoryGroup", tr("Accessories"),
             tr("Optional features that can be enabled/disabled during a job")),
        check(MillingEdition, "HasVacuum", tr("Has Vacuum"), tr("Machine has a vacuum that can be controlled"),
              "AccessoryGroup"),
        check(MillingEdition, "HasCoolant", tr("Has Coolant"), tr("Machine has a coolant (mist or flood) option."),
              "AccessoryGroup"),
        item(Item::Group, MillingEdition, "AbortAuxGroup", tr("When Canceling (Stopping) a Job"),
             tr("Options to send vacuum and coolant stop commands when aborting a CNC job.")),
        check(MillingEdition, "AbortVacOff", tr("Stop Vacuum"), tr("Turn off vacuum when job is stopped by the user"),
              "AbortAuxGroup", "HasVacuum"),
        check(MillingEdition, "AbortCoolantOff", tr("Stop Coolant"),
              tr("Turn off coolant when job is stopped by the user"), "AbortAuxGroup", "HasCoolant"),
        check(LaserEdition, "SupportsG53",
              tr("Supports G53 command", "G53 is a machine command that may or may not be recognized and the label "
                                         "indicates whether to toggle it."),
              tr("Control whether to allow the sending of a G53 command to the machine.",
                 "Verbose tooltip description of a feature to disable sending the G53 machine command")),
        check(EveryEdition, "AllowSettingsFetch", tr("Fetch Settings on Connect"),
              tr("For GRBL machines this issues a $$ on connect to read machine settings. Disable if $$ isn't "
                 "supported.")),
        check(EveryEdition, "OutputPrintProgress", tr("Output Print Progress commands"),
              tr("Control whether to send the Print Progress Command to the machine.")),
        period,
        choice("PrintProgressInPercent", tr("Progress Units"), tr("Should Progress period be in percent or minutes?"),
               tr("seconds"), tr("percent")),
        check(EveryEdition, "ShowG54Warning", tr("Check for workpiece offsets on connect"),
              tr("For Corvane since version 2.0.0, G54 offsets indicate incorrectly configured device settings. This "
                 "checks and opens a dialog to visit the documentation page.")),
    };
}
