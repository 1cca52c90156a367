#pragma once

// The list-command library's C interface. Every function answers an error code (0 success)
// unless noted; the plain forms act on the selected card, the n_ forms on their first argument.
// List numbers are 1 and 2; positions are millimetres, speeds mm/s, delays microseconds.
#include <stdint.h>

#define ORV_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*OrvDebugCallback)(void* userData, int32_t cardNo, int32_t phase);

// Start, cards and card discovery.
ORV_EXPORT int32_t init_dll(void);
ORV_EXPORT int32_t init_dll_d(void);
ORV_EXPORT int32_t init_dll_debug(int32_t debug, void* userData, OrvDebugCallback callback);
ORV_EXPORT int32_t free_dll(void);
ORV_EXPORT int32_t get_last_error(void);
ORV_EXPORT int32_t n_get_last_error(int32_t cardNo);
ORV_EXPORT int32_t reset_error(int32_t code);
ORV_EXPORT int32_t n_reset_error(int32_t cardNo, int32_t code);
ORV_EXPORT int32_t count_cards(void);  // a count
ORV_EXPORT int32_t search_cards(void); // a count
ORV_EXPORT int32_t assign_card(int32_t index, int32_t cardNo);
ORV_EXPORT int32_t assign_card_android(int32_t handle, int32_t cardNo);
ORV_EXPORT int32_t remove_card(int32_t cardNo);
ORV_EXPORT int32_t get_serial_number(char* buffer, int32_t size);
ORV_EXPORT int32_t n_get_serial_number(int32_t cardNo, char* buffer, int32_t size);
ORV_EXPORT int32_t acquire_card(int32_t cardNo);
ORV_EXPORT int32_t release_card(int32_t cardNo);
ORV_EXPORT int32_t select_card(int32_t cardNo);
ORV_EXPORT int32_t eth_set_search_cards_timeout(int32_t timeoutMs);
ORV_EXPORT int32_t eth_count_cards(void);                          // a count
ORV_EXPORT int32_t eth_search_cards(int32_t hostIp, int32_t targetIp); // a count; network byte order
ORV_EXPORT int32_t eth_search_cards_range(int32_t first, int32_t last); // a count
ORV_EXPORT uint32_t eth_get_ip(int32_t cardNo);
ORV_EXPORT uint32_t eth_get_ip_search(int32_t index);
ORV_EXPORT int32_t eth_set_static_ip(int32_t ip, int32_t mask, int32_t gateway);
ORV_EXPORT int32_t n_eth_set_static_ip(int32_t cardNo, int32_t ip, int32_t mask, int32_t gateway);
ORV_EXPORT int32_t eth_get_static_ip(int32_t* ip, int32_t* mask, int32_t* gateway);
ORV_EXPORT int32_t n_eth_get_static_ip(int32_t cardNo, int32_t* ip, int32_t* mask, int32_t* gateway);
ORV_EXPORT int32_t eth_assign_card_ip(int32_t ip, int32_t cardNo);
ORV_EXPORT int32_t eth_assign_card(int32_t index, int32_t cardNo);
ORV_EXPORT int32_t eth_remove_card(int32_t cardNo);

