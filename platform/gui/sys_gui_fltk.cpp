// The editor window on FLTK 1.3. Each control is a real widget kept by id;
// FLTK callbacks become events for the procedure of the control's form.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hor_Slider.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Table_Row.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/Fl_File_Chooser.H>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sys_gui.h"

namespace {

const int kMenuHeight = 25;
const int kTabHeight = 25;
const int kStatusHeight = 20;
const int kDropDownHeight = 24;  // the closed list; the open one takes what it needs
// Taken out of a number box's own width, not added to it.
const int kArrowWidth = 16;
// The layout gives a label 110 pixels before the box beside it, room drawn
// for a small dialog font: at FLTK's usual 14 "Reverse (0-100%):" ran under its box.
const int kLabelSize = 11;
const int kNumberWrap = 9999;  // the number boxes' arrows wrap within 0..this

// The defaults for code and row stand here only; C++ does not let the definition below repeat
// them.
void Dispatch(int form, Sys_GuiEventKind kind, int id, int code = 0, int row = 0);

// FLTK hands callbacks a void*; the id itself travels in it, not an address. intptr_t keeps the
// sign, which OnArrow depends on.
void* IdData(int id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int DataId(void* data) { return static_cast<int>(reinterpret_cast<intptr_t>(data)); }

// A table of text cells with one selectable row.
class TextTable : public Fl_Table_Row {
public:
    TextTable(int x, int y, int w, int h) : Fl_Table_Row(x, y, w, h) {
        type(SELECT_SINGLE);
        col_header(1);
        col_resize(1);
        row_height_all(18);
        col_header_height(20);
        rows(0);
        cols(0);
        // A new table stays FLTK's current group until end(); without this, widgets made next
        // would become its children.
        end();
    }
    void AddColumn(const char* header, int width) {
        headers_.push_back(header);
        cols(static_cast<int>(headers_.size()));
        col_width(cols() - 1, width);
        // Rows already there get an empty cell for the new column, so every row stays as long as
        // headers_.
        for (auto& row : cells_)
            row.resize(headers_.size());
    }
    std::string Header(int column) const {
        return column >= 0 && column < static_cast<int>(headers_.size()) ? headers_[column] : std::string();
    }
    void Clear() {
        cells_.clear();
        rows(0);
        redraw();
    }
    int AddRow() {
        // Makes a row of headers_.size() empty strings, not one cell holding a number.
        cells_.emplace_back(headers_.size());
        rows(static_cast<int>(cells_.size()));
        return rows() - 1;
    }
    void SetCell(int row, int column, const char* text) {
        // Writes outside the table are dropped. Checking the column against headers_ is enough
        // because every row has that length.
        if (row < 0 || row >= static_cast<int>(cells_.size()) || column < 0 ||
            column >= static_cast<int>(headers_.size()))
            return;
        cells_[row][column] = text ? text : "";
        redraw();
    }
    std::string Cell(int row, int column) const {
        if (row < 0 || row >= static_cast<int>(cells_.size()) || column < 0 ||
            column >= static_cast<int>(headers_.size()))
            return {};
        return cells_[row][column];
    }
    void SelectOnly(int row) {
        // Clearing comes first, so a row outside the table, such as -1, leaves nothing selected.
        select_all_rows(0);
        if (row >= 0 && row < rows())
            select_row(row, 1);
    }
    // Asks FLTK row by row, as the selection is kept there and not in cells_; -1 when no row is
    // selected.
    int SelectedRow() {
        for (int r = 0; r < rows(); ++r)
            if (row_selected(r) == 1)
                return r;
        return -1;
    }

protected:
    void draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) override {
        switch (context) {
        // Comes once before the cells of a drawing pass, so the font set here serves headers and
        // cells alike.
        case CONTEXT_STARTPAGE: fl_font(FL_HELVETICA, 12); return;
        case CONTEXT_COL_HEADER:
            fl_push_clip(x, y, w, h);
            fl_draw_box(FL_THIN_UP_BOX, x, y, w, h, FL_BACKGROUND_COLOR);
            fl_color(FL_BLACK);
            fl_draw(Header(column).c_str(), x + 2, y, w - 2, h, FL_ALIGN_LEFT);
            fl_pop_clip();
            return;
        case CONTEXT_CELL:
            // The clip cuts long text at the cell's edge instead of letting it run into the next
            // column. Each push needs its pop before returning.
            fl_push_clip(x, y, w, h);
            fl_color(row_selected(row) == 1 ? selection_color() : FL_WHITE);
            fl_rectf(x, y, w, h);
            fl_color(FL_BLACK);
            fl_draw(Cell(row, column).c_str(), x + 2, y, w - 2, h, FL_ALIGN_LEFT);
            // The grid line goes on last, or the background fill would cover it.
            fl_color(FL_LIGHT2);
            fl_rect(x, y, w, h);
            fl_pop_clip();
            return;
        default: return;
        }
    }

private:
    std::vector<std::string> headers_;
    // By row, then column. AddColumn and AddRow keep each row exactly as long as headers_.
    std::vector<std::vector<std::string>> cells_;
};

// A box that takes digits only (no sign, no hex, nothing clamped behind the user's back).
class DigitInput : public Fl_Input {
public:
    using Fl_Input::Fl_Input;
    // Looks at the text before Fl_Input inserts it. One wrong character refuses the whole paste:
    // "12a" leaves the box as it was. Characters below 32 pass, so that control keys still reach
    // Fl_Input.
    int handle(int event) override {
        if ((event == FL_KEYBOARD || event == FL_PASTE) && Fl::event_length() > 0) {
            const char* text = Fl::event_text();
            // The cast matters for bytes above 127: where char is signed, 0xC3 is -61 and would
            // pass as a control character; as 195 it is refused. A refused key returns 1, meaning
            // used, so FLTK does not go on to try it as a shortcut.
            for (int i = 0; i < Fl::event_length(); ++i)
                if ((text[i] < '0' || text[i] > '9') && static_cast<unsigned char>(text[i]) >= 32)
                    return event == FL_KEYBOARD ? 1 : 0;
        }
        return Fl_Input::handle(event);
    }
};

// What Find gives for an id. The kind says which FLTK class widget may be cast to, the form whose
// procedure gets the events.
struct Control {
    Sys_GuiKind kind;
    int form;
    Fl_Widget* widget;  // the control's own widget (the input of a number box)
};

// Lives from Sys_GuiCreate to Sys_GuiDestroy. The widget pointers here are borrowed: the window
// owns the widgets and deletes them with itself.
struct GuiState {
    Fl_Double_Window* window = nullptr;
    Fl_Menu_Bar* menu = nullptr;
    Fl_Tabs* tabs = nullptr;
    std::vector<Fl_Group*> pages;  // form i + 1
    std::map<int, Control> controls;
    // By form: 0 takes the menu, tab and close events, 1 and up those of the controls on that
    // page.
    std::map<int, Sys_GuiProc> procs;
    std::vector<std::string> captions;
    std::string dialogAnswer;
    // Tells an empty answer, which means cancelled, from no answer waiting.
    bool dialogAnswerSet = false;
};
GuiState* g_gui = nullptr;

// Unset, empty and "0" mean that somebody is at the screen; any other value, even "no", means
// nobody is.
bool Unattended() {
    const char* value = std::getenv("KORAVEL_UNATTENDED");
    return value && *value && std::strcmp(value, "0") != 0;
}

// Calls the form's procedure directly, so it has run by the time Dispatch returns. Events for a
// form without a procedure are dropped.
void Dispatch(int form, Sys_GuiEventKind kind, int id, int code, int row) {
    if (!g_gui)
        return;
    auto proc = g_gui->procs.find(form);
    if (proc == g_gui->procs.end() || !proc->second)
        return;
    proc->second(form, Sys_GuiEvent{kind, id, code, row});
}

// The pointer goes into the map and stays good while controls are added, since std::map does not
// move its entries; it ends with Sys_GuiDestroy.
const Control* Find(int id) {
    if (!g_gui)
        return nullptr;
    auto found = g_gui->controls.find(id);
    return found == g_gui->controls.end() ? nullptr : &found->second;
}

// The check of the kind is what makes the cast valid. A wrong or unknown id gives null, and the
// functions built on this then do nothing or return a fallback value.
template <class T>
T* Widget(int id, Sys_GuiKind kind) {
    const Control* control = Find(id);
    return control && control->kind == kind ? static_cast<T*>(control->widget) : nullptr;
}

// These three kinds share the base Fl_Input_, so their text can be read and written the same way.
Fl_Input_* TextWidget(int id) {
    const Control* control = Find(id);
    if (!control)
        return nullptr;
    switch (control->kind) {
    case Sys_GuiKind::TextBox:
    case Sys_GuiKind::NumberBox:
    case Sys_GuiKind::ReadOnlyBox: return static_cast<Fl_Input_*>(control->widget);
    default: return nullptr;
    }
}

// ---- callbacks -----------------------------------------------------------------------------

void OnControl(Fl_Widget* widget, void* data) {
    // Every control's widget has this one callback; the id in its data leads to the record, and
    // the record to the form and the kind of event.
    const int id = DataId(data);
    const Control* control = Find(id);
    if (!control)
        return;
    switch (control->kind) {
    case Sys_GuiKind::Button:
    case Sys_GuiKind::CheckBox: Dispatch(control->form, Sys_GuiEventKind::Command, id, SYS_GUI_CLICKED); break;
    case Sys_GuiKind::TextBox:
    case Sys_GuiKind::NumberBox: Dispatch(control->form, Sys_GuiEventKind::Command, id, SYS_GUI_TEXT_CHANGED); break;
    case Sys_GuiKind::DropDown:
        Dispatch(control->form, Sys_GuiEventKind::Command, id, SYS_GUI_SELECTION_CHANGED);
        break;
    case Sys_GuiKind::TrackBar:
        // The slider's new position travels in the event's row field.
        Dispatch(control->form, Sys_GuiEventKind::Scroll, id, 0,
                 static_cast<int>(static_cast<Fl_Hor_Slider*>(widget)->value()));
        break;
    case Sys_GuiKind::Table: {
        auto* table = static_cast<TextTable*>(widget);
        // FLTK also calls back for clicks on headers and empty parts of the table; only a cell can
        // mean a row was chosen.
        if (table->callback_context() != Fl_Table::CONTEXT_CELL)
            return;
        const int row = table->SelectedRow();
        if (row >= 0)
            Dispatch(control->form, Sys_GuiEventKind::RowSelected, id, 0, row);
        break;
    }
    default: break;
    }
}

// The arrows of a number box: one up or down, wrapping, written as typing would.
void OnArrow(Fl_Widget*, void* data) {
    // The down arrow carries -id - 1 and the up arrow the id. For box 7 the down arrow holds -8,
    // and 8 - 1 gives 7 again. Plain negation could not tell the two apart for id 0.
    const int signedId = DataId(data);
    const int id = signedId < 0 ? -signedId - 1 : signedId;
    Fl_Input_* input = TextWidget(id);
    if (!input)
        return;
    // An empty box counts as 0, so its down arrow gives 9999. From 9999 up comes 10000, which
    // wraps to 0. A typed 20000 goes to 0 with either arrow, as 20001 and 19999 are both past the
    // limit.
    int value = std::atoi(input->value()) + (signedId < 0 ? -1 : 1);
    if (value > kNumberWrap)
        value = 0;
    if (value < 0)
        value = kNumberWrap;
    // Sys_GuiSetText also runs the box's callback, so the form hears of the change.
    Sys_GuiSetText(id, std::to_string(value).c_str());
}

void OnMenu(Fl_Widget*, void* data) { Dispatch(0, Sys_GuiEventKind::Menu, DataId(data)); }

// The tab's index, counted from 0, travels in the row field.
void OnTabs(Fl_Widget*, void*) { Dispatch(0, Sys_GuiEventKind::TabChanged, 0, 0, Sys_GuiCurrentTab()); }

// FLTK calls the window's callback for Escape too: only the close box closes.
void OnWindow(Fl_Widget*, void*) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    // The window stays open: this callback replaces FLTK's own, which would hide it, and leaves
    // closing to the procedure of form 0.
    Dispatch(0, Sys_GuiEventKind::Close, 0);
}

