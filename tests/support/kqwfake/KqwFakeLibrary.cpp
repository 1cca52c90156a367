// A stand-in for the galvo kit's list-command library, built by the tests as
// a shared library of the same file name and loaded by the Kqw driver with
// dlopen as the program loads the real one. It keeps a small card model (the
// cards a search finds, which are assigned and acquired, a list that runs
// for a scripted number of status reads and the last error it leaves, the
// paused bit) and logs every call
// with its arguments. Tests script it and read its log through the
// kqwfake_ exports; with KQWFAKE_LOG_FILE set, each log line is also
// appended to that file (for the program started as a child).
//
// It fails on request as a real card's link does: status reads that answer an
// error code (dropped) or a garbled word, or answer late; a card that goes
// silent (every call times out, though its commands still reach it); a stop
// whose call is lost; a card that hangs up (every call answers link lost, a
// search finds nothing) and comes back with its list still running. A list
// counts down only on status reads that reach the card. A test may also pass
// every status answer and stop through a hook of its own (kqwfake_set_reply_hook),
// which loses, garbles or delays it. A fuzz run replaces the answers of the
// calls whose results the driver interprets (kqwfake_set_answer_hook): the
// model answers first, then the hook gives the result code and the words.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kAlreadyInitialised = 0x240000;
constexpr int32_t kNotInitialised = 0x230000;
constexpr int32_t kUnknownCard = 0x220000;
constexpr int32_t kNoList = 0x230004;
constexpr int32_t kBadList = 0x210001;
constexpr int32_t kTimedOut = 0x200001;
constexpr int32_t kLinkLost = 0x220003;

struct Card {
    bool initialised = false;
    int found = 1;                 // cards the next search finds
    std::vector<int> registry;     // assigned card numbers, in order
    std::set<int> acquired;
    int selected = 0;
    int openList = 0;              // the list being appended to (0 none)
    int entries = 0;               // entries of the open or last list
    int executedList = 0;
    int executingReads = 0;        // status reads left while executing
    int scriptedReads = 3;         // executing reads after execute_list
    int blockCounter = 0;          // the top byte of the get_status word
    bool paused = false;
    int32_t initResult = kOk;      // init_dll's answer while initialised
    int32_t acquireResult = kOk;
    int32_t statusError = kOk;     // get_status/read_status answer while scripted
    int statusErrorCalls = 0;      // how many status reads answer statusError (-1 for all)
    int32_t correctionResult = kOk;
    uint16_t inputs = 0;
    uint16_t outputs = 0;
    int32_t axisStatus = 1;        // bit 0: the axis is idle
    int readDelayMs = 0;           // each status read answers this late
    int garbledReads = 0;          // get_status answers a word without its valid bit
    int lostStops = 0;             // stop_execution calls that never reach the card
    int32_t runError = kOk;        // the last error each list run leaves
    int32_t lastError = kOk;       // get_last_error's answer
    bool silent = false;           // every call times out, no network search finds it; commands still take effect
    bool unplugged = false;        // every call answers link lost; searches find nothing
    bool network = false;          // the cards are on the network: only the network search finds them
    std::vector<int64_t> stopsAt;  // when stops reached the card (ms of the fake's clock)
};

// What the test's reply hook makes of one answer.
enum class Reply : int { Answered = 0, Lost = 1, Garbled = 2 };
using ReplyHook = int (*)(void* context, const char* call);
struct ReplyHookSlot {
    ReplyHook hook = nullptr;
    void* context = nullptr;
};
// What the call answers in the end: given the call, the model's result and
// its out-words (the status word and position, a count as the result), it
// returns the result and may rewrite the words.
using AnswerHook = int32_t (*)(void* context, const char* call, int32_t result, int32_t** words, int count);
struct AnswerHookSlot {
    AnswerHook hook = nullptr;
    void* context = nullptr;
};

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

// KQWFAKE_CARDS sets how many cards a search finds (for the program started as a child).
Card freshCard()
{
    Card c;
    if (const char* cards = std::getenv("KQWFAKE_CARDS"))
        c.found = std::atoi(cards);
    return c;
}