// Command lists and their execution.
ORV_EXPORT int32_t set_start_list(int32_t listNo);
ORV_EXPORT int32_t n_set_start_list(int32_t cardNo, int32_t listNo);
ORV_EXPORT int32_t set_start_list_pos(int32_t listNo, int32_t pos);
ORV_EXPORT int32_t n_set_start_list_pos(int32_t cardNo, int32_t listNo, int32_t pos);
ORV_EXPORT int32_t set_start_list_1(void);
ORV_EXPORT int32_t n_set_start_list_1(int32_t cardNo);
ORV_EXPORT int32_t set_start_list_2(void);
ORV_EXPORT int32_t n_set_start_list_2(int32_t cardNo);
ORV_EXPORT int32_t set_end_of_list(void);
ORV_EXPORT int32_t n_set_end_of_list(int32_t cardNo);
ORV_EXPORT int32_t load_list(int32_t listNo, int32_t pos);
ORV_EXPORT int32_t n_load_list(int32_t cardNo, int32_t listNo, int32_t pos);
ORV_EXPORT int32_t load_sub(int32_t index);
ORV_EXPORT int32_t n_load_sub(int32_t cardNo, int32_t index);
ORV_EXPORT int32_t sub_call(int32_t index);
ORV_EXPORT int32_t n_sub_call(int32_t cardNo, int32_t index);
ORV_EXPORT int32_t load_char(int32_t ch);
ORV_EXPORT int32_t n_load_char(int32_t cardNo, int32_t ch);
ORV_EXPORT int32_t list_return(void);
ORV_EXPORT int32_t n_list_return(int32_t cardNo);
ORV_EXPORT int32_t set_input_pointer(int32_t pos);
ORV_EXPORT int32_t n_set_input_pointer(int32_t cardNo, int32_t pos);
ORV_EXPORT uint32_t get_input_pointer(void);
ORV_EXPORT uint32_t n_get_input_pointer(int32_t cardNo);
ORV_EXPORT int32_t get_list_pointer(int32_t* listNo, int32_t* pos);
ORV_EXPORT int32_t n_get_list_pointer(int32_t cardNo, int32_t* listNo, int32_t* pos);
ORV_EXPORT int32_t execute_list(int32_t listNo);
ORV_EXPORT int32_t n_execute_list(int32_t cardNo, int32_t listNo);
ORV_EXPORT int32_t execute_list_pos(int32_t listNo, int32_t pos);
ORV_EXPORT int32_t n_execute_list_pos(int32_t cardNo, int32_t listNo, int32_t pos);
ORV_EXPORT int32_t execute_list_1(void);
ORV_EXPORT int32_t n_execute_list_1(int32_t cardNo);
ORV_EXPORT int32_t execute_list_2(void);
ORV_EXPORT int32_t n_execute_list_2(int32_t cardNo);
ORV_EXPORT int32_t execute_at_pointer(int32_t pos);
ORV_EXPORT int32_t n_execute_at_pointer(int32_t cardNo, int32_t pos);
ORV_EXPORT int32_t auto_change(void);
ORV_EXPORT int32_t n_auto_change(int32_t cardNo);
ORV_EXPORT int32_t auto_change_pos(int32_t pos);
ORV_EXPORT int32_t n_auto_change_pos(int32_t cardNo, int32_t pos);
ORV_EXPORT int32_t start_loop(void);
ORV_EXPORT int32_t n_start_loop(int32_t cardNo);
ORV_EXPORT int32_t quit_loop(void);
ORV_EXPORT int32_t n_quit_loop(int32_t cardNo);
ORV_EXPORT int32_t pause_list(void);
ORV_EXPORT int32_t n_pause_list(int32_t cardNo);
ORV_EXPORT int32_t stop_list(void);
ORV_EXPORT int32_t n_stop_list(int32_t cardNo);
ORV_EXPORT int32_t restart_list(void);
ORV_EXPORT int32_t n_restart_list(int32_t cardNo);
ORV_EXPORT int32_t stop_execution(void);
ORV_EXPORT int32_t n_stop_execution(int32_t cardNo);
ORV_EXPORT int32_t read_status(int32_t* status);
ORV_EXPORT int32_t n_read_status(int32_t cardNo, int32_t* status);
ORV_EXPORT int32_t get_status(int32_t* status, int32_t* executedBytes);
ORV_EXPORT int32_t n_get_status(int32_t cardNo, int32_t* status, int32_t* executedBytes);
ORV_EXPORT int32_t long_delay(int32_t value);
ORV_EXPORT int32_t n_long_delay(int32_t cardNo, int32_t value);
ORV_EXPORT int32_t list_nop(void);
ORV_EXPORT int32_t n_list_nop(int32_t cardNo);
ORV_EXPORT int32_t list_repeat(void);
ORV_EXPORT int32_t n_list_repeat(int32_t cardNo);
ORV_EXPORT int32_t list_until(int32_t count);
ORV_EXPORT int32_t n_list_until(int32_t cardNo, int32_t count);
ORV_EXPORT int32_t list_jump_pos(int32_t pos);
ORV_EXPORT int32_t n_list_jump_pos(int32_t cardNo, int32_t pos);
ORV_EXPORT int32_t set_list_jump(int32_t pos);
ORV_EXPORT int32_t n_set_list_jump(int32_t cardNo, int32_t pos);
ORV_EXPORT int32_t list_jump_rel(int32_t offset);
ORV_EXPORT int32_t n_list_jump_rel(int32_t cardNo, int32_t offset);
// Sky writing: mode 3 on, 0 off; the corner angle (degrees) below which a path is split; the
// timing entry (microseconds; a negative laser-on shift leads each piece instead).
ORV_EXPORT int32_t set_sky_writing_mode(int32_t mode);
ORV_EXPORT int32_t n_set_sky_writing_mode(int32_t cardNo, int32_t mode);
ORV_EXPORT int32_t set_sky_writing_limit(float limit);
ORV_EXPORT int32_t n_set_sky_writing_limit(int32_t cardNo, float limit);
ORV_EXPORT int32_t set_sky_writing_para_list(int32_t timeLag, int32_t onShift, uint32_t startTime, uint32_t endTime);
ORV_EXPORT int32_t n_set_sky_writing_para_list(int32_t cardNo, int32_t timeLag, int32_t onShift, uint32_t startTime,
                                               uint32_t endTime);

