// The player-action map: a grid of actions by input slots (keyboard, joystick,
// pad...). Each cell holds the code bound to the action on that slot and a
// reader that the owner registers; asking for an action asks the enabled
// slots in order and answers with the first positive value.
#pragma once

struct ZAV_PlayerInputStateData;
using ZAV_PlayerInputReader = void (*)(ZAV_PlayerInputStateData*);

// One cell. A reader reads m_index and writes m_state (0 when the bound input
// is idle, above 0 when it asks for the action); a stick reader also writes
// m_x, m_y (-1..1) and m_angle (degrees). Readers must not change the grid.
struct ZAV_PlayerInputStateData {
    char* m_name;
    float m_x;
    float m_y;
    float m_angle;
    float m_state;
    int m_index;  // bound input code; 0 unbound
    ZAV_PlayerInputReader m_function;
};

struct ZAV_PlayerInputData {
    ZAV_PlayerInputStateData* m_data;  // one cell per slot
};

// Every index is checked: an action or slot out of range makes setters do
// nothing and getters answer 0, false or null.
class ZAV_PlayerInput {
public:
    ZAV_PlayerInput(int actions, int slots);
    ~ZAV_PlayerInput();
    ZAV_PlayerInput(const ZAV_PlayerInput&) = delete;
    ZAV_PlayerInput& operator=(const ZAV_PlayerInput&) = delete;

    void Assign(int action, int slot, ZAV_PlayerInputReader reader);
    void SetIndex(int action, int slot, int code);
    int GetIndex(int action, int slot);
    // An empty name leaves the cell's name as it was.
    void SetStateName(int action, int slot, const char* name);
    char* GetStateName(int action, int slot);
    void SetStateEnabled(int slot, bool on);
    bool GetStateEnabled(int slot);
    // The first positive reading of the enabled slots in order; 0 when none.
    float GetState(int action);
    // The same; angle, x and y end up holding the last cell read.
    float GetState(int action, float& angle, float& x, float& y);

    int m_input_max;        // actions
    int m_input_state_max;  // slots
    bool* m_enabled;
    ZAV_PlayerInputData* m_input;

private:
    ZAV_PlayerInputStateData* Cell(int action, int slot);
    float Read(int action, float* angle, float* x, float* y);
};
