#include "FuzzTarget.h"

#include "device/UserDevice.h"
#include "laser/gcode/CustomGCodeBlockNames.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/CustomGCodeScript.h"
#include "laser/gcode/CustomGCodeVariables.h"
#include "laser/gcode/Protocol_GCode_Custom.h"

#include <QJsonDocument>
#include <QJsonObject>

// Custom G-code scripts. An input that is a JSON object is a custom G-code
// device's settings (dialect, comment and escape characters, its own block
// texts): the driver reads them as it does on connecting, then expands every
// block and writes a few moves, a fire and a dwell. Any other input is one
// block text, parsed and expanded twice with changing values.
namespace {

void setVariables(CustomGCodeVariables& variables, float step)
{
    for (int index = 0; index < CustomGCodeVariables::Count; ++index)
        variables.set(index, float(index) * 1.25f + step);
}

void expandBlockText(const QByteArray& text)
{
    CustomGCodeScript script;
    script.setSyntax(u';', QChar(), false);
    const CustomGCodeBlock block = script.parseBlock(text);
    if (!block.ok)
        return;
    CustomGCodeVariables variables;
    QByteArray out;
    setVariables(variables, 0.0f);
    script.emitBlock(block, out, variables, true);
    setVariables(variables, 0.5f);
    script.emitBlock(block, out, variables, false);
}

void runDriver(const QJsonObject& settings)
{
    UserDevice record;
    record.Name = QStringLiteral("Custom GCode");
    record.Settings = settings;
    Protocol_GCode_Custom driver;
    driver.ApplySettings(&record);
    for (const QString& name : customGCodeBlockNames())
        driver.commandText(name);
    QByteArray out;
    driver.jobVariables().setSpeed(50.0f);
    driver.jobVariables().setPower(30.0f);
    driver.outputMove(Protocol_GCode_Custom::MoveRapid, 10.0, 20.0, out, true, 1.0, true);
    driver.outputMove(Protocol_GCode_Custom::MoveCut, 15.5, -2.25, out, false, 0.0, false);
    driver.outputRasterMove(Protocol_GCode_Custom::MoveCut, 16.0, -2.25, out, false, true);
    driver.outputFire(40.0f, 100.0f, out);
    driver.outputDwell(250.0f, out);
    driver.expandToolSwitch(false, out);
}

void feed(const QByteArray& input)
{
    const QJsonDocument json = QJsonDocument::fromJson(input);
    if (json.isObject())
        runDriver(json.object());
    else
        expandBlockText(input);
}

QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    CustomGCodeProfiles profiles;
    loadCustomGCodeDefaults(profiles);
    for (const QString& text : profiles.defaultBlocks(GCodeDialect::Base)) {
        if (!text.trimmed().isEmpty())
            out << text.toLatin1();
    }
    // A device's settings as the driver writes them back, with blocks of its own.
    UserDevice record;
    record.Settings.insert(QStringLiteral("GCodeFlavor"), QStringLiteral("marlin"));
    record.Settings.insert(QStringLiteral("CommentChars"), QStringLiteral("()"));
    record.Settings.insert(QStringLiteral("EscapeChar"), QStringLiteral("^%"));
    Protocol_GCode_Custom driver;
    driver.ApplySettings(&record);
    driver.setCustomBlocks({{QStringLiteral("move_cut"), QStringLiteral("G1 [X]{x}[Y]{y}[S]{*power}^(raw)^")},
                            {QStringLiteral("tool_on"), QStringLiteral("M3 S{power} |REL|\\x18")}});
    out << QJsonDocument(record.Settings).toJson(QJsonDocument::Compact);
    return out;
}

} // namespace

CORVANE_FUZZ_TARGET(CustomGCodeScript, feed, seeds)