// The new widget joins whatever group is current, so the caller must have begun the right page.
// Positions are already the window's. For a number box only the input is returned; the arrows
// belong to the page.
Fl_Widget* MakeWidget(Sys_GuiKind kind, int id, const char* caption, int x, int y, int w, int h) {
    switch (kind) {
    case Sys_GuiKind::Label: {
        auto* box = new Fl_Box(x, y, w, h);
        // copy_label takes a copy; label() would keep only the pointer, and the caption need not
        // outlive this call.
        box->copy_label(caption);
        box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        box->labelsize(kLabelSize);
        return box;
    }
    case Sys_GuiKind::Button: {
        auto* button = new Fl_Button(x, y, w, h);
        button->copy_label(caption);
        return button;
    }
    case Sys_GuiKind::TextBox: {
        auto* input = new Fl_Input(x, y, w, h);
        // Without this FLTK would hold the callback back until the box loses the focus, and typing
        // would raise no event.
        input->when(FL_WHEN_CHANGED);
        input->value(caption);
        return input;
    }
    case Sys_GuiKind::NumberBox: {
        // A box 60 wide becomes an input of 44 with the arrows in the last 16. At height 21 the up
        // arrow gets 10 and the down arrow 11, so no odd pixel is left over.
        auto* input = new DigitInput(x, y, w - kArrowWidth, h);
        input->when(FL_WHEN_CHANGED);
        input->value(caption);
        auto* up = new Fl_Button(x + w - kArrowWidth, y, kArrowWidth, h / 2, "@-28>");
        auto* down = new Fl_Button(x + w - kArrowWidth, y + h / 2, kArrowWidth, h - h / 2, "@-22>");
        up->callback(OnArrow, IdData(id));
        down->callback(OnArrow, IdData(-id - 1));
        return input;
    }
    case Sys_GuiKind::ReadOnlyBox: {
        auto* output = new Fl_Output(x, y, w, h);
        output->value(caption);
        return output;
    }
    case Sys_GuiKind::CheckBox: {
        auto* check = new Fl_Check_Button(x, y, w, h);
        check->copy_label(caption);
        return check;
    }
    case Sys_GuiKind::DropDown: return new Fl_Choice(x, y, w, h < kDropDownHeight ? h : kDropDownHeight);
    case Sys_GuiKind::SunkenLine: return new Fl_Box(FL_THIN_DOWN_BOX, x, y, w, h, nullptr);
    case Sys_GuiKind::TrackBar: {
        auto* slider = new Fl_Hor_Slider(x, y, w, h);
        // Whole steps, as positions are passed on as int. The bounds hold until
        // Sys_GuiTrackSetRange changes them.
        slider->step(1);
        slider->bounds(0, 100);
        return slider;
    }
    case Sys_GuiKind::Table: return new TextTable(x, y, w, h);
    }
    return nullptr;
}

}  // namespace

