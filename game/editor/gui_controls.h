// The editor window's control identifiers and form procedures, shared by its
// layout (gui.cpp) and its handlers (gui_handlers.cpp).
#pragma once

#include "sys_gui.h"

// Gives each menu item and control of the editor window the number by which the layout creates it
// and later calls address it. Ids are grouped in hundreds: menu items from 100, the Program page
// from 200, the test pages from 300 and 400. Unnumbered entries count on from the one above, so
// inserting one shifts those after it up to the next explicit value.
enum EditorControl {
    // menu items
    zav_editor_menuitem_load_program_data = 100,
    zav_editor_menuitem_save_program_data,
    zav_editor_menuitem_exit,
    zav_editor_menuitem_about,
    // the Program page
    zav_editor_checkbox_program_debug = 200,
    zav_editor_label_program,
    zav_editor_tableview_program,
    g_sunkline_1,
    zav_editor_button_program_add,
    zav_editor_button_program_delete,
    zav_editor_label_program_actor_index,
    zav_editor_combobox_program_actor_index,
    zav_editor_label_program_actor_run,
    zav_editor_combobox_program_actor_run,
    zav_editor_label_program_actor_walk,
    zav_editor_combobox_program_actor_walk,
    zav_editor_label_program_force_y,
    zav_editor_textbox_program_force_y,
    zav_editor_checkbox_program_raycast,
    zav_editor_checkbox_program_collision,
    zav_editor_button_program_free,
    zav_editor_label_program_point,
    zav_editor_tableview_program_point,
    g_sunkline_2,
    zav_editor_button_program_point_add,
    zav_editor_button_program_point_delete,
    zav_editor_label_program_point_rad,
    zav_editor_textbox_program_point_rad,
    zav_editor_label_program_point_idle,
    zav_editor_numberbox_program_point_idle,
    zav_editor_label_program_point_reverse,
    zav_editor_numberbox_program_point_reverse,
    zav_editor_checkbox_program_point_repeat,
    zav_editor_button_program_point_free,
    zav_editor_label_anim_data,
    zav_editor_tableview_anim_data,
    g_sunkline_3,
    zav_editor_button_program_anim_data_add,
    zav_editor_button_program_anim_data_delete,
    zav_editor_checkbox_program_anim_loop,
    zav_editor_combobox_program_anim_index,
    zav_editor_label_program_anim_delay,
    zav_editor_numberbox_program_anim_delay,
    // Counting on from 200 makes this 239, so 60 more ids fit before the test pages begin at 300.
    zav_editor_button_program_point_anim_free,
    // the first test page
    zav_editor_checkbox_test1 = 300,
    // The layout reaches these as zav_editor_checkbox_test1 + i, so the four must stay
    // consecutive.
    zav_editor_checkbox_test2,
    zav_editor_checkbox_test3,
    zav_editor_checkbox_test4,
    // the second test page: rows 1-3 of floats, rows 1-5 of tracks
    zav_editor_label_float1 = 400,  // .. +2
    zav_editor_textbox_float1 = 410,  // .. +2
    g_gui_label_track = 420,
    g_gui_label_test1 = 430,  // .. +4
    zav_editor_track_test1 = 440,  // .. +4
    g_gui_label_tarck_min = 450,
    g_gui_label_tarck_max,
    g_gui_label_tarck_mod,
    g_gui_label_tarck_res,
    zav_editor_numberbox_test1_min = 460,  // .. +2
    zav_editor_numberbox_test1_max = 470,  // .. +2
    zav_editor_textbox_test1_mod = 480,  // .. +2
    zav_editor_readonlybox_test1 = 490,  // .. +4
};

// Forms: 0 the main window, 1 the Program page, 2 and 3 the test pages.
void zav_editor_proc_form1(int form, const Sys_GuiEvent& event);
// The number in the name is one above the form served: ZAV_GUIInit attaches this one to form 1.
void zav_editor_proc_form2(int form, const Sys_GuiEvent& event);
void zav_editor_proc_form3(int form, const Sys_GuiEvent& event);
void zav_editor_proc_form4(int form, const Sys_GuiEvent& event);
