// The command-list exports: opening, closing and running lists and the list-flow entries. List
// numbers are 1 and 2 here and 0 and 1 inside; list number 0 is refused before the card is asked.
#include "LibraryState.h"
#include "OrvLog.h"
#include "orv2dllx64/Orv2dllx64.h"

using orv::CardMarker;
using orv::EntryKind;
using orv::forward;
using orv::ListEntry;
using orv::OrvMark;

namespace {

constexpr SdkError kNoMarker = SdkError::NotInitialised;

// The marker's operation on a 1-based list number.
template <typename Body>
int32_t onList(int32_t cardNo, int32_t listNo, Body body)
{
    return forward([&](OrvMark& r) {
        if (listNo == 0)
            return SdkError::InvalidArgument;
        return r.onMarker(uint32_t(cardNo), kNoMarker, [&](CardMarker& m) { return body(m, uint32_t(listNo - 1)); });
    });
}

SdkError startAt(CardMarker& m, uint32_t list, int32_t pos)
{
    return m.setStartListPos(list, uint32_t(pos));
}

SdkError executeAt(CardMarker& m, uint32_t list, int32_t pos)
{
    return m.executeListPos(list, uint32_t(pos));
}

} // namespace

int32_t set_start_list(int32_t listNo) { return n_set_start_list(orv::plainCard(), listNo); }
int32_t n_set_start_list(int32_t cardNo, int32_t listNo)
{
    return onList(cardNo, listNo, [](CardMarker& m, uint32_t list) { return startAt(m, list, 0); });
}

int32_t set_start_list_pos(int32_t listNo, int32_t pos) { return n_set_start_list_pos(orv::plainCard(), listNo, pos); }
int32_t n_set_start_list_pos(int32_t cardNo, int32_t listNo, int32_t pos)
{
    return onList(cardNo, listNo, [&](CardMarker& m, uint32_t list) { return startAt(m, list, pos); });
}

int32_t set_start_list_1() { return n_set_start_list(orv::plainCard(), 1); }
int32_t n_set_start_list_1(int32_t cardNo) { return n_set_start_list(cardNo, 1); }
int32_t set_start_list_2() { return n_set_start_list(orv::plainCard(), 2); }
int32_t n_set_start_list_2(int32_t cardNo) { return n_set_start_list(cardNo, 2); }

int32_t set_end_of_list() { return n_set_end_of_list(orv::plainCard()); }
int32_t n_set_end_of_list(int32_t cardNo)
{
    return forward([&](OrvMark& r) {
        return r.onMarker(uint32_t(cardNo), SdkError::NotOpen, [](CardMarker& m) { return m.setEndOfList(); });
    });
}

int32_t load_list(int32_t listNo, int32_t pos) { return n_load_list(orv::plainCard(), listNo, pos); }
int32_t n_load_list(int32_t cardNo, int32_t listNo, int32_t pos)
{
    return onList(cardNo, listNo, [&](CardMarker& m, uint32_t list) { return m.loadList(list, uint32_t(pos)); });
}

int32_t load_sub(int32_t index) { return n_load_sub(orv::plainCard(), index); }
int32_t n_load_sub(int32_t cardNo, int32_t index)
{
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) { return m.loadSub(uint32_t(index)); });
}

int32_t sub_call(int32_t index) { return n_sub_call(orv::plainCard(), index); }
int32_t n_sub_call(int32_t cardNo, int32_t index)
{
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::SubCall).put(0, uint32_t(index)), 1);
}

int32_t load_char(int32_t ch) { return n_load_char(orv::plainCard(), ch); }
int32_t n_load_char(int32_t cardNo, int32_t ch)
{
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) { return m.loadChar(uint32_t(ch)); });
}

int32_t list_return() { return n_list_return(orv::plainCard()); }
int32_t n_list_return(int32_t cardNo)
{
    return orv::onMarkerOf(cardNo, [](CardMarker& m) { return m.listReturn(); });
}

int32_t set_input_pointer(int32_t pos) { return n_set_input_pointer(orv::plainCard(), pos); }
int32_t n_set_input_pointer(int32_t cardNo, int32_t pos)
{
    return forward([&](OrvMark& r) {
        r.onMarker(uint32_t(cardNo), kNoMarker, [&](CardMarker& m) {
            return m.listNo() < 0 ? SdkError::Success : startAt(m, uint32_t(m.listNo()), pos);
        });
        return SdkError::Success;
    });
}