ORV_EXPORT int32_t mark_char(int32_t ch);  // character lists are not marked: 0x230004 once started
ORV_EXPORT int32_t n_mark_char(int32_t cardNo, int32_t ch);
ORV_EXPORT int32_t mark_char_abs(int32_t ch);
ORV_EXPORT int32_t n_mark_char_abs(int32_t cardNo, int32_t ch);
ORV_EXPORT int32_t mark_text(const char* text);
ORV_EXPORT int32_t n_mark_text(int32_t cardNo, const char* text);
ORV_EXPORT int32_t mark_text_abs(const char* text);
ORV_EXPORT int32_t n_mark_text_abs(int32_t cardNo, const char* text);
ORV_EXPORT int32_t list_continue(void);  // no effect
ORV_EXPORT int32_t n_list_continue(int32_t cardNo);

// Motion, speeds, delays and transforms.
ORV_EXPORT int32_t mark_abs(double x, double y);
ORV_EXPORT int32_t n_mark_abs(int32_t cardNo, double x, double y);
ORV_EXPORT int32_t mark_rel(double dx, double dy);
ORV_EXPORT int32_t n_mark_rel(int32_t cardNo, double dx, double dy);
ORV_EXPORT int32_t jump_abs(double x, double y);
ORV_EXPORT int32_t n_jump_abs(int32_t cardNo, double x, double y);
ORV_EXPORT int32_t jump_rel(double dx, double dy);
ORV_EXPORT int32_t n_jump_rel(int32_t cardNo, double dx, double dy);
ORV_EXPORT int32_t set_mark_speed(double speed);
ORV_EXPORT int32_t n_set_mark_speed(int32_t cardNo, double speed);
ORV_EXPORT int32_t set_jump_speed(double speed);
ORV_EXPORT int32_t n_set_jump_speed(int32_t cardNo, double speed);
ORV_EXPORT int32_t set_mark_speed_ctrl(double speed);
ORV_EXPORT int32_t n_set_mark_speed_ctrl(int32_t cardNo, double speed);
ORV_EXPORT int32_t set_jump_speed_ctrl(double speed);
ORV_EXPORT int32_t n_set_jump_speed_ctrl(int32_t cardNo, double speed);
ORV_EXPORT int32_t set_laser_delays(int32_t laserOnDelay, int32_t laserOffDelay);
ORV_EXPORT int32_t n_set_laser_delays(int32_t cardNo, int32_t laserOnDelay, int32_t laserOffDelay);
ORV_EXPORT int32_t set_scanner_delays(int32_t mark, int32_t polygon);
ORV_EXPORT int32_t n_set_scanner_delays(int32_t cardNo, int32_t mark, int32_t polygon);
ORV_EXPORT int32_t set_delay_mode(uint8_t varPoly, int32_t minJumpDelay, int32_t maxJumpDelay, double jumpLengthLimit);
ORV_EXPORT int32_t n_set_delay_mode(int32_t cardNo, uint8_t varPoly, int32_t minJumpDelay, int32_t maxJumpDelay,
                                    double jumpLengthLimit);