Card& card()
{
    static Card c = freshCard();
    return c;
}

std::string& logText()
{
    static std::string text;
    return text;
}

std::string number(double v)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

template <typename... Args>
void note(const char* name, Args... args)
{
    std::string line = name;
    line += '(';
    bool first = true;
    for (double v : std::initializer_list<double>{double(args)...}) {
        if (!first)
            line += ',';
        line += number(v);
        first = false;
    }
    line += ")\n";
    logText() += line;
    if (const char* file = std::getenv("KQWFAKE_LOG_FILE")) {
        if (FILE* f = std::fopen(file, "a")) {
            std::fputs(line.c_str(), f);
            std::fclose(f);
        }
    }
}

// The answer of a plain call on the selected card.
// A card that went silent still takes what reaches it, but only a card the
// library has acquired is reached at all.
int32_t cardState()
{
    Card& c = card();
    if (c.unplugged)
        return kLinkLost;
    if (!c.initialised)
        return kNotInitialised;
    if (!c.acquired.count(c.selected))
        return kNotInitialised;
    if (c.silent)
        return kTimedOut;
    return kOk;
}

int32_t listCommand()
{
    const int32_t state = cardState();
    if (state != kOk)
        return state;
    if (card().openList == 0)
        return kNoList;
    ++card().entries;
    return kOk;
}

bool statusFails(int32_t& code)
{
    Card& c = card();
    if (c.unplugged || c.silent) {
        code = c.unplugged ? kLinkLost : kTimedOut;
        return true;
    }
    if (c.statusErrorCalls == 0)
        return false;
    if (c.statusErrorCalls > 0)
        --c.statusErrorCalls;
    code = c.statusError;
    return true;
}

bool executing()
{
    return card().executingReads > 0;
}

#define GUARD std::lock_guard<std::mutex> guard(lock())

int64_t nowMs()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

ReplyHookSlot& replyHook()
{
    static ReplyHookSlot slot;
    return slot;
}

AnswerHookSlot& answerHook()
{
    static AnswerHookSlot slot;
    return slot;
}

// The model's result through the answer hook, outside the model's lock.
int32_t answered(const char* call, int32_t result, std::initializer_list<int32_t*> words = {})
{
    AnswerHookSlot slot;
    {
        GUARD;
        slot = answerHook();
    }
    if (!slot.hook)
        return result;
    int32_t* out[3] = {nullptr, nullptr, nullptr};
    int count = 0;
    for (int32_t* word : words)
        out[count++] = word;
    return slot.hook(slot.context, call, result, out, count);
}

// The test's hook decides what becomes of the answer (and waits itself for a
// late one); called outside the model's lock.
Reply replyFate(const char* call)
{
    ReplyHookSlot slot;
    {
        GUARD;
        slot = replyHook();
    }
    return slot.hook ? Reply(slot.hook(slot.context, call)) : Reply::Answered;
}

// A late answer: the caller waits, outside the model's lock.
void delayRead()
{
    int ms = 0;
    {
        GUARD;
        ms = card().readDelayMs;
    }
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Hung up: the library forgets the card; its list runs on.
void hangUp(Card& c)
{
    c.unplugged = true;
    c.registry.clear();
    c.acquired.clear();
}

} // namespace