bool Sys_GuiCreate(const char* title, int x, int y, int w, int h, const char* const* tabCaptions, int tabs) {
    if (g_gui)
        return false;
    g_gui = new GuiState;
    // A new group becomes FLTK's current one, and widgets made afterwards join it until its end().
    // The order of the calls below therefore decides what lies inside what.
    Fl_Double_Window* window = new Fl_Double_Window(x, y, w, h);
    window->copy_label(title);
    window->callback(OnWindow);
    g_gui->window = window;
    g_gui->menu = new Fl_Menu_Bar(0, 0, w, kMenuHeight);
    // With h at 600 the tabs run from 25 to 580, 555 high; each page starts at 50 and is 530 high,
    // and the status line takes the last 20.
    const int tabsTop = kMenuHeight, tabsHeight = h - kMenuHeight - kStatusHeight;
    g_gui->tabs = new Fl_Tabs(0, tabsTop, w, tabsHeight);
    g_gui->tabs->callback(OnTabs);
    for (int i = 0; i < tabs; ++i) {
        auto* page = new Fl_Group(0, tabsTop + kTabHeight, w, tabsHeight - kTabHeight);
        page->copy_label(tabCaptions[i]);
        // Makes the tabs current again; otherwise the next page would land inside this one.
        page->end();
        if (i > 0)
            page->hide();
        g_gui->pages.push_back(page);
        g_gui->captions.push_back(tabCaptions[i]);
    }
    // Must come before the status line is made, or that box would become one more tab.
    g_gui->tabs->end();
    auto* status = new Fl_Box(FL_THIN_DOWN_BOX, 0, h - kStatusHeight, w, kStatusHeight, nullptr);
    (void)status;
    window->end();
    return true;
}