ORV_EXPORT int32_t set_offset(int32_t target, double x, double y);
ORV_EXPORT int32_t n_set_offset(int32_t cardNo, int32_t target, double x, double y);
ORV_EXPORT int32_t set_offset_list(int32_t target, double x, double y);
ORV_EXPORT int32_t n_set_offset_list(int32_t cardNo, int32_t target, double x, double y);
ORV_EXPORT int32_t set_scale(int32_t target, double x, double y);
ORV_EXPORT int32_t n_set_scale(int32_t cardNo, int32_t target, double x, double y);
ORV_EXPORT int32_t set_scale_list(int32_t target, double x, double y);
ORV_EXPORT int32_t n_set_scale_list(int32_t cardNo, int32_t target, double x, double y);
ORV_EXPORT int32_t set_angle(int32_t target, double angle);
ORV_EXPORT int32_t n_set_angle(int32_t cardNo, int32_t target, double angle);
ORV_EXPORT int32_t set_angle_list(int32_t target, double angle);
ORV_EXPORT int32_t n_set_angle_list(int32_t cardNo, int32_t target, double angle);
ORV_EXPORT int32_t home_position(double x, double y);
ORV_EXPORT int32_t n_home_position(int32_t cardNo, double x, double y);
ORV_EXPORT int32_t goto_xy(double x, double y);
ORV_EXPORT int32_t n_goto_xy(int32_t cardNo, double x, double y);
ORV_EXPORT int32_t set_axis_move(int32_t axis, double pulses, uint8_t negative, double speed1, double speed2,
                                 uint16_t rampTime);
ORV_EXPORT int32_t n_set_axis_move(int32_t cardNo, int32_t axis, double pulses, uint8_t negative, double speed1,
                                   double speed2, uint16_t rampTime);
ORV_EXPORT int32_t set_axis_tozero(int32_t axis, double pulses, uint8_t negative, double speed1, double speed2,
                                   uint16_t rampTime, uint8_t zeroOption);
ORV_EXPORT int32_t n_set_axis_tozero(int32_t cardNo, int32_t axis, double pulses, uint8_t negative, double speed1,
                                     double speed2, uint16_t rampTime, uint8_t zeroOption);
ORV_EXPORT int32_t set_axis_rotmark(int32_t axis, int32_t param1, uint8_t flag1, uint8_t flag2, uint8_t flag3, double x,
                                    double y, int32_t param2, uint16_t param3);
ORV_EXPORT int32_t n_set_axis_rotmark(int32_t cardNo, int32_t axis, int32_t param1, uint8_t flag1, uint8_t flag2,
                                      uint8_t flag3, double x, double y, int32_t param2, uint16_t param3);
ORV_EXPORT int32_t set_axis_voltage(int32_t axis, float v1, float v2, float v3, float v4);
ORV_EXPORT int32_t n_set_axis_voltage(int32_t cardNo, int32_t axis, float v1, float v2, float v3, float v4);
ORV_EXPORT int32_t get_axis_status(int32_t* status, int32_t* pos0, int32_t* pos1);
ORV_EXPORT int32_t n_get_axis_status(int32_t cardNo, int32_t* status, int32_t* pos0, int32_t* pos1);

