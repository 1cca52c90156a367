// The Kqw driver's job output: list 1 written on the calling thread, then
// handed to the worker to execute.
#include "laser/galvo/Protocol_KQWFiber.h"

#include "laser/framework/JobOutcome.h"
#include "laser/galvo/KqwJobWriter.h"
#include "laser/galvo/OrvLibrary.h"

#include <QDebug>

bool Protocol_KQWFiber::GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile)
{
    const float half = galvo.fieldSize / 2.0f;
    lastJobStarted = OutputCuts(cuts, job, out, toFile, {half, half});
    return lastJobStarted;
}

// A layer value the list cannot be written from refuses the job before any
// library call.
bool Protocol_KQWFiber::OutputCuts(CutBuilder& cuts, JobSettings& job, QByteArray&, bool, const Point2& centre)
{
    const QString refusal = LastJobStateUnknown() ? jobRefusedWhileStateUnknownText() : KqwJobWriter::refusal(cuts);
    if (!refusal.isEmpty()) {
        reportMessage(MsgControllerError, refusal);
        return false;
    }
    if (!cardCheck())
        return false;
    setOutputBit(true, galvo.busy);
    setOutputBit(false, galvo.ready);
    setupBoard(false);
    orvCall(&OrvEntryPoints::set_start_list, int32_t(1));
    traceCall(QStringLiteral("orv_set_start_list(1);"));
    orvCall(&OrvEntryPoints::jump_abs, 0.0, 0.0);
    traceCall(QStringLiteral("orv_jump_abs(0,0);"));
    const auto openDelay = int32_t(galvo.openMODelay);
    orvCall(&OrvEntryPoints::enable_laser, openDelay);
    traceCall(QStringLiteral("orv_enable_laser(%1);").arg(openDelay));
    KqwJobWriter writer(*this, centre);
    writer.writePaths(cuts, job);
    writer.secondSourceOff();
    orvCall(&OrvEntryPoints::disable_laser, openDelay);
    traceCall(QStringLiteral("orv_disable_laser(%1);").arg(openDelay));
    const double restX = galvo.redDotRestX, restY = galvo.redDotRestY;
    orvCall(&OrvEntryPoints::jump_abs, restX, restY);
    traceCall(QStringLiteral("orv_jump_abs(%1,%2);").arg(restX).arg(restY));
    const int32_t length = orvCall(&OrvEntryPoints::get_input_pointer);
    traceCall(QStringLiteral("orv_get_input_pointer();"));
    traceCall(QStringLiteral("// list length:%1").arg(length));
    traceCall(QStringLiteral("// total prims:%1").arg(KqwJobWriter::countedTotal(cuts, job)));
    orvCall(&OrvEntryPoints::set_end_of_list);
    traceCall(QStringLiteral("orv_set_end_of_list();"));
    if (worker) {
        worker->setEndOfJobPorts({galvo.busy, galvo.ready, galvo.doneMark, galvo.doneMarkDuration});
        worker->listLength.store(length);
        worker->startRequest.store(true);
    }
    return true;
}