uint32_t get_input_pointer() { return n_get_input_pointer(orv::plainCard()); }
uint32_t n_get_input_pointer(int32_t cardNo)
{
    return forward<uint32_t>(
        [&](OrvMark& r) {
            const auto held = r.known(uint32_t(cardNo)) ? r.marker(uint32_t(cardNo)) : nullptr;
            return held ? uint32_t(held->inputPointer()) : 0U;
        },
        0);
}

int32_t get_list_pointer(int32_t* listNo, int32_t* pos) { return n_get_list_pointer(orv::plainCard(), listNo, pos); }
int32_t n_get_list_pointer(int32_t cardNo, int32_t* listNo, int32_t* pos)
{
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) {
        if (listNo)
            *listNo = m.listNo() + 1;
        if (pos)
            *pos = m.inputPointer();
        return SdkError::Success;
    });
}

int32_t execute_list(int32_t listNo) { return n_execute_list(orv::plainCard(), listNo); }
int32_t n_execute_list(int32_t cardNo, int32_t listNo)
{
    return onList(cardNo, listNo, [](CardMarker& m, uint32_t list) { return executeAt(m, list, 0); });
}

int32_t execute_list_pos(int32_t listNo, int32_t pos) { return n_execute_list_pos(orv::plainCard(), listNo, pos); }
int32_t n_execute_list_pos(int32_t cardNo, int32_t listNo, int32_t pos)
{
    return onList(cardNo, listNo, [&](CardMarker& m, uint32_t list) { return executeAt(m, list, pos); });
}

int32_t execute_list_1() { return n_execute_list(orv::plainCard(), 1); }
int32_t n_execute_list_1(int32_t cardNo) { return n_execute_list(cardNo, 1); }
int32_t execute_list_2() { return n_execute_list(orv::plainCard(), 2); }
int32_t n_execute_list_2(int32_t cardNo) { return n_execute_list(cardNo, 2); }

int32_t execute_at_pointer(int32_t pos) { return n_execute_at_pointer(orv::plainCard(), pos); }
int32_t n_execute_at_pointer(int32_t cardNo, int32_t pos)
{
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) {
        return m.listNo() < 0 ? SdkError::OutOfRange : executeAt(m, uint32_t(m.listNo()), pos);
    });
}

int32_t auto_change() { return n_auto_change_pos(orv::plainCard(), 0); }
int32_t n_auto_change(int32_t cardNo) { return n_auto_change_pos(cardNo, 0); }
int32_t auto_change_pos(int32_t pos) { return n_auto_change_pos(orv::plainCard(), pos); }
int32_t n_auto_change_pos(int32_t cardNo, int32_t pos)
{
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) {
        m.autoChangePos(pos);
        return SdkError::Success;
    });
}

namespace {

int32_t setLoop(int32_t cardNo, bool on)
{
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) {
        orv::line().write(on ? "startLoop" : "quitLoop");
        m.setLoop(on);
        return SdkError::Success;
    });
}

} // namespace

int32_t start_loop() { return setLoop(orv::plainCard(), true); }
int32_t n_start_loop(int32_t cardNo) { return setLoop(cardNo, true); }
int32_t quit_loop() { return setLoop(orv::plainCard(), false); }
int32_t n_quit_loop(int32_t cardNo) { return setLoop(cardNo, false); }

int32_t pause_list() { return n_pause_list(orv::plainCard()); }
int32_t n_pause_list(int32_t cardNo)
{
    return orv::onMarkerOf(cardNo, [](CardMarker& m) { return m.pause(); });
}
int32_t stop_list() { return n_pause_list(orv::plainCard()); }
int32_t n_stop_list(int32_t cardNo) { return n_pause_list(cardNo); }

int32_t restart_list() { return n_restart_list(orv::plainCard()); }
int32_t n_restart_list(int32_t cardNo)
{
    return orv::onMarkerOf(cardNo, [](CardMarker& m) { return m.restart(); });
}