bool Sys_GuiExists() { return g_gui != nullptr; }

void Sys_GuiDestroy() {
    if (!g_gui)
        return;
    g_gui->window->hide();
    // From here the pointers in g_gui's maps are dead, so the state goes right after.
    delete g_gui->window;  // with every widget in it
    delete g_gui;
    g_gui = nullptr;
}

// Needs the window to exist: a procedure set before Sys_GuiCreate is not kept. A second one for
// the same form replaces the first.
void Sys_GuiSetProc(int form, Sys_GuiProc proc) {
    if (g_gui)
        g_gui->procs[form] = proc;
}

// FLTK splits the path at slashes: "File/Open" puts Open into the menu File. The id comes back in
// a Menu event to form 0.
void Sys_GuiAddMenuItem(const char* path, int id, bool divider) {
    if (g_gui)
        g_gui->menu->add(path, 0, OnMenu, IdData(id), divider ? FL_MENU_DIVIDER : 0);
}

// Does nothing without a window, for a form with no page, or for an id already taken. Forms count
// from 1, pages from 0.
void Sys_GuiAddControl(int form, Sys_GuiKind kind, int id, const char* caption, int x, int y, int w, int h) {
    if (!g_gui || form < 1 || form > static_cast<int>(g_gui->pages.size()) || Find(id))
        return;
    Fl_Group* page = g_gui->pages[form - 1];
    // Makes the page the parent of what MakeWidget creates.
    page->begin();
    // Positions are within the page; FLTK's are within the window.
    Fl_Widget* widget = MakeWidget(kind, id, caption ? caption : "", page->x() + x, page->y() + y, w, h);
    page->end();
    widget->callback(OnControl, IdData(id));
    g_gui->controls[id] = Control{kind, form, widget};
}

