#include "laser/galvo/Protocol_KQWFiber.h"

#include "base/DebugLogFlag.h"
#include "device/UserDevice.h"
#include "laser/galvo/KqwCardSearch.h"
#include "laser/galvo/OrvLibrary.h"
#include "laser/transport/Connection.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>

namespace {

constexpr int32_t kCard = 0;
constexpr int kSearchIntervalMs = 500;
// The window's poll: the card is looked for at most this often, however many
// of the window's timers ask (its 50 ms trigger poll asks too).
constexpr int kPollIntervalMs = 250;
constexpr int kReleaseSettleMs = 200;
constexpr int kStartWaitMs = 1000;
constexpr int32_t kStatusValid = 0x2;
constexpr int32_t kStatusReady = 0x1;
constexpr int32_t kReadExecuting = 0x1;
constexpr int32_t kReadPaused = 0x10;
constexpr int32_t kReadList1 = 0x100;
constexpr int32_t kReadList2 = 0x200;

void always(const QString& line)
{
    qDebug().noquote() << line;
}

QString kqwText(const char* text)
{
    return QCoreApplication::translate("protocol_kqwfiber", text);
}

// The process-wide limit on the card searches of IsConnected: the first
// limited call starts it without searching, then one search per interval.
struct SearchLimit {
    Protocol_KQWFiber::Clock clock;
    bool started = false;
    qint64 last = 0;

    qint64 now() const
    {
        if (clock)
            return clock();
        static const QElapsedTimer monotonic = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return monotonic.elapsed();
    }

    bool searchAllowed()
    {
        const qint64 t = now();
        if (!started) {
            started = true;
            last = t;
            return false;
        }
        if (t - last < kSearchIntervalMs)
            return false;
        last = t;
        return true;
    }
};

SearchLimit& searchLimit()
{
    static SearchLimit limit;
    return limit;
}

} // namespace

Protocol_KQWFiber::Protocol_KQWFiber()
    : Protocol_Galvo(GalvoKind::Kqw), modifiers([] { return QGuiApplication::keyboardModifiers(); })
{
}

// The library is given up in the reverse order of its binding.
Protocol_KQWFiber::~Protocol_KQWFiber()
{
    stopThreads();
    if (cardAcquired) {
        orvCall(&OrvEntryPoints::release_card, kCard);
        cardAcquired = false;
    }
    if (libraryInitialised) {
        orvCall(&OrvEntryPoints::free_dll);
        libraryInitialised = false;
    }
    if (libraryLoaded) {
        unloadOrvLibrary();
        libraryLoaded = false;
    }
}

// The worker's loops watch the stop flag, so it is joined, never terminated.
// A list that runs or may run is aborted first (the way out of a quit, a
// device change and the destructor).
void Protocol_KQWFiber::stopThreads()
{
    if (!worker)
        return;
    abortOnWayOut();
    worker->requestStop();
    worker->wait();
    worker.reset();
}

void Protocol_KQWFiber::runToolFlagChanged()
{
    if (worker)
        worker->setRunToolFlag(runToolFlag);
}

void Protocol_KQWFiber::setSearchClock(Clock clock)
{
    searchLimit() = SearchLimit{std::move(clock)};
}

bool Protocol_KQWFiber::isLinkLost(int32_t code)
{
    return code == 1 || code == 0x200001 || code == 0x220003 || code == 0x220004 || code == 0x230004;
}

void Protocol_KQWFiber::traceCall(const QString& line)
{
    if (debugLogFlag())
        qDebug().noquote() << line;
}

KqwCardSearch Protocol_KQWFiber::cardSearch() const
{
    const UserDevice* record = attachedDevice();
    const bool network = record && record->ConnectionKind == connectionKindNumber(ConnectionKind::UDP);
    return KqwCardSearch(network ? record->Info : QString());
}

const QJsonObject* Protocol_KQWFiber::keys() const
{
    const UserDevice* record = attachedDevice();
    return record ? &record->Settings : nullptr;
}

