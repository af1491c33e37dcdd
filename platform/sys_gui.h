// A small window of forms and controls for the developer editor, on the
// game's one thread. Controls are made once, by id, at (x, y, w, h) within
// their form; each form has one procedure that hears what happens to its
// controls. The toolkit under it stays private to this library.
//
// Rules the editor relies on: writing a text or number box from code fires its
// text-changed event, as typing does; setting a drop-down or a check box from
// code fires nothing. Until Sys_GuiCreate has run every call is a no-op (reads
// give empty values). Showing the window, measuring text and opening dialogs
// need the display, so the game calls them only once its own window is open.
#pragma once

#include <string>

enum class Sys_GuiKind { Label, Button, TextBox, NumberBox, ReadOnlyBox, CheckBox, DropDown, SunkenLine, TrackBar, Table };

enum class Sys_GuiEventKind {
    Close,        // the window's close box
    Menu,         // id: the menu item
    Command,      // id: the control; code: what happened
    RowSelected,  // id: the table; row: the selected row
    Scroll,       // id: the track bar; row: its position
    TabChanged,   // row: the page now shown
};
enum Sys_GuiCode { SYS_GUI_CLICKED = 0, SYS_GUI_TEXT_CHANGED = 1, SYS_GUI_SELECTION_CHANGED = 2 };

struct Sys_GuiEvent {
    Sys_GuiEventKind kind;
    int id;
    int code;
    int row;
};
// Form 0 is the main window; forms 1.. are the tab pages in order.
typedef void (*Sys_GuiProc)(int form, const Sys_GuiEvent& event);

// The hidden main window with its menu bar, a status bar and one tab page per
// caption (each a form of its own). False when it exists already.
bool Sys_GuiCreate(const char* title, int x, int y, int w, int h, const char* const* tabCaptions, int tabs);
bool Sys_GuiExists();
void Sys_GuiDestroy();
void Sys_GuiSetProc(int form, Sys_GuiProc proc);
// A menu item by its path ("&File/Load Program Data"); a separator goes after
// the item when `divider` is set.
void Sys_GuiAddMenuItem(const char* path, int id, bool divider = false);
void Sys_GuiAddControl(int form, Sys_GuiKind kind, int id, const char* caption, int x, int y, int w, int h);

void Sys_GuiSetText(int id, const char* text);
std::string Sys_GuiGetText(int id);
void Sys_GuiSetCheck(int id, bool on);
bool Sys_GuiGetCheck(int id);
void Sys_GuiAddChoice(int id, const char* text);
void Sys_GuiSetChoice(int id, int index);
int Sys_GuiGetChoice(int id);  // -1 none
int Sys_GuiChoiceCount(int id);
void Sys_GuiTrackSetRange(int id, int minimum, int maximum);
void Sys_GuiTrackSetPosition(int id, int position);
int Sys_GuiTrackGetPosition(int id);

void Sys_GuiTableAddColumn(int id, const char* header, int width);
std::string Sys_GuiTableHeader(int id, int column);
void Sys_GuiTableClear(int id);
int Sys_GuiTableAddRow(int id);  // the new row's index
void Sys_GuiTableSetCell(int id, int row, int column, const char* text);
std::string Sys_GuiTableGetCell(int id, int row, int column);
int Sys_GuiTableRows(int id);
int Sys_GuiTableSelectedRow(int id);  // -1 none
// Marks the row selected (any other not), firing nothing; -1 or a row beyond
// the table marks none.
void Sys_GuiTableSelectRow(int id, int row);

void Sys_GuiShow(bool visible);
bool Sys_GuiVisible();
// Handles the window's pending events without waiting; nothing before Sys_GuiCreate.
void Sys_GuiPump();
// The tab page shown, 0-based, and its caption.
int Sys_GuiCurrentTab();
std::string Sys_GuiTabCaption(int page);

// Unattended runs (KORAVEL_UNATTENDED) show no box: the text goes to stderr.
void Sys_GuiMessage(const char* title, const char* text);
// A file dialog starting at `start`; true with the chosen path when confirmed.
// Unattended, it answers what a test set, else cancels.
bool Sys_GuiFileDialog(bool save, const char* title, const char* start, std::string& chosen);

// ---- for tests: the real widgets are driven as a person would ----------------
void Sys_GuiTypeForTesting(int id, const char* text);  // replaces the box's text, fires as typing does
void Sys_GuiClickForTesting(int id);                   // a button or check box
void Sys_GuiChooseForTesting(int id, int index);       // a drop-down entry picked
void Sys_GuiSelectRowForTesting(int id, int row);      // a table row clicked
void Sys_GuiMenuForTesting(int id);
// The drawn width of a control's caption in its own font (needs the display).
int Sys_GuiLabelWidthForTesting(int id);
void Sys_GuiCloseForTesting();  // the close box
// The next file dialog answers this path (empty: cancel).
void Sys_GuiSetDialogAnswerForTesting(const char* path);