void Sys_GuiSetText(int id, const char* text) {
    if (Fl_Input_* input = TextWidget(id)) {
        input->value(text ? text : "");
        const Control* control = Find(id);
        // value() alone raises no event, hence the callback by hand. A procedure that writes to
        // the same box while handling its change calls itself again, so it needs a way to stop.
        if (control->kind != Sys_GuiKind::ReadOnlyBox)
            input->do_callback();  // a write is a change, as typing is
        return;
    }
    if (const Control* control = Find(id)) {
        control->widget->copy_label(text ? text : "");
        // A label has no background of its own, so the parent must repaint or the old text would
        // show through.
        if (control->widget->parent())
            control->widget->parent()->redraw();
    }
}

// The contents of a box, the label of anything else; a drop-down gives its label here, not the
// chosen entry. An unknown id gives an empty string.
std::string Sys_GuiGetText(int id) {
    if (Fl_Input_* input = TextWidget(id))
        return input->value();
    const Control* control = Find(id);
    return control && control->widget->label() ? control->widget->label() : std::string();
}

// Raises no event, unlike Sys_GuiSetText.
void Sys_GuiSetCheck(int id, bool on) {
    if (auto* check = Widget<Fl_Check_Button>(id, Sys_GuiKind::CheckBox))
        check->value(on ? 1 : 0);
}

bool Sys_GuiGetCheck(int id) {
    auto* check = Widget<Fl_Check_Button>(id, Sys_GuiKind::CheckBox);
    return check && check->value() != 0;
}

