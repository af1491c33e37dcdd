/*
 * Keeps a grid of actions by slots, where each cell ties a reader function to an input code and a
 * display name. The setters fill cells through one bounds check, and both GetState forms go
 * through Read, which calls an action's readers slot by slot until one reports a positive state. A
 * slot can be switched off for all actions at once. If memory runs out or a size is below 1, the
 * grid has no cells and setters and queries fall through to their defaults.
 */
#include <cstring>
#include <new>

#include "core/zav_playerinput.h"

ZAV_PlayerInput::ZAV_PlayerInput(int actions, int slots)
    : m_input_max(0), m_input_state_max(0), m_enabled(nullptr), m_input(nullptr) {
    if (actions < 1 || slots < 1)
        return;
    m_input = new (std::nothrow) ZAV_PlayerInputData[actions]();
    m_enabled = new (std::nothrow) bool[slots];
    if (!m_input || !m_enabled) {
        delete[] m_input;
        delete[] m_enabled;
        m_input = nullptr;
        m_enabled = nullptr;
        return;
    }
    // new bool[] leaves its elements unset, so each slot is switched on here.
    for (int s = 0; s < slots; ++s)
        m_enabled[s] = true;
    bool complete = true;
    for (int a = 0; a < actions; ++a) {
        // Value-initialised: no name, no reader, unbound, idle, no stick reading.
        m_input[a].m_data = new (std::nothrow) ZAV_PlayerInputStateData[slots]();
        complete = complete && m_input[a].m_data != nullptr;
    }
    // A grid that is not whole stays empty, so no query reaches a missing row.
    if (!complete) {
        // The loop above tried every row even after a failure, so each m_data is a row or null,
        // and delete[] accepts both.
        for (int a = 0; a < actions; ++a)
            delete[] m_input[a].m_data;
        delete[] m_input;
        delete[] m_enabled;
        m_input = nullptr;
        m_enabled = nullptr;
        return;
    }
    // The sizes are set last: while they are 0, Cell refuses every index and the destructor's loop
    // touches no row.
    m_input_max = actions;
    m_input_state_max = slots;
}

// Names are copies owned by the cells, so they go before their row, and the rows before the array
// that points to them.
ZAV_PlayerInput::~ZAV_PlayerInput() {
    for (int a = 0; a < m_input_max; ++a) {
        for (int s = 0; s < m_input_state_max; ++s)
            delete[] m_input[a].m_data[s].m_name;
        delete[] m_input[a].m_data;
    }
    delete[] m_input;
    delete[] m_enabled;
    m_input_max = 0;
    m_input_state_max = 0;
}

ZAV_PlayerInputStateData* ZAV_PlayerInput::Cell(int action, int slot) {
    if (action < 0 || action >= m_input_max || slot < 0 || slot >= m_input_state_max)
        return nullptr;
    return &m_input[action].m_data[slot];
}

void ZAV_PlayerInput::Assign(int action, int slot, ZAV_PlayerInputReader reader) {
    if (ZAV_PlayerInputStateData* cell = Cell(action, slot))
        cell->m_function = reader;
}

void ZAV_PlayerInput::SetIndex(int action, int slot, int code) {
    if (ZAV_PlayerInputStateData* cell = Cell(action, slot))
        cell->m_index = code;
}

// 0 stands both for a cell outside the grid and for one with no code set.
int ZAV_PlayerInput::GetIndex(int action, int slot) {
    ZAV_PlayerInputStateData* cell = Cell(action, slot);
    return cell ? cell->m_index : 0;
}

// A null or empty name is ignored, so a name once set can be replaced but not cleared.
void ZAV_PlayerInput::SetStateName(int action, int slot, const char* name) {
    ZAV_PlayerInputStateData* cell = Cell(action, slot);
    if (!cell || !name || !*name)
        return;
    const size_t length = strlen(name);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy)
        return;
    memcpy(copy, name, length + 1);
    // The old name is freed only after the copy is complete. A failed allocation thus keeps it,
    // and a caller may pass the very pointer GetStateName returned.
    delete[] cell->m_name;
    cell->m_name = copy;
}

// The text still belongs to the cell: the next SetStateName on it, or the destructor, ends the
// pointer's life.
char* ZAV_PlayerInput::GetStateName(int action, int slot) {
    ZAV_PlayerInputStateData* cell = Cell(action, slot);
    return cell ? cell->m_name : nullptr;
}

void ZAV_PlayerInput::SetStateEnabled(int slot, bool on) {
    if (slot >= 0 && slot < m_input_state_max)
        m_enabled[slot] = on;
}

bool ZAV_PlayerInput::GetStateEnabled(int slot) { return slot >= 0 && slot < m_input_state_max && m_enabled[slot]; }

// angle decides for all three outputs: when it is given, x and y must be given too.
float ZAV_PlayerInput::Read(int action, float* angle, float* x, float* y) {
    if (action < 0 || action >= m_input_max)
        return 0;
    for (int slot = 0; slot < m_input_state_max; ++slot) {
        ZAV_PlayerInputStateData& cell = m_input[action].m_data[slot];
        if (!cell.m_function || !m_enabled[slot])
            continue;
        // The reader gets the whole cell: it can look up m_index there and leaves its result in
        // m_state, m_angle, m_x and m_y.
        cell.m_function(&cell);
        // Copied before the state is tested, so with all slots idle the caller gets the last slot
        // read. If slot 0 reads 0 and slot 1 reads 1, slot 1's values are returned and slot 2 is
        // not called.
        if (angle) {
            *angle = cell.m_angle;
            *x = cell.m_x;
            *y = cell.m_y;
        }
        // Later slots are not read once one asks for the action.
        if (cell.m_state > 0)
            return cell.m_state;
    }
    return 0;
}

float ZAV_PlayerInput::GetState(int action) { return Read(action, nullptr, nullptr, nullptr); }

float ZAV_PlayerInput::GetState(int action, float& angle, float& x, float& y) { return Read(action, &angle, &x, &y); }