// Laser source, ports and analogue outputs.
ORV_EXPORT int32_t set_laser_mode(int32_t mode, uint8_t bRedLight);
ORV_EXPORT int32_t n_set_laser_mode(int32_t cardNo, int32_t mode, uint8_t bRedLight);
ORV_EXPORT int32_t set_laser_control(uint8_t bEnable);
ORV_EXPORT int32_t n_set_laser_control(int32_t cardNo, uint8_t bEnable);
ORV_EXPORT int32_t set_laser_pulses(double period, double pulseLength, uint16_t mopaPulse);
ORV_EXPORT int32_t n_set_laser_pulses(int32_t cardNo, double period, double pulseLength, uint16_t mopaPulse);
ORV_EXPORT int32_t set_laser_power(uint8_t power);
ORV_EXPORT int32_t n_set_laser_power(int32_t cardNo, uint8_t power);
ORV_EXPORT int32_t enable_laser(int32_t value);
ORV_EXPORT int32_t n_enable_laser(int32_t cardNo, int32_t value);
ORV_EXPORT int32_t disable_laser(int32_t value);
ORV_EXPORT int32_t n_disable_laser(int32_t cardNo, int32_t value);
ORV_EXPORT int32_t laser_on_list(int32_t period);
ORV_EXPORT int32_t n_laser_on_list(int32_t cardNo, int32_t period);
ORV_EXPORT int32_t set_redLight(uint8_t bOpen);
ORV_EXPORT int32_t n_set_redLight(int32_t cardNo, uint8_t bOpen);
ORV_EXPORT int32_t set_laser_mode_list(int32_t mode, uint8_t bRedLight);
ORV_EXPORT int32_t n_set_laser_mode_list(int32_t cardNo, int32_t mode, uint8_t bRedLight);
ORV_EXPORT int32_t set_laser_pulses_ctrl(double period, double pulseLength, uint16_t mopaPulse);
ORV_EXPORT int32_t n_set_laser_pulses_ctrl(int32_t cardNo, double period, double pulseLength, uint16_t mopaPulse);
ORV_EXPORT int32_t set_firstpulse_killer(int32_t length);
ORV_EXPORT int32_t n_set_firstpulse_killer(int32_t cardNo, int32_t length);
ORV_EXPORT int32_t set_firstpulse_killer_list(int32_t length);
ORV_EXPORT int32_t n_set_firstpulse_killer_list(int32_t cardNo, int32_t length);
ORV_EXPORT int32_t set_qswitch_delay_list(int32_t delay);
ORV_EXPORT int32_t n_set_qswitch_delay_list(int32_t cardNo, int32_t delay);
ORV_EXPORT int32_t set_standby_list(double period, uint32_t pulseWidth);
ORV_EXPORT int32_t n_set_standby_list(int32_t cardNo, double period, uint32_t pulseWidth);
ORV_EXPORT int32_t set_wobble(double diaY, double diaX, double space);  // set_wobble_mode with mode 0
ORV_EXPORT int32_t n_set_wobble(int32_t cardNo, double diaY, double diaX, double space);
ORV_EXPORT int32_t set_wobble_mode(double diaY, double diaX, double space, int32_t mode);  // mode -1: off
ORV_EXPORT int32_t n_set_wobble_mode(int32_t cardNo, double diaY, double diaX, double space, int32_t mode);
ORV_EXPORT int32_t write_io_port_mask(uint32_t value, uint32_t mask);
ORV_EXPORT int32_t n_write_io_port_mask(int32_t cardNo, uint32_t value, uint32_t mask);
ORV_EXPORT int32_t write_io_port_mask_list(uint32_t value, uint32_t mask);
ORV_EXPORT int32_t n_write_io_port_mask_list(int32_t cardNo, uint32_t value, uint32_t mask);
ORV_EXPORT uint32_t read_io_port(void);  // the input port word; 0xFFFF when unreadable
ORV_EXPORT uint32_t n_read_io_port(int32_t cardNo);
ORV_EXPORT int32_t write_io_port(uint32_t value);  // write_io_port_mask with mask 0xFFFF
ORV_EXPORT int32_t n_write_io_port(int32_t cardNo, uint32_t value);
ORV_EXPORT int32_t write_io_port_list(uint32_t value);  // write_io_port_mask_list with mask 0xFFFF
ORV_EXPORT int32_t n_write_io_port_list(int32_t cardNo, uint32_t value);
ORV_EXPORT uint32_t get_io_status(void);  // the output port word; 0 when unreadable
ORV_EXPORT uint32_t n_get_io_status(int32_t cardNo);
ORV_EXPORT int32_t if_cond(uint8_t uIndex);
ORV_EXPORT int32_t n_if_cond(int32_t cardNo, uint8_t uIndex);
ORV_EXPORT int32_t write_da_1_list(int32_t value);
ORV_EXPORT int32_t n_write_da_1_list(int32_t cardNo, int32_t value);
ORV_EXPORT int32_t write_da_2_list(int32_t value);
ORV_EXPORT int32_t n_write_da_2_list(int32_t cardNo, int32_t value);
ORV_EXPORT int32_t clear_mark_count(void);
ORV_EXPORT int32_t n_clear_mark_count(int32_t cardNo);
ORV_EXPORT int32_t inc_mark_count(void);
ORV_EXPORT int32_t n_inc_mark_count(int32_t cardNo);
ORV_EXPORT uint32_t get_mark_count(void);  // the board's count, or 0x220000 / 0x230000 for the card checks
ORV_EXPORT uint32_t n_get_mark_count(int32_t cardNo);
ORV_EXPORT int32_t write_da_x_list(int32_t index, int32_t value);
ORV_EXPORT int32_t n_write_da_x_list(int32_t cardNo, int32_t index, int32_t value);