void Sys_GuiAddChoice(int id, const char* text) {
    if (auto* choice = Widget<Fl_Choice>(id, Sys_GuiKind::DropDown)) {
        // FLTK reads the text as a menu path: a slash opens a submenu, and a text already in the
        // list replaces that entry.
        choice->add(text, 0, nullptr, nullptr, 0);
    }
}

void Sys_GuiSetChoice(int id, int index) {
    // size() counts the closing empty entry too: three choices give 4, so 0 to 2 are accepted. An
    // empty list gives 0 and accepts nothing.
    if (auto* choice = Widget<Fl_Choice>(id, Sys_GuiKind::DropDown))
        if (index >= 0 && index < choice->size() - 1)
            choice->value(index);
}

int Sys_GuiGetChoice(int id) {
    auto* choice = Widget<Fl_Choice>(id, Sys_GuiKind::DropDown);
    return choice ? choice->value() : -1;
}

int Sys_GuiChoiceCount(int id) {
    auto* choice = Widget<Fl_Choice>(id, Sys_GuiKind::DropDown);
    return choice && choice->size() > 0 ? choice->size() - 1 : 0;
}

// Leaves the position as it is, even if it now lies outside the range.
void Sys_GuiTrackSetRange(int id, int minimum, int maximum) {
    if (auto* slider = Widget<Fl_Hor_Slider>(id, Sys_GuiKind::TrackBar))
        slider->bounds(minimum, maximum);
}

void Sys_GuiTrackSetPosition(int id, int position) {
    if (auto* slider = Widget<Fl_Hor_Slider>(id, Sys_GuiKind::TrackBar))
        slider->value(position);
}

int Sys_GuiTrackGetPosition(int id) {
    auto* slider = Widget<Fl_Hor_Slider>(id, Sys_GuiKind::TrackBar);
    return slider ? static_cast<int>(slider->value()) : 0;
}

void Sys_GuiTableAddColumn(int id, const char* header, int width) {
    if (auto* table = Widget<TextTable>(id, Sys_GuiKind::Table))
        table->AddColumn(header, width);
}

std::string Sys_GuiTableHeader(int id, int column) {
    auto* table = Widget<TextTable>(id, Sys_GuiKind::Table);
    return table ? table->Header(column) : std::string();
}

void Sys_GuiTableClear(int id) {
    if (auto* table = Widget<TextTable>(id, Sys_GuiKind::Table))
        table->Clear();
}

int Sys_GuiTableAddRow(int id) {
    auto* table = Widget<TextTable>(id, Sys_GuiKind::Table);
    return table ? table->AddRow() : -1;
}

void Sys_GuiTableSetCell(int id, int row, int column, const char* text) {
    if (auto* table = Widget<TextTable>(id, Sys_GuiKind::Table))
        table->SetCell(row, column, text);
}

std::string Sys_GuiTableGetCell(int id, int row, int column) {
    auto* table = Widget<TextTable>(id, Sys_GuiKind::Table);
    return table ? table->Cell(row, column) : std::string();
}

int Sys_GuiTableRows(int id) {
    auto* table = Widget<TextTable>(id, Sys_GuiKind::Table);
    return table ? table->rows() : 0;
}

int Sys_GuiTableSelectedRow(int id) {
    auto* table = Widget<TextTable>(id, Sys_GuiKind::Table);
    return table ? table->SelectedRow() : -1;
}

// Raises no RowSelected event; a row of -1 clears the selection.
void Sys_GuiTableSelectRow(int id, int row) {
    if (auto* table = Widget<TextTable>(id, Sys_GuiKind::Table))
        table->SelectOnly(row);
}

void Sys_GuiShow(bool visible) {
    if (!g_gui)
        return;
    if (visible) {
        g_gui->window->show();
        g_gui->window->take_focus();
    } else {
        g_gui->window->hide();
    }
}

// shown() stays true for a minimized window; visible() is what turns false there.
bool Sys_GuiVisible() { return g_gui && g_gui->window->shown() && g_gui->window->visible(); }

// Handles the events that are waiting and returns without blocking, so the program's own loop has
// to keep calling it. Procedures run inside this call.
void Sys_GuiPump() {
    if (g_gui)
        Fl::check();
}