int32_t stop_execution() { return n_stop_execution(orv::plainCard()); }
int32_t n_stop_execution(int32_t cardNo)
{
    return orv::onMarkerOf(cardNo, [](CardMarker& m) { return m.stopExecution(); });
}

int32_t read_status(int32_t* status) { return n_read_status(orv::plainCard(), status); }
int32_t n_read_status(int32_t cardNo, int32_t* status)
{
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) {
        if (!m.hasDriver())
            return SdkError::NotInitialised;
        if (status)
            *status = int32_t(m.readStatus());
        return SdkError::Success;
    });
}

int32_t get_status(int32_t* status, int32_t* executedBytes) { return n_get_status(orv::plainCard(), status, executedBytes); }
int32_t n_get_status(int32_t cardNo, int32_t* status, int32_t* executedBytes)
{
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) {
        uint32_t word = 0;
        int32_t bytes = 0;
        const SdkError result = m.getStatus(word, bytes);
        if (result == SdkError::Success && status)
            *status = int32_t(word);
        if (result == SdkError::Success && executedBytes)
            *executedBytes = bytes;
        return result;
    });
}

int32_t long_delay(int32_t value) { return n_long_delay(orv::plainCard(), value); }
int32_t n_long_delay(int32_t cardNo, int32_t value)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("longDelay cardNo=%d pos=%d", int(cardNo), int(value));
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::LongDelay).put(0, uint32_t(value)), 1);
}

int32_t list_nop() { return n_list_nop(orv::plainCard()); }
int32_t n_list_nop(int32_t cardNo)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().write("listNop cardNo=").write(cardNo);
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::Nop), 1, false);
}

int32_t list_repeat() { return n_list_repeat(orv::plainCard()); }
int32_t n_list_repeat(int32_t cardNo)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().write("listRepeat cardNo=").write(cardNo);
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::ListRepeat), 0, false);
}

int32_t list_until(int32_t count) { return n_list_until(orv::plainCard(), count); }
int32_t n_list_until(int32_t cardNo, int32_t count)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().write("listUntil cardNo=").write(cardNo).write(" number=").write(count);
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::ListUntil).put(0, uint32_t(count)), 0, false);
}

int32_t list_jump_pos(int32_t pos) { return n_list_jump_pos(orv::plainCard(), pos); }
int32_t n_list_jump_pos(int32_t cardNo, int32_t pos)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().write("listJumpPos cardNo=").write(cardNo).write(" pos=").write(pos);
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::ListJump).put(0, pos), 0, false);
}
int32_t set_list_jump(int32_t pos) { return n_list_jump_pos(orv::plainCard(), pos); }
int32_t n_set_list_jump(int32_t cardNo, int32_t pos) { return n_list_jump_pos(cardNo, pos); }

int32_t list_jump_rel(int32_t offset) { return n_list_jump_rel(orv::plainCard(), offset); }
int32_t n_list_jump_rel(int32_t cardNo, int32_t offset)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().write("listJumpRel cardNo=").write(cardNo).write(" pos=").write(offset);
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::ListJumpRel).put(0, offset), 0, false);
}

namespace {

// Character lists can be loaded, but no command marks them.
int32_t charactersNotMarked()
{
    return orv::started() ? int32_t(SdkError::NotOpen) : int32_t(SdkError::NotInitialised);
}

} // namespace

int32_t mark_char(int32_t) { return charactersNotMarked(); }
int32_t n_mark_char(int32_t, int32_t) { return charactersNotMarked(); }
int32_t mark_char_abs(int32_t) { return charactersNotMarked(); }
int32_t n_mark_char_abs(int32_t, int32_t) { return charactersNotMarked(); }
int32_t mark_text(const char*) { return charactersNotMarked(); }
int32_t n_mark_text(int32_t, const char*) { return charactersNotMarked(); }
int32_t mark_text_abs(const char*) { return charactersNotMarked(); }
int32_t n_mark_text_abs(int32_t, const char*) { return charactersNotMarked(); }

// Kept for hosts that call it between list parts; the lists need no such call.
int32_t list_continue() { return orv::started() ? 0 : int32_t(SdkError::NotInitialised); }
int32_t n_list_continue(int32_t) { return list_continue(); }