void Protocol_KQWFiber::LoadConnectionSettings(Connection* transport)
{
    connection.store(transport);
}

// A library that lacks a called export is given up at once: no entry point
// the driver calls is ever null.
bool Protocol_KQWFiber::Connect()
{
    always(QStringLiteral("KQW Fiber Init"));
    foundUnanswered.store(false);
    if (libraryLoaded && worker)
        return probeCard(false); // connected again: the binding stands
    QString error;
    const int loaded = loadOrvLibrary(&error);
    if (loaded != 0) {
        if (loaded == -2)
            error = kqwText("the library is already in use by another device");
        always(error);
        reportMessage(MsgControllerError, kqwText("Could not load the galvo controller library: %1").arg(error));
        return false;
    }
    const QString missing = orvMissingEntryPoint();
    if (!missing.isEmpty()) {
        unloadOrvLibrary();
        always(QStringLiteral("galvo controller library lacks %1").arg(missing));
        reportMessage(MsgControllerError,
                      kqwText("The galvo controller library lacks the function %1; it cannot be used.").arg(missing));
        return false;
    }
    libraryLoaded = true;
    always(QStringLiteral("KQW Fiber library loaded!"));
    stopThreads();
    worker = std::make_unique<Protocol_KQWFiber_Thread>(*this);
    worker->setRunToolFlag(runToolFlag);
    worker->setSleep(workerSleep);
    if (!workerInPlace)
        worker->start(QThread::InheritPriority);
    return probeCard(false);
}

// --- Card handling ---

bool Protocol_KQWFiber::findCards(bool searchingAllowed)
{
    if (!libraryLoaded)
        return false;
    if (!libraryInitialised) {
        const int32_t code = orvCall(&OrvEntryPoints::init_dll);
        always(QStringLiteral("orv_init_dll: %1").arg(code));
        if (code != OrvOk && code != OrvAlreadyInitialised)
            return false;
        libraryInitialised = true;
        cardAcquired = false;
    }
    if (!cardAcquired && searchingAllowed && searchDue()) {
        const KqwCardSearch cards = cardSearch();
        int32_t n = cards.count();
        searchTrace.note(SearchTrace::Counted, cards.countCall(), n);
        if (n == 0) {
            const int32_t m = cards.search();
            searchTrace.note(SearchTrace::Searched, cards.searchCall(), m);
            for (int32_t i = 0; i < m; ++i)
                cards.assign(i);
            n = cards.count();
            searchTrace.note(SearchTrace::Counted, cards.countCall(), n);
        }
        if (n == 0)
            return false;
        const int32_t acquired = orvCall(&OrvEntryPoints::acquire_card, kCard);
        traceCall(QStringLiteral("orv_acquire_card(0) returned: %1").arg(acquired));
        if (acquired != OrvOk)
            return false;
        orvCall(&OrvEntryPoints::select_card, kCard);
        traceCall(QStringLiteral("orv_select_card(0);"));
        // Said before the card counts as acquired: a lost list's end, which the worker says once it
        // sees the card acquired, then comes after it; an outcome said before stands after it.
        // A card found again that has not answered since it was announced
        // (its replies time out, so it is released and found at every poll)
        // is not announced again.
        if (!foundUnanswered.exchange(true))
            announceCard(kqwText("Found KQW Device"));
        cardAcquired = true;
        greetFoundCard();
    }
    return libraryInitialised && cardAcquired;
}

void Protocol_KQWFiber::announceCard(const QString& text)
{
    if (worker)
        worker->statusLine.boardNews(text, MsgInfo);
    else
        reportMessage(MsgInfo, text);
}

