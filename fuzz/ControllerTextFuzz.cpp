#include "FuzzTarget.h"

#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/gcode/ControllerTextRule.h"
#include "laser/gcode/CustomGCodeScript.h"
#include "laser/gcode/CustomGCodeVariables.h"
#include "laser/gcode/GCodeCommentText.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "shapes/path/PathShape.h"

#include <cstdlib>

// The one rule for user text that reaches a controller: whatever the text, no
// byte the controller acts on wherever it stands (Grbl's realtime commands,
// Smoothieware's) is in what the rule lets through, what the writers put
// into a Grbl job (start and end scripts, layer names) and what a custom
// Grbl block writes. The input is read as UTF-8 and as Latin-1.
namespace {

void requireClean(const QByteArray& bytes, const ControllerTextRule& rule)
{
    for (const char c : bytes) {
        if (rule.actsOn(static_cast<unsigned char>(c)))
            std::abort();
    }
}

void checkRule(const QString& text, RealtimeFamily family)
{
    const ControllerTextRule rule(family);
    const ControllerTextRule::Lines checked = rule.lines(text);
    if (checked.ok() == checked.lines.isEmpty())
        std::abort(); // a text makes at least one line, a refused text none
    for (const QByteArray& line : checked.lines) {
        if (line.contains('\n') || line.contains('\r'))
            std::abort();
        requireClean(line, rule);
    }
    GCodeCommentSyntax semicolon;
    semicolon.realtime = family;
    requireClean(gcodeCommentText(text, semicolon).toUtf8(), rule);
    GCodeCommentSyntax parentheses = semicolon;
    parentheses.open = u'(';
    parentheses.close = u')';
    requireClean(gcodeCommentText(text, parentheses).toUtf8(), rule);
}

// A Grbl job of one short cut whose layer is named by the text, with the
// text as the device's start and end scripts.
void writeGrblJob(const QString& text)
{
    UserDevice record;
    record.Settings.insert(QStringLiteral("StartGCode"), text);
    record.Settings.insert(QStringLiteral("EndGCode"), text);
    Protocol_GRBL driver;
    driver.ApplySettings(&record);
    CutBuilder cuts;
    auto* layer = new CutSetting;
    layer->name = text;
    layer->Params().speed = 10.0f;
    layer->Params().maxPower = layer->Params().minPower = 20.0f;
    cuts.layerCopies.append(layer);
    auto* path = new PathShape;
    path->verts.append(PathVert(Point2(1.0f, 1.0f)));
    path->verts.append(PathVert(Point2(3.0f, 1.0f)));
    path->prims.append(PathPrim(PathPrim::Line, 0, 1));
    path->cutSetting = layer;
    cuts.output.append(path);
    JobSettings job;
    QByteArray out;
    if (driver.GenerateCuts(cuts, job, out, true))
        requireClean(out, driver.textRule());
}

void expandGrblBlock(const QString& text)
{
    CustomGCodeScript script;
    script.setDialect(GCodeDialect::GrblHal);
    script.setSyntax(u';', QChar(), false);
    const CustomGCodeBlock block = script.parseBlock(text, QStringLiteral("start_user"));
    if (!block.ok)
        return;
    CustomGCodeVariables variables;
    for (int index = 0; index < CustomGCodeVariables::Count; ++index)
        variables.set(index, float(index) * 1.25f);
    QByteArray out;
    script.emitBlock(block, out, variables, true);
    requireClean(out, script.textRule());
}

void feed(const QByteArray& input)
{
    for (const QString& text : {QString::fromUtf8(input), QString::fromLatin1(input)}) {
        checkRule(text, RealtimeFamily::Grbl);
        checkRule(text, RealtimeFamily::Smoothie);
        writeGrblJob(text);
        expandGrblBlock(text);
    }
}

QList<QByteArray> seeds()
{
    return {"M8 ; air on \xc4\x9a" "cho \xc4\x92", "G1 X5 F100 ; go!", "; \xc2\xa1Hola!",
            "G0 X1\r\n(\xc4\x84 door) G0 Y1\n$32=1", "\\x18 M3 S{power}\t; {x}", "G1 X1\x18 ?!~ \x85\x91\xa0"};
}

} // namespace

CORVANE_FUZZ_TARGET(ControllerText, feed, seeds)
