#pragma once

// The list-command library as the program reaches it: loaded with dlopen from its full path
// beside the program (never linked), every export resolved with dlsym into one table of
// function pointers typed after the interface's C declarations. A name missing from the library
// fails the table's set-up. The kit's class libraries that the test program links are the very
// files the library needs, so the loader reuses them: the process-wide settings a test makes in
// utils and transfer are the library's.
#include "KitTestPaths.h"
#include "orv2dllx64/Orv2dllx64.h"

#include <dlfcn.h>

#include <string>

namespace kittest {

#define ORV_API_NAMES(X) \
    X(init_dll) \
    X(init_dll_d) \
    X(init_dll_debug) \
    X(free_dll) \
    X(get_last_error) \
    X(n_get_last_error) \
    X(reset_error) \
    X(n_reset_error) \
    X(count_cards) \
    X(search_cards) \
    X(assign_card) \
    X(assign_card_android) \
    X(remove_card) \
    X(get_serial_number) \
    X(n_get_serial_number) \
    X(acquire_card) \
    X(release_card) \
    X(select_card) \
    X(eth_set_search_cards_timeout) \
    X(eth_count_cards) \
    X(eth_search_cards) \
    X(eth_search_cards_range) \
    X(eth_get_ip) \
    X(eth_get_ip_search) \
    X(eth_set_static_ip) \
    X(n_eth_set_static_ip) \
    X(eth_get_static_ip) \
    X(n_eth_get_static_ip) \
    X(eth_assign_card_ip) \
    X(eth_assign_card) \
    X(eth_remove_card) \
    X(load_json) \
    X(n_load_json) \
    X(load_gcode) \
    X(n_load_gcode) \
    X(set_start_list) \
    X(n_set_start_list) \
    X(set_start_list_pos) \
    X(n_set_start_list_pos) \
    X(set_start_list_1) \
    X(n_set_start_list_1) \
    X(set_start_list_2) \
    X(n_set_start_list_2) \
    X(set_end_of_list) \
    X(n_set_end_of_list) \
    X(load_list) \
    X(n_load_list) \
    X(load_sub) \
    X(n_load_sub) \
    X(sub_call) \
    X(n_sub_call) \
    X(load_char) \
    X(n_load_char) \
    X(list_return) \
    X(n_list_return) \
    X(set_input_pointer) \
    X(n_set_input_pointer) \
    X(get_input_pointer) \
    X(n_get_input_pointer) \
    X(get_list_pointer) \
    X(n_get_list_pointer) \
    X(execute_list) \
    X(n_execute_list) \
    X(execute_list_pos) \
    X(n_execute_list_pos) \
    X(execute_list_1) \
    X(n_execute_list_1) \
    X(execute_list_2) \
    X(n_execute_list_2) \
    X(execute_at_pointer) \
    X(n_execute_at_pointer) \
    X(auto_change) \
    X(n_auto_change) \
    X(auto_change_pos) \
    X(n_auto_change_pos) \
    X(start_loop) \
    X(n_start_loop) \
    X(quit_loop) \
    X(n_quit_loop) \
    X(pause_list) \
    X(n_pause_list) \
    X(stop_list) \
    X(n_stop_list) \
    X(restart_list) \
    X(n_restart_list) \
    X(stop_execution) \
    X(n_stop_execution) \
    X(read_status) \
    X(n_read_status) \
    X(get_status) \
    X(n_get_status) \
    X(long_delay) \
    X(n_long_delay) \
    X(list_nop) \
    X(n_list_nop) \
    X(list_repeat) \
    X(n_list_repeat) \
    X(list_until) \
    X(n_list_until) \
    X(list_jump_pos) \
    X(n_list_jump_pos) \
    X(set_list_jump) \
    X(n_set_list_jump) \
    X(list_jump_rel) \
    X(n_list_jump_rel) \
    X(set_sky_writing_mode) \
    X(n_set_sky_writing_mode) \
    X(set_sky_writing_limit) \
    X(n_set_sky_writing_limit) \
    X(set_sky_writing_para_list) \
    X(n_set_sky_writing_para_list) \
    X(mark_abs) \
    X(n_mark_abs) \
    X(mark_rel) \
    X(n_mark_rel) \
    X(jump_abs) \
    X(n_jump_abs) \
    X(jump_rel) \
    X(n_jump_rel) \
    X(set_mark_speed) \
    X(n_set_mark_speed) \
    X(set_jump_speed) \
    X(n_set_jump_speed) \
    X(set_mark_speed_ctrl) \
    X(n_set_mark_speed_ctrl) \
    X(set_jump_speed_ctrl) \
    X(n_set_jump_speed_ctrl) \
    X(set_laser_delays) \
    X(n_set_laser_delays) \
    X(set_scanner_delays) \
    X(n_set_scanner_delays) \
    X(set_delay_mode) \
    X(n_set_delay_mode) \
    X(set_offset) \
    X(n_set_offset) \
    X(set_offset_list) \
    X(n_set_offset_list) \
    X(set_scale) \
    X(n_set_scale) \
    X(set_scale_list) \
    X(n_set_scale_list) \
    X(set_angle) \
    X(n_set_angle) \
    X(set_angle_list) \
    X(n_set_angle_list) \
    X(home_position) \
    X(n_home_position) \
    X(goto_xy) \
    X(n_goto_xy) \
    X(set_axis_move) \
    X(n_set_axis_move) \
    X(set_axis_tozero) \
    X(n_set_axis_tozero) \
    X(set_axis_rotmark) \
    X(n_set_axis_rotmark) \
    X(set_axis_voltage) \
    X(n_set_axis_voltage) \
    X(get_axis_status) \
    X(n_get_axis_status) \
    X(set_laser_mode) \
    X(n_set_laser_mode) \
    X(set_laser_control) \
    X(n_set_laser_control) \
    X(set_laser_pulses) \
    X(n_set_laser_pulses) \
    X(set_laser_power) \
    X(n_set_laser_power) \
    X(enable_laser) \
    X(n_enable_laser) \
    X(disable_laser) \
    X(n_disable_laser) \
    X(laser_on_list) \
    X(n_laser_on_list) \
    X(set_redLight) \
    X(n_set_redLight) \
    X(set_laser_mode_list) \
    X(n_set_laser_mode_list) \
    X(set_laser_pulses_ctrl) \
    X(n_set_laser_pulses_ctrl) \
    X(set_firstpulse_killer) \
    X(n_set_firstpulse_killer) \
    X(set_firstpulse_killer_list) \
    X(n_set_firstpulse_killer_list) \
    X(set_qswitch_delay_list) \
    X(n_set_qswitch_delay_list) \
    X(set_standby_list) \
    X(n_set_standby_list) \
    X(set_wobble) \
    X(n_set_wobble) \
    X(set_wobble_mode) \
    X(n_set_wobble_mode) \
    X(write_io_port_mask) \
    X(n_write_io_port_mask) \
    X(write_io_port_mask_list) \
    X(n_write_io_port_mask_list) \
    X(read_io_port) \
    X(n_read_io_port) \
    X(write_io_port) \
    X(n_write_io_port) \
    X(write_io_port_list) \
    X(n_write_io_port_list) \
    X(get_io_status) \
    X(n_get_io_status) \
    X(if_cond) \
    X(n_if_cond) \
    X(write_da_1_list) \
    X(n_write_da_1_list) \
    X(write_da_2_list) \
    X(n_write_da_2_list) \
    X(clear_mark_count) \
    X(n_clear_mark_count) \
    X(inc_mark_count) \
    X(n_inc_mark_count) \
    X(get_mark_count) \
    X(n_get_mark_count) \
    X(write_da_x_list) \
    X(n_write_da_x_list) \
    X(load_correction_file) \
    X(n_load_correction_file) \
    X(set_manual_correction_params) \
    X(n_set_manual_correction_params) \
    X(set_scanahead_params) \
    X(n_set_scanahead_params) \
    X(mark_char) \
    X(n_mark_char) \
    X(mark_char_abs) \
    X(n_mark_char_abs) \
    X(mark_text) \
    X(n_mark_text) \
    X(mark_text_abs) \
    X(n_mark_text_abs) \
    X(list_continue) \
    X(n_list_continue) \
    X(set_scanahead_params2) \
    X(n_set_scanahead_params2) \
    X(select_cor_table) \
    X(n_select_cor_table) \
    X(select_cor_table_list) \
    X(n_select_cor_table_list) \
    X(set_gridcor_params) \
    X(n_set_gridcor_params) \
    X(clear_gridcor_layer) \
    X(n_clear_gridcor_layer) \
    X(set_gridcor_layer) \
    X(n_set_gridcor_layer) \
    X(save_correction_file) \
    X(n_save_correction_file) \
    X(mark_max_rect) \
    X(mark_cor_pnt)

struct OrvApi {
#define ORV_API_POINTER(name) decltype(&::name) name = nullptr;
    ORV_API_NAMES(ORV_API_POINTER)
#undef ORV_API_POINTER

    // The first name the library lacks, or the loader's text; empty when every name resolved.
    std::string missing;

    static OrvApi& loaded()
    {
        static OrvApi api = load(kitpaths::orvLibrary());
        return api;
    }

    static OrvApi load(const char* path)
    {
        OrvApi api;
        void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            api.missing = ::dlerror();
            return api;
        }
#define ORV_API_RESOLVE(name)                                                   \
    api.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));   \
    if (!api.name && api.missing.empty())                                       \
        api.missing = #name;
        ORV_API_NAMES(ORV_API_RESOLVE)
#undef ORV_API_RESOLVE
        return api;
    }
};

} // namespace kittest