// A card found again while an abort is owed (Stop pressed, or a way out taken, while it could not
// be reached) is told the abort first. The beam is parked only on a card that reports it is not
// running a list: the library's immediate move waits for the card to finish, and one still marking
// a job nobody could stop would hold the driver, and its abort, for as long as it marks.
void Protocol_KQWFiber::greetFoundCard()
{
    if (worker && worker->stopLatch.abortOwed() && sendStopExecution())
        worker->stopLatch.abortSent();
    int32_t status = 0;
    if (!readCardStatus(status) || !(status & kStatusReady)) {
        traceCall(QStringLiteral("the card runs a list: the beam is not parked"));
        return;
    }
    orvCall(&OrvEntryPoints::goto_xy, double(galvo.redDotRestX), double(galvo.redDotRestY));
    if (galvo.redLightAlways && galvo.redLight.bit != -1)
        setOutputBit(true, galvo.redLight);
}

bool Protocol_KQWFiber::searchDue()
{
    const qint64 now = searchLimit().now();
    if (now < settledAtMs.load())
        return false;
    if (lastSearchMs >= 0 && now - lastSearchMs < kPollIntervalMs)
        return false;
    lastSearchMs = now;
    return true;
}

// While no card answers the same two counts come back every poll: each is
// written when it differs from the last one written.
void Protocol_KQWFiber::SearchTrace::note(Call call, const QString& spelled, int32_t result)
{
    int32_t& last = call == Counted ? lastCount : lastSearch;
    if (result == last)
        return;
    last = result;
    traceCall(QStringLiteral("%1 returned: %2").arg(spelled).arg(result));
}

void Protocol_KQWFiber::noteStatusBase(int32_t status)
{
    if (statusBase.load() == 0)
        statusBase.store(4096 * ((uint32_t(status) >> 24) & 0xFF));
}

bool Protocol_KQWFiber::readCardStatus(int32_t& status)
{
    int32_t position = 0;
    status = 0;
    const int32_t code = orvCall(&OrvEntryPoints::get_status, &status, &position);
    if (code == OrvOk) {
        noteStatusBase(status);
        foundUnanswered.store(false);
        return true;
    }
    if (isLinkLost(code))
        giveUpCard();
    else if (code == OrvNotInitialised && cardAcquired)
        releaseCards(); // the library no longer holds it (it went and came back): looked for again
    return false;
}

bool Protocol_KQWFiber::probeCard(bool rateLimited)
{
    if (cardUnanswered())
        return false;
    const bool searching = !rateLimited || searchLimit().searchAllowed();
    if (!findCards(searching))
        return false;
    int32_t status = 0;
    return readCardStatus(status) && libraryInitialised && cardAcquired;
}

bool Protocol_KQWFiber::cardCheck()
{
    return probeCard(false);
}

// A network card is forgotten without being unbound: after a lost link the card
// could not answer the unbinding, and bound to this host it is taken back at
// once when it answers the next search.
void Protocol_KQWFiber::releaseCards()
{
    orvCall(&OrvEntryPoints::release_card, kCard);
    const int32_t n = cardSearch().count();
    for (int32_t i = 0; i < n; ++i)
        orvCall(&OrvEntryPoints::remove_card, i);
    // The library needs a moment before its next search; the caller, often
    // the window's poll, does not wait for it: searches wait instead.
    settledAtMs.store(searchLimit().now() + kReleaseSettleMs);
    cardAcquired = false;
}

// A network card that may still run a list is kept where it was: the library
// then sends Stop's abort, and every retry of it, to its last address whether
// or not it answers, as a card that lost only its replies takes them. Given up,
// it would take nothing until it answered a search again. A card on USB that
// does not answer is gone from its port and is looked for again.
bool Protocol_KQWFiber::keepsLostCard() const
{
    return listRunning() && cardSearch().overNetwork();
}

// Each call to a card that does not answer waits out the library's reply
// time-out under the call mutex; the window's polls asked it several times a
// tick, and Stop's abort, on the same thread, waited behind them for seconds.
// While the worker watches a kept card that did not answer its last read, only
// the worker and Stop ask it; a card the library forgot is looked for again
// by the window's polls, as before.
bool Protocol_KQWFiber::cardUnanswered() const
{
    return worker && worker->state.load() == Protocol_KQWFiber_Thread::State::Unknown && worker->cardSilent.load()
        && keepsLostCard();
}

