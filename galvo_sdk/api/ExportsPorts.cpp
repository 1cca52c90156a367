// The port, analogue-output and mark-counter exports beside the masked writes and the input read.
#include "LibraryState.h"
#include "OrvLog.h"
#include "orv2dllx64/Orv2dllx64.h"

using orv::CardMarker;
using orv::EntryKind;
using orv::forward;
using orv::ListEntry;
using orv::OrvMark;

namespace {

constexpr uint32_t kLowOutputs = 0xFFFF;
constexpr int32_t kProtocol5Unit = 12;

} // namespace

int32_t write_io_port(uint32_t value) { return n_write_io_port_mask(orv::plainCard(), value, kLowOutputs); }
int32_t n_write_io_port(int32_t cardNo, uint32_t value) { return n_write_io_port_mask(cardNo, value, kLowOutputs); }

int32_t write_io_port_list(uint32_t value) { return n_write_io_port_mask_list(orv::plainCard(), value, kLowOutputs); }
int32_t n_write_io_port_list(int32_t cardNo, uint32_t value)
{
    return n_write_io_port_mask_list(cardNo, value, kLowOutputs);
}

uint32_t get_io_status() { return n_get_io_status(orv::plainCard()); }
uint32_t n_get_io_status(int32_t cardNo)
{
    return forward<uint32_t>(
        [&](OrvMark& r) {
            uint32_t word = 0;
            r.onDriver(uint32_t(cardNo), [&](CardMarker& m) {
                unsigned bits = 0;
                if (m.driver()->getOutPortState(bits, true))
                    word = bits;
                return SdkError::Success;
            });
            return word;
        },
        0u);
}

int32_t if_cond(uint8_t uIndex) { return n_if_cond(orv::plainCard(), uIndex); }
// The condition costs two 12-byte commands on protocol-5 boards and one 18-byte command otherwise.
int32_t n_if_cond(int32_t cardNo, uint8_t uIndex)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("ifCond cardNo=%d uIndex=%d", int(cardNo), int(uIndex));
    return orv::onDriverOf(cardNo, [&](CardMarker& m) {
        const int32_t units = m.unit() == kProtocol5Unit ? 2 : 1;
        return m.append(ListEntry::of(EntryKind::IfCond).put(0, uint32_t(uIndex)), units);
    });
}

int32_t write_da_1_list(int32_t value) { return n_write_da_x_list(orv::plainCard(), 1, value); }
int32_t n_write_da_1_list(int32_t cardNo, int32_t value) { return n_write_da_x_list(cardNo, 1, value); }
int32_t write_da_2_list(int32_t value) { return n_write_da_x_list(orv::plainCard(), 2, value); }
int32_t n_write_da_2_list(int32_t cardNo, int32_t value) { return n_write_da_x_list(cardNo, 2, value); }

int32_t clear_mark_count() { return n_clear_mark_count(orv::plainCard()); }
int32_t n_clear_mark_count(int32_t cardNo)
{
    return orv::onDriverOf(cardNo, [&](CardMarker& m) {
        m.driver()->setResetCount();
        return SdkError::Success;
    });
}

int32_t inc_mark_count() { return n_inc_mark_count(orv::plainCard()); }
int32_t n_inc_mark_count(int32_t cardNo) { return orv::appendTo(cardNo, ListEntry::of(EntryKind::IncMarkCount), 1); }

// The count and the two check failures share the result, as the interface fixes it.
uint32_t get_mark_count() { return n_get_mark_count(orv::plainCard()); }
uint32_t n_get_mark_count(int32_t cardNo)
{
    return forward<uint32_t>([&](OrvMark& r) {
        uint32_t count = 0;
        const SdkError checked = r.onDriver(uint32_t(cardNo), [&](CardMarker& m) {
            unsigned long board = 0;
            if (m.driver()->getMarkCount(true, board))
                count = uint32_t(board);
            return SdkError::Success;
        });
        return checked == SdkError::Success ? count : uint32_t(checked);
    });
}
