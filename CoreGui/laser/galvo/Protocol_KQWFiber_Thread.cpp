#include "laser/galvo/Protocol_KQWFiber_Thread.h"

#include "base/LaserEvent.h"
#include "laser/galvo/GalvoJobTime.h"
#include "laser/galvo/OrvLibrary.h"
#include "laser/galvo/Protocol_KQWFiber.h"

#include <QDebug>

namespace {

constexpr int kIdlePollMs = 20;
constexpr int kRunningPollMs = 50;
constexpr int32_t kStatusReady = 0x1;
constexpr int32_t kStatusValid = 0x2;
constexpr int32_t kReadList1 = 0x100;

} // namespace

Protocol_KQWFiber_Thread::Protocol_KQWFiber_Thread(Protocol_KQWFiber& driver) : owner(driver)
{
    clock.start();
}

Protocol_KQWFiber_Thread::~Protocol_KQWFiber_Thread()
{
    requestStop();
    wait();
}

void Protocol_KQWFiber_Thread::setEndOfJobPorts(const KqwEndOfJobPorts& ports)
{
    QMutexLocker lock(&portsMutex);
    endPorts = ports;
}

qint64 Protocol_KQWFiber_Thread::jobElapsedMs() const
{
    return clock.elapsed() - jobStartedMs.load();
}

void Protocol_KQWFiber_Thread::run()
{
    while (!stopFlag.load()) {
        switch (state.load()) {
        case State::Running:
            monitorList();
            break;
        case State::Failed:
            startRequest.store(false);
            progress.store(-1.0f);
            state.store(State::Idle);
            break;
        case State::Idle:
            if (startRequest.load())
                startList();
            break;
        }
        QThread::msleep(kIdlePollMs);
    }
}

void Protocol_KQWFiber_Thread::startList()
{
    state.store(State::Running);
    progress.store(0.0f);
    jobStartedMs.store(clock.elapsed());
    orvCall(&OrvEntryPoints::execute_list, int32_t(1));
    Protocol_KQWFiber::traceCall(QStringLiteral("orv_execute_list(1);"));
    startRequest.store(false);
}

void Protocol_KQWFiber_Thread::monitorList()
{
    int32_t word = 0;
    int32_t code = orvCall(&OrvEntryPoints::read_status, &word);
    if (Protocol_KQWFiber::isLinkLost(code)) {
        state.store(State::Failed);
        return;
    }
    if (code != Protocol_KQWFiber::OrvOk)
        word = 0;
    int32_t status = 0, position = 0;
    code = orvCall(&OrvEntryPoints::get_status, &status, &position);
    if (Protocol_KQWFiber::isLinkLost(code) || !(status & kStatusValid)) {
        state.store(State::Failed);
        return;
    }
    const qint64 executed =
        std::max<qint64>(0, qint64(position) + 4096 * qint64((uint32_t(status) >> 24) & 0xFF) - owner.listStatusBase());
    const int length = listLength.load();
    progress.store(length > 0 ? float(double(executed) / double(length)) : 0.0f);
    if ((word & kReadList1) || !(status & kStatusReady)) {
        QThread::msleep(kRunningPollMs);
        return;
    }
    endOfList();
}

void Protocol_KQWFiber_Thread::endOfList()
{
    const int32_t code = orvCall(&OrvEntryPoints::set_laser_control, false);
    Protocol_KQWFiber::traceCall(QStringLiteral("orv_set_laser_control(false);"));
    Protocol_KQWFiber::traceCall(QStringLiteral("// setlasercontrol::ret: %1").arg(code));
    reportJobTime();
    KqwEndOfJobPorts ports;
    {
        QMutexLocker lock(&portsMutex);
        ports = endPorts;
    }
    owner.setOutputBit(false, ports.busy);
    owner.setOutputBit(true, ports.ready);
    if (ports.doneMark.bit != -1) {
        owner.setOutputBit(true, ports.doneMark);
        if (ports.doneMarkDurationMs > 0)
            QThread::msleep(ulong(ports.doneMarkDurationMs));
        owner.setOutputBit(false, ports.doneMark);
    }
    const std::atomic<bool>* runTool = runToolFlag.load();
    if (!(runTool && runTool->load()))
        postLaserEvent(LE_JobFinished);
    progress.store(-1.0f);
    state.store(State::Idle);
}

void Protocol_KQWFiber_Thread::reportJobTime()
{
    if (owner.messageCallback())
        owner.reportMessage(MsgInfo, galvoJobTimeText(jobElapsedMs()));
}