void Protocol_KQWFiber::giveUpCard()
{
    if (!keepsLostCard())
        releaseCards();
}

bool Protocol_KQWFiber::listRunning() const
{
    return worker && worker->runningList();
}

bool Protocol_KQWFiber::queryCardState(bool& ready, bool& paused)
{
    int32_t status = 0;
    if (cardUnanswered() || !findCards(true) || !readCardStatus(status) || !(libraryInitialised && cardAcquired)) {
        ready = paused = false;
        return false;
    }
    int32_t word = 0;
    int32_t code = orvCall(&OrvEntryPoints::read_status, &word);
    if (code != OrvOk) {
        if (isLinkLost(code))
            giveUpCard();
        return false;
    }
    paused = (word & kReadPaused) != 0;
    int32_t position = 0;
    code = orvCall(&OrvEntryPoints::get_status, &status, &position);
    if (code != OrvOk) {
        if (isLinkLost(code) && !keepsLostCard()) {
            libraryInitialised = false;
            cardAcquired = false;
        }
        return false;
    }
    if (!(status & kStatusValid)) {
        giveUpCard();
        return false;
    }
    if ((word & kReadExecuting) || !(status & kStatusReady)) {
        ready = false;
        return true;
    }
    ready = !listRunning();
    return true;
}

// --- State ---

// The card stopped answering while its list ran (or its abort is not yet
// confirmed): whether the list still runs is not known.
bool Protocol_KQWFiber::LastJobStateUnknown()
{
    return worker && worker->stopLatch.jobUnresolved()
        && worker->state.load() != Protocol_KQWFiber_Thread::State::Running;
}

bool Protocol_KQWFiber::IsBusy()
{
    if (listRunning())
        return true;
    if (!findCards(false))
        return false;
    int32_t word = 0;
    const int32_t code = orvCall(&OrvEntryPoints::read_status, &word);
    if (code != OrvOk) {
        if (isLinkLost(code))
            giveUpCard();
        return false;
    }
    if (word & (kReadExecuting | kReadList1 | kReadList2))
        return true;
    int32_t status = 0;
    if (!readCardStatus(status))
        return false;
    if (status & kStatusValid)
        return !(status & kStatusReady);
    giveUpCard();
    return false;
}

bool Protocol_KQWFiber::CanSend()
{
    always(QStringLiteral("canSend check"));
    bool ready = false, paused = false;
    return queryCardState(ready, paused) && !ready && listRunning();
}

bool Protocol_KQWFiber::IsPaused()
{
    bool ready = false, paused = false;
    return queryCardState(ready, paused) && paused;
}

float Protocol_KQWFiber::GetJobProgress()
{
    return listRunning() ? worker->progress.load() : -1.0f;
}

float Protocol_KQWFiber::GetJobElapsedTime()
{
    if (!worker || worker->state.load() != Protocol_KQWFiber_Thread::State::Running)
        return -1.0f;
    return float(worker->jobElapsedMs()) / 1000.0f;
}

// --- Job control ---

bool Protocol_KQWFiber::Pause()
{
    if (!listRunning())
        return false;
    waitListTaken();
    bool ready = false, paused = false;
    if (!queryCardState(ready, paused) || paused)
        return false;
    orvCall(&OrvEntryPoints::pause_list);
    return true;
}

bool Protocol_KQWFiber::Resume()
{
    if (!cardCheck() || !listRunning())
        return false;
    orvCall(&OrvEntryPoints::restart_list);
    return true;
}

// A pause or stop given before the worker has executed the new list waits
// for it to do so (it polls every 20 ms): one sent first would be lost and
// the list would then run.
void Protocol_KQWFiber::waitListTaken()
{
    QElapsedTimer waited;
    waited.start();
    while (worker && worker->startRequest.load() && waited.elapsed() < kStartWaitMs)
        QThread::msleep(1);
}
