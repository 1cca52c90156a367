#pragma once

#include <QMutex>
#include <QString>

#include <cstdint>
#include <type_traits>

// The galvo controller kit's list-command library, bound at run time: one
// process-wide handle and one table of entry points, each typed after the
// export's C signature. Every export answers an error code (0 success) unless
// noted; coordinates are field-centred millimetres.
//
// X(name, result, parameters) for every export the Kqw driver calls, in
// lookup order.
#define ORV_ENTRY_POINTS(X)                                                                                    \
    X(init_dll, int32_t, ())                                                                                   \
    X(free_dll, int32_t, ())                                                                                   \
    X(count_cards, int32_t, ())                                                                                \
    X(search_cards, int32_t, ())                                                                               \
    X(assign_card, int32_t, (int32_t index, int32_t card))                                                     \
    X(remove_card, int32_t, (int32_t card))                                                                    \
    X(acquire_card, int32_t, (int32_t card))                                                                   \
    X(release_card, int32_t, (int32_t card))                                                                   \
    X(select_card, int32_t, (int32_t card))                                                                    \
    X(set_start_list, int32_t, (int32_t list))                                                                 \
    X(get_input_pointer, int32_t, ())                                                                          \
    X(execute_list, int32_t, (int32_t list))                                                                   \
    X(auto_change, int32_t, ())                                                                                \
    X(start_loop, int32_t, ())                                                                                 \
    X(pause_list, int32_t, ())                                                                                 \
    X(restart_list, int32_t, ())                                                                               \
    X(stop_execution, int32_t, ())                                                                             \
    X(read_status, int32_t, (int32_t * status))                                                                \
    X(get_status, int32_t, (int32_t * status, int32_t * position))                                             \
    X(get_last_error, int32_t, ())                                                                             \
    X(write_io_port_mask, int32_t, (uint16_t value, uint16_t mask))                                            \
    X(read_io_port, uint16_t, ())                                                                              \
    X(disable_laser, int32_t, (int32_t value))                                                                 \
    X(enable_laser, int32_t, (int32_t value))                                                                  \
    X(set_laser_mode, int32_t, (int32_t mode, bool flag))                                                      \
    X(set_laser_control, int32_t, (bool on))                                                                   \
    X(home_position, int32_t, (double x, double y))                                                            \
    X(goto_xy, int32_t, (double x, double y))                                                                  \
    X(set_delay_mode, int32_t, (bool variablePolygon, int32_t minJump, int32_t maxJump, double limit))         \
    X(long_delay, int32_t, (int32_t us))                                                                       \
    X(set_end_of_list, int32_t, ())                                                                            \
    X(write_io_port_mask_list, int32_t, (uint16_t value, uint16_t mask))                                       \
    X(write_da_x_list, int32_t, (int32_t channel, int32_t value))                                              \
    X(laser_on_list, int32_t, (int32_t time))                                                                  \
    X(set_laser_delays, int32_t, (int32_t on, int32_t off))                                                    \
    X(set_laser_pulses, int32_t, (double period, double width, uint16_t qWidth))                              \
    X(mark_abs, int32_t, (double x, double y))                                                                 \
    X(jump_abs, int32_t, (double x, double y))                                                                 \
    X(set_mark_speed, int32_t, (double speed))                                                                 \
    X(set_jump_speed, int32_t, (double speed))                                                                 \
    X(set_scanner_delays, int32_t, (int32_t end, int32_t polygon))                                             \
    X(load_correction_file, int32_t, (const char* path, int32_t flag))                                         \
    X(set_manual_correction_params, int32_t,                                                                   \
      (double xScale, double yScale, double xBulge, double yBulge, double xSkew, double ySkew, double xTrap,   \
       double yTrap))                                                                                          \
    X(set_scanahead_params, int32_t,                                                                           \
      (double field, bool swapXY, bool invert1, bool invert2, double angle, double offsetX, double offsetY))   \
    X(set_laser_power, int32_t, (int32_t percent))                                                             \
    X(set_axis_voltage, int32_t, (int32_t axis, float period, float start, float running, float standby))     \
    X(set_axis_move, int32_t,                                                                                  \
      (int32_t axis, double steps, int32_t reverse, double maxSpeed, double startSpeed, uint16_t accel))      \
    X(set_axis_tozero, int32_t,                                                                                \
      (int32_t axis, double limit, bool direction, double maxSpeed, double startSpeed, uint16_t accel,         \
       bool flag))                                                                                             \
    X(get_axis_status, int32_t, (int32_t * status, int32_t * x, int32_t * y))                                   \
    X(eth_count_cards, int32_t, ())                                                                            \
    X(eth_search_cards, int32_t, (int32_t hostIp, int32_t cardIp))                                             \
    X(eth_assign_card, int32_t, (int32_t index, int32_t card))

struct OrvEntryPoints {
#define ORV_POINTER(name, result, params) result(*name) params = nullptr;
    ORV_ENTRY_POINTS(ORV_POINTER)
#undef ORV_POINTER
};

// The library's file name, as the kit's build puts it beside the program.
inline constexpr const char* orvLibraryFileName = "liborv2dllx64.so";

// Loads the library by its absolute path and looks up every entry point
// again. 0 when loaded; -2 when it already was (nothing is done); -1 when it
// cannot be loaded, with the loader's text in `error`.
int loadOrvLibrary(QString* error = nullptr);
// Releases the library; does nothing when none is loaded. The table keeps its
// pointers until the next load.
void unloadOrvLibrary();
bool orvLibraryLoaded();
const OrvEntryPoints& orvEntryPoints();
// The first called export the loaded library lacks; empty when it has all.
QString orvMissingEntryPoint();

// Where the library is loaded from.
QString orvLibraryPath();
// hook-default: the program's own folder (never the search path or the current folder)
void setOrvLibraryPath(const QString& absolutePath);

// The library's calls are serialised: the kit does not promise that two
// threads (the GUI thread, the driver's worker) may call at once.
QMutex& orvCallMutex();

// Calls one entry point under the call mutex. A missing entry point, or any
// while the library is not loaded (the table keeps its pointers after an
// unload), is never called: it answers "not initialised" (0xFFFF for the
// port read).
template <typename Fn, typename... Args>
auto orvCall(Fn OrvEntryPoints::*entry, Args... args)
{
    QMutexLocker lock(&orvCallMutex());
    const Fn fn = orvEntryPoints().*entry;
    using Result = decltype(fn(args...));
    if (!fn || !orvLibraryLoaded()) {
        if constexpr (std::is_same_v<Result, uint16_t>)
            return Result(0xFFFF);
        else
            return Result(0x230000);
    }
    return fn(args...);
}