// Counts from 0, while forms count from 1: tab 0 is form 1.
int Sys_GuiCurrentTab() {
    if (!g_gui)
        return -1;
    Fl_Widget* shown = g_gui->tabs->value();
    for (size_t i = 0; i < g_gui->pages.size(); ++i)
        if (g_gui->pages[i] == shown)
            return static_cast<int>(i);
    return -1;
}

std::string Sys_GuiTabCaption(int page) {
    if (!g_gui || page < 0 || page >= static_cast<int>(g_gui->pages.size()))
        return {};
    return g_gui->pages[page]->label() ? g_gui->pages[page]->label() : "";
}

void Sys_GuiMessage(const char* title, const char* text) {
    // A dialog waits for somebody to press its button, so with nobody there the text goes to
    // standard error instead.
    if (!g_gui || Unattended()) {
        std::fprintf(stderr, "%s: %s\n", title, text);
        return;
    }
    fl_message_title(title);
    // The text goes in as an argument, so a percent sign in it is printed and not taken as a
    // format.
    fl_message("%s", text);
}

bool Sys_GuiFileDialog(bool save, const char* title, const char* start, std::string& chosen) {
    if (!g_gui)
        return false;
    // Asked before Unattended, so tests can answer with nobody at the screen. An answer serves one
    // dialog only, and an empty one counts as cancelled.
    if (g_gui->dialogAnswerSet) {
        g_gui->dialogAnswerSet = false;
        chosen = g_gui->dialogAnswer;
        return !chosen.empty();
    }
    if (Unattended())
        return false;
    // The last argument asks for an absolute path. Null means cancelled, and chosen then keeps its
    // old value.
    const char* path = fl_file_chooser(title, "Program (*.txt)", start, 0);
    (void)save;
    if (!path)
        return false;
    chosen = path;
    return true;
}

// ---- for tests ------------------------------------------------------------------------------------

void Sys_GuiTypeForTesting(int id, const char* text) { Sys_GuiSetText(id, text); }

void Sys_GuiClickForTesting(int id) {
    const Control* control = Find(id);
    if (!control)
        return;
    // FLTK flips a check box before its callback; doing the same here lets the procedure read the
    // new state.
    if (control->kind == Sys_GuiKind::CheckBox) {
        auto* check = static_cast<Fl_Check_Button*>(control->widget);
        check->value(!check->value());
    }
    control->widget->do_callback();
}

void Sys_GuiChooseForTesting(int id, int index) {
    if (auto* choice = Widget<Fl_Choice>(id, Sys_GuiKind::DropDown)) {
        choice->value(index);
        choice->do_callback();
    }
}

void Sys_GuiSelectRowForTesting(int id, int row) {
    if (auto* table = Widget<TextTable>(id, Sys_GuiKind::Table)) {
        table->SelectOnly(row);
        // This form of do_callback also sets the cell context, without which OnControl would
        // ignore the call.
        table->do_callback(Fl_Table::CONTEXT_CELL, row, 0);
    }
}

int Sys_GuiLabelWidthForTesting(int id) {
    const Control* control = Find(id);
    if (!control || !control->widget->label())
        return 0;
    // fl_width measures in the current font, so the label's own has to be set first.
    fl_font(control->widget->labelfont(), control->widget->labelsize());
    return static_cast<int>(fl_width(control->widget->label()));
}

void Sys_GuiMenuForTesting(int id) { Dispatch(0, Sys_GuiEventKind::Menu, id); }

// Goes straight to form 0, past OnWindow and its test for Escape.
void Sys_GuiCloseForTesting() { Dispatch(0, Sys_GuiEventKind::Close, 0); }

// Waits for the next Sys_GuiFileDialog, which uses it up. Null is stored as empty and so plays a
// cancelled dialog.
void Sys_GuiSetDialogAnswerForTesting(const char* path) {
    if (!g_gui)
        return;
    g_gui->dialogAnswer = path ? path : "";
    g_gui->dialogAnswerSet = true;
}