// The head's correction and placement.
ORV_EXPORT int32_t load_correction_file(const char* path, int32_t type);  // 1 when the file is refused
ORV_EXPORT int32_t n_load_correction_file(int32_t cardNo, const char* path, int32_t type);
ORV_EXPORT int32_t set_manual_correction_params(double scaleX, double scaleY, double bucketX, double bucketY,
                                                double prrlX, double prrlY, double trapeX, double trapeY);
ORV_EXPORT int32_t n_set_manual_correction_params(int32_t cardNo, double scaleX, double scaleY, double bucketX,
                                                  double bucketY, double prrlX, double prrlY, double trapeX,
                                                  double trapeY);
ORV_EXPORT int32_t set_scanahead_params(double galvoSize, uint8_t xyFlip, uint8_t xInvert, uint8_t yInvert,
                                        double rotateAngle, double offsetX, double offsetY);
ORV_EXPORT int32_t n_set_scanahead_params(int32_t cardNo, double galvoSize, uint8_t xyFlip, uint8_t xInvert,
                                          uint8_t yInvert, double rotateAngle, double offsetX, double offsetY);

ORV_EXPORT int32_t set_scanahead_params2(double galvoSize, int32_t resolution, uint8_t xyFlip, uint8_t xInvert,
                                         uint8_t yInvert, double rotateAngle, double offsetX, double offsetY);
ORV_EXPORT int32_t n_set_scanahead_params2(int32_t cardNo, double galvoSize, int32_t resolution, uint8_t xyFlip,
                                           uint8_t xInvert, uint8_t yInvert, double rotateAngle, double offsetX,
                                           double offsetY);
ORV_EXPORT int32_t select_cor_table(int32_t table);  // 0 box, 1 lens file, 2 grid
ORV_EXPORT int32_t n_select_cor_table(int32_t cardNo, int32_t table);
ORV_EXPORT int32_t select_cor_table_list(int32_t table);
ORV_EXPORT int32_t n_select_cor_table_list(int32_t cardNo, int32_t table);
ORV_EXPORT int32_t set_gridcor_params(double fieldSize, int32_t resolution, uint8_t xyFlip, uint8_t xInvert,
                                      uint8_t yInvert);
ORV_EXPORT int32_t n_set_gridcor_params(int32_t cardNo, double fieldSize, int32_t resolution, uint8_t xyFlip,
                                        uint8_t xInvert, uint8_t yInvert);
ORV_EXPORT int32_t clear_gridcor_layer(void);
ORV_EXPORT int32_t n_clear_gridcor_layer(int32_t cardNo);
// n x n values in each array (n at most 65); 1 when the grid cannot be built.
ORV_EXPORT int32_t set_gridcor_layer(int32_t n, const double* logicX, const double* logicY, const double* measX,
                                     const double* measY);
ORV_EXPORT int32_t n_set_gridcor_layer(int32_t cardNo, int32_t n, const double* logicX, const double* logicY,
                                       const double* measX, const double* measY);
ORV_EXPORT int32_t save_correction_file(const char* path, int32_t type);  // 1 when nothing was saved
ORV_EXPORT int32_t n_save_correction_file(int32_t cardNo, const char* path, int32_t type);

// Test jobs on the selected card; they wait for the list's end and always answer 0.
ORV_EXPORT int32_t mark_max_rect(int32_t mode, uint8_t power, uint8_t xyFlip, uint8_t xInvert, uint8_t yInvert);
ORV_EXPORT int32_t mark_cor_pnt(int32_t mode, uint8_t power, float size, int32_t rows, int32_t cols, int32_t type,
                                int32_t markSize);

// Jobs appended to the open list: a JSON document of dot blocks, or a G-code text; length bytes,
// no terminating zero needed. 0x270001 for a G-code text that does not parse, 0x220001 for a job
// beyond a load's entry limit (nothing of either stays in the list).
ORV_EXPORT int32_t load_json(const char* text, uint32_t length);
ORV_EXPORT int32_t n_load_json(int32_t cardNo, const char* text, uint32_t length);
ORV_EXPORT int32_t load_gcode(const char* text, uint32_t length);
ORV_EXPORT int32_t n_load_gcode(int32_t cardNo, const char* text, uint32_t length);

#ifdef __cplusplus
}
#endif