extern "C" {

// --- Test access ---

__attribute__((visibility("default"))) const char* kqwfake_log()
{
    GUARD;
    return logText().c_str();
}

__attribute__((visibility("default"))) void kqwfake_reset()
{
    GUARD;
    card() = freshCard();
    logText().clear();
    replyHook() = ReplyHookSlot{};
    answerHook() = AnswerHookSlot{};
}

// Scripts one value of the card model by name; unknown names do nothing.
__attribute__((visibility("default"))) void kqwfake_script(const char* key, int64_t value)
{
    GUARD;
    Card& c = card();
    const std::string k = key;
    if (k == "network")
        c.network = value != 0;
    else if (k == "found")
        c.found = int(value);
    else if (k == "executing_reads")
        c.scriptedReads = int(value);
    else if (k == "init_result")
        c.initResult = int32_t(value);
    else if (k == "acquire_result")
        c.acquireResult = int32_t(value);
    else if (k == "status_error")
        c.statusError = int32_t(value);
    else if (k == "status_error_calls")
        c.statusErrorCalls = int(value);
    else if (k == "correction_result")
        c.correctionResult = int32_t(value);
    else if (k == "inputs")
        c.inputs = uint16_t(value);
    else if (k == "axis_status")
        c.axisStatus = int32_t(value);
    else if (k == "block_counter")
        c.blockCounter = int(value);
    else if (k == "executing")
        c.executingReads = int(value);
    else if (k == "paused")
        c.paused = value != 0;
    else if (k == "read_delay_ms")
        c.readDelayMs = int(value);
    else if (k == "garbled_reads")
        c.garbledReads = int(value);
    else if (k == "lost_stops")
        c.lostStops = int(value);
    else if (k == "run_error")
        c.runError = int32_t(value);
    else if (k == "silent")
        c.silent = value != 0;
    else if (k == "unplugged") {
        if (value != 0)
            hangUp(c);
        else
            c.unplugged = false;
    }
}

// 1 while the card executes a list.
__attribute__((visibility("default"))) int kqwfake_executing()
{
    GUARD;
    return executing() ? 1 : 0;
}

// Milliseconds of the fake's clock, and the first stop that reached the card
// at `since` or later (-1: none).
__attribute__((visibility("default"))) int64_t kqwfake_now_ms()
{
    return nowMs();
}

__attribute__((visibility("default"))) int64_t kqwfake_first_stop_from(int64_t since)
{
    GUARD;
    for (int64_t at : card().stopsAt)
        if (at >= since)
            return at;
    return -1;
}

// Every status read and stop passes its answer through the hook (null: none).
__attribute__((visibility("default"))) void kqwfake_set_reply_hook(ReplyHook hook, void* context)
{
    GUARD;
    replyHook() = ReplyHookSlot{hook, context};
}

// The calls whose results the driver interprets answer through the hook (null: none).
__attribute__((visibility("default"))) void kqwfake_set_answer_hook(AnswerHook hook, void* context)
{
    GUARD;
    answerHook() = AnswerHookSlot{hook, context};
}

// --- Registry and cards ---

static int32_t model_init_dll()
{
    GUARD;
    note("init_dll");
    Card& c = card();
    if (c.initialised)
        return c.initResult == kOk ? kAlreadyInitialised : c.initResult;
    if (c.initResult != kOk && c.initResult != kAlreadyInitialised)
        return c.initResult;
    c.initialised = true;
    return c.initResult;
}

int32_t free_dll()
{
    GUARD;
    note("free_dll");
    Card& c = card();
    if (!c.initialised)
        return kNotInitialised;
    c.initialised = false;
    c.registry.clear();
    c.acquired.clear();
    return kOk;
}

static int32_t model_count_cards()
{
    GUARD;
    note("count_cards");
    return card().initialised && !card().network ? int32_t(card().registry.size()) : 0;
}

static int32_t model_search_cards()
{
    GUARD;
    note("search_cards");
    return card().initialised && !card().unplugged && !card().network ? card().found : 0;
}

static int32_t model_assign_card(int32_t index, int32_t number)
{
    GUARD;
    note("assign_card", index, number);
    Card& c = card();
    if (!c.initialised)
        return kNotInitialised;
    if (index < 0 || index >= c.found)
        return kUnknownCard;
    c.registry.push_back(number);
    return kOk;
}

// Network cards ("network" scripted): found by the network search, registered by its assignment
// (which also acquires the card, as the library's does) and counted apart from the USB cards.
static int32_t model_eth_count_cards()
{
    GUARD;
    note("eth_count_cards");
    return card().initialised && card().network ? int32_t(card().registry.size()) : 0;
}

static int32_t model_eth_search_cards(int32_t hostIp, int32_t cardIp)
{
    GUARD;
    note("eth_search_cards", hostIp, cardIp);
    const Card& c = card();
    // A card whose replies are lost answers no search either.
    return c.initialised && !c.unplugged && !c.silent && c.network ? c.found : 0;
}

static int32_t model_eth_assign_card(int32_t index, int32_t number)
{
    GUARD;
    note("eth_assign_card", index, number);
    Card& c = card();
    if (!c.initialised)
        return kNotInitialised;
    if (!c.network || index < 0 || index >= c.found)
        return kUnknownCard;
    c.registry.push_back(number);
    c.acquired.insert(number);
    return c.acquireResult;
}

int32_t remove_card(int32_t number)
{
    GUARD;
    note("remove_card", number);
    Card& c = card();
    for (auto it = c.registry.begin(); it != c.registry.end(); ++it)
        if (*it == number) {
            c.registry.erase(it);
            c.acquired.erase(number);
            return kOk;
        }
    return kUnknownCard;
}

static int32_t model_acquire_card(int32_t number)
{
    GUARD;
    note("acquire_card", number);
    Card& c = card();
    if (!c.initialised)
        return kNotInitialised;
    bool known = false;
    for (int n : c.registry)
        known = known || n == number;
    if (!known)
        return kUnknownCard;
    if (c.acquireResult != kOk)
        return c.acquireResult;
    c.acquired.insert(number);
    return kOk;
}

int32_t release_card(int32_t number)
{
    GUARD;
    note("release_card", number);
    return card().acquired.erase(number) ? kOk : kNotInitialised;
}

int32_t select_card(int32_t number)
{
    GUARD;
    note("select_card", number);
    if (!card().acquired.count(number))
        return kNotInitialised;
    card().selected = number;
    return kOk;
}

// --- Lists ---

int32_t set_start_list(int32_t list)
{
    GUARD;
    note("set_start_list", list);
    if (list == 0)
        return kBadList;
    const int32_t state = cardState();
    if (state != kOk)
        return state;
    card().openList = list;
    card().entries = 0;
    return kOk;
}

int32_t set_end_of_list()
{
    GUARD;
    note("set_end_of_list");
    card().openList = 0;
    return cardState();
}

int32_t get_input_pointer()
{
    GUARD;
    note("get_input_pointer");
    return card().initialised ? card().entries : 0;
}

#ifndef KQWFAKE_WITHOUT_EXECUTE_LIST
static int32_t model_execute_list(int32_t list)
{
    GUARD;
    note("execute_list", list);
    if (list == 0)
        return kBadList;
    const int32_t state = cardState();
    if (state != kOk)
        return state;
    card().executedList = list;
    card().lastError = card().runError;
    card().executingReads = card().scriptedReads;
    card().paused = false;
    return kOk;
}
#endif

int32_t auto_change()
{
    GUARD;
    note("auto_change");
    return cardState();
}

int32_t start_loop()
{
    GUARD;
    note("start_loop");
    return cardState();
}

int32_t pause_list()
{
    GUARD;
    note("pause_list");
    card().paused = executing();
    return cardState();
}

int32_t restart_list()
{
    GUARD;
    note("restart_list");
    card().paused = false;
    return cardState();
}

static int32_t model_stop_execution()
{
    int32_t state = kOk;
    {
        GUARD;
        note("stop_execution");
        // A silent card still takes the command; one not acquired never sees it.
        state = cardState();
        if (state != kOk && state != kTimedOut)
            return state;
        Card& c = card();
        if (c.lostStops > 0) {
            --c.lostStops;
            return kTimedOut;
        }
        c.executingReads = 0;
        c.paused = false;
        c.stopsAt.push_back(nowMs());
    }
    return replyFate("stop_execution") == Reply::Answered ? state : kTimedOut;
}

// A read while the list runs counts down its scripted reads (none while paused).
static int32_t model_read_status(int32_t* status)
{
    delayRead();
    if (replyFate("read_status") != Reply::Answered)
        return kTimedOut;
    GUARD;
    note("read_status");
    int32_t code = kOk;
    if (statusFails(code))
        return code;
    const int32_t state = cardState();
    if (state != kOk)
        return state;
    Card& c = card();
    const bool running = executing();
    *status = (running ? 0x1 : 0) | (c.paused ? 0x10 : 0) | (running && c.executedList == 1 ? 0x100 : 0);
    if (running && !c.paused)
        --c.executingReads;
    return kOk;
}

static int32_t model_get_status(int32_t* status, int32_t* position)
{
    delayRead();
    const Reply fate = replyFate("get_status");
    if (fate == Reply::Lost)
        return kTimedOut;
    GUARD;
    note("get_status");
    int32_t code = kOk;
    if (statusFails(code))
        return code;
    const int32_t state = cardState();
    if (state != kOk)
        return state;
    Card& c = card();
    if (c.garbledReads > 0 || fate == Reply::Garbled) {
        c.garbledReads = std::max(0, c.garbledReads - 1);
        *status = int32_t(0xA5A5A5A5u & ~0x2u);
        *position = -1;
        return kOk;
    }
    *status = int32_t((uint32_t(c.blockCounter) << 24) | 0x2u | (executing() ? 0u : 0x1u));
    *position = executing() ? c.entries / 2 : c.entries;
    return kOk;
}

// --- Ports ---

int32_t write_io_port_mask(uint16_t value, uint16_t mask)
{
    GUARD;
    note("write_io_port_mask", value, mask);
    card().outputs = uint16_t((card().outputs & ~mask) | (value & mask));
    return cardState();
}

int32_t write_io_port_mask_list(uint16_t value, uint16_t mask)
{
    GUARD;
    note("write_io_port_mask_list", value, mask);
    return listCommand();
}

static uint16_t model_read_io_port()
{
    GUARD;
    note("read_io_port");
    return card().initialised ? card().inputs : uint16_t(0xFFFF);
}

// --- Laser and immediate moves ---

#define KQWFAKE_IMMEDIATE(name, params, ...)                                                                   \
    int32_t name params                                                                                        \
    {                                                                                                          \
        GUARD;                                                                                                 \
        note(#name __VA_OPT__(, ) __VA_ARGS__);                                                                \
        return cardState();                                                                                    \
    }

#define KQWFAKE_LIST(name, params, ...)                                                                        \
    int32_t name params                                                                                        \
    {                                                                                                          \
        GUARD;                                                                                                 \
        note(#name __VA_OPT__(, ) __VA_ARGS__);                                                                \
        return listCommand();                                                                                  \
    }

KQWFAKE_IMMEDIATE(disable_laser, (int32_t v), v)
KQWFAKE_IMMEDIATE(enable_laser, (int32_t v), v)
KQWFAKE_IMMEDIATE(set_laser_mode, (int32_t mode, bool flag), mode, flag)
KQWFAKE_IMMEDIATE(set_laser_control, (bool on), on)
KQWFAKE_IMMEDIATE(home_position, (double x, double y), x, y)
KQWFAKE_IMMEDIATE(goto_xy, (double x, double y), x, y)
KQWFAKE_IMMEDIATE(set_manual_correction_params,
                  (double a, double b, double c, double d, double e, double f, double g, double h), a, b, c, d, e,
                  f, g, h)
KQWFAKE_IMMEDIATE(set_scanahead_params, (double field, bool swap, bool i1, bool i2, double angle, double ox, double oy),
                  field, swap, i1, i2, angle, ox, oy)
KQWFAKE_IMMEDIATE(set_axis_tozero,
                  (int32_t axis, double limit, bool dir, double maxSpeed, double startSpeed, uint16_t accel, bool flag),
                  axis, limit, dir, maxSpeed, startSpeed, accel, flag)

KQWFAKE_LIST(set_delay_mode, (bool variable, int32_t minJump, int32_t maxJump, double limit), variable, minJump,
             maxJump, limit)
KQWFAKE_LIST(long_delay, (int32_t us), us)
KQWFAKE_LIST(write_da_x_list, (int32_t channel, int32_t value), channel, value)
KQWFAKE_LIST(laser_on_list, (int32_t time), time)
KQWFAKE_LIST(set_laser_delays, (int32_t on, int32_t off), on, off)
KQWFAKE_LIST(set_laser_pulses, (double period, double width, uint16_t q), period, width, q)
KQWFAKE_LIST(mark_abs, (double x, double y), x, y)
KQWFAKE_LIST(jump_abs, (double x, double y), x, y)
KQWFAKE_LIST(set_mark_speed, (double v), v)
KQWFAKE_LIST(set_jump_speed, (double v), v)
KQWFAKE_LIST(set_scanner_delays, (int32_t end, int32_t polygon), end, polygon)
KQWFAKE_LIST(set_laser_power, (int32_t percent), percent)
KQWFAKE_LIST(set_axis_voltage, (int32_t axis, float period, float start, float running, float standby), axis,
             period, start, running, standby)
KQWFAKE_LIST(set_axis_move,
             (int32_t axis, double steps, int32_t reverse, double maxSpeed, double startSpeed, uint16_t accel), axis,
             steps, reverse, maxSpeed, startSpeed, accel)

static int32_t model_load_correction_file(const char* path, int32_t flag)
{
    GUARD;
    note("load_correction_file", std::strlen(path), flag);
    const int32_t state = cardState();
    return state != kOk ? state : card().correctionResult;
}

static int32_t model_get_axis_status(int32_t* status, int32_t* x, int32_t* y)
{
    GUARD;
    note("get_axis_status");
    const int32_t state = cardState();
    if (state != kOk)
        return state;
    *status = card().axisStatus;
    *x = *y = 0;
    return kOk;
}

// --- The answers of the interpreted calls, through the answer hook ---

int32_t init_dll() { return answered("init_dll", model_init_dll()); }
int32_t count_cards() { return answered("count_cards", model_count_cards()); }
int32_t search_cards() { return answered("search_cards", model_search_cards()); }
int32_t assign_card(int32_t index, int32_t number) { return answered("assign_card", model_assign_card(index, number)); }
int32_t eth_count_cards() { return answered("eth_count_cards", model_eth_count_cards()); }
int32_t eth_search_cards(int32_t hostIp, int32_t cardIp)
{
    return answered("eth_search_cards", model_eth_search_cards(hostIp, cardIp));
}
int32_t eth_assign_card(int32_t index, int32_t number)
{
    return answered("eth_assign_card", model_eth_assign_card(index, number));
}
int32_t acquire_card(int32_t number) { return answered("acquire_card", model_acquire_card(number)); }
#ifndef KQWFAKE_WITHOUT_EXECUTE_LIST
int32_t execute_list(int32_t list) { return answered("execute_list", model_execute_list(list)); }
#endif
int32_t stop_execution() { return answered("stop_execution", model_stop_execution()); }
int32_t read_status(int32_t* status) { return answered("read_status", model_read_status(status), {status}); }
static int32_t model_get_last_error()
{
    GUARD;
    note("get_last_error");
    const int32_t state = cardState();
    return state != kOk ? state : card().lastError;
}
int32_t get_last_error() { return answered("get_last_error", model_get_last_error()); }
int32_t get_status(int32_t* status, int32_t* position)
{
    return answered("get_status", model_get_status(status, position), {status, position});
}
uint16_t read_io_port() { return uint16_t(answered("read_io_port", model_read_io_port())); }
int32_t get_axis_status(int32_t* status, int32_t* x, int32_t* y)
{
    return answered("get_axis_status", model_get_axis_status(status, x, y), {status, x, y});
}
int32_t load_correction_file(const char* path, int32_t flag)
{
    return answered("load_correction_file", model_load_correction_file(path, flag));
}

} // extern "C"
