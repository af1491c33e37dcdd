// The free-flight tutorial: the steps the frame advances on flight values,
// and the text of each step with the player's own bindings in it.
#include <cstdio>

#include "flight/flight.h"
#include "flight/vehicles.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "missions/hud_state.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/input.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"

int tutorialtext = 0;
int remtutorialtext = -1;
float remmouseangle = 0;
char txtv[HINT_TEXT_SIZE] = "";
float timeremaining = 0;
float nexttutorialdelay = 0;

void TutorialDataZero() { remmouseangle = timeremaining = nexttutorialdelay = 0; }

namespace {

// Running totals of timeremaining at which the timed steps end.
struct TimedStep {
    int step;
    float until;
};
const TimedStep kTimedSteps[] = {{6, 500}, {9, 1000}, {10, 1500}, {11, 2000}};

bool RunsOut(TutorialProgress& progress, float rt, float until) {
    progress.timeRemaining += rt;
    return progress.timeRemaining > until;
}

void TimedCheck(TutorialProgress& progress, float rt, int step) {
    for (const TimedStep& timed : kTimedSteps)
        if (timed.step == step && progress.step == step && RunsOut(progress, rt, timed.until))
            progress.step = step + 1;
}

// The name of an action's binding on the active device; empty when unbound.
const char* Key(int action) {
    const char* name = PlayerInputGetInputName(action);
    return name ? name : "";
}

const char* T(int row) { return text[row].tutorial; }

}  // namespace

TutorialProgress AdvanceTutorial(TutorialProgress progress, const TutorialFlight& flight) {
    int& step = progress.step;
    if (step == 4 && flight.rotorSpool >= ROT_ACCELERATE_MAX)
        step = 5;
    if (step == 5 && flight.height > 10)
        step = 6;
    TimedCheck(progress, flight.rt, 6);
    if (step == 8 && flight.speed > 10)
        step = 9;
    TimedCheck(progress, flight.rt, 9);
    TimedCheck(progress, flight.rt, 10);
    TimedCheck(progress, flight.rt, 11);
    if (step == 12 && flight.speed < 1 && flight.height < 5)
        step = 13;
    // The frame holds dialog.time at 0 once it ran out, so the closing text
    // ends the tutorial only after it was shown in full.
    if (step == 15 && flight.dialogTime == 0)
        progress.finished = true;
    return progress;
}

void ComposeTutorialText(int step, char* out, size_t size) {
    if (!out || size == 0)
        return;
    out[0] = 0;
    switch (step) {
    case 0: snprintf(out, size, "%s", T(0)); break;
    case 1:
        snprintf(out, size, "%s[%s %s %s %s] %s", T(1), Key(KEY_COLLECTIVE_RAISE), Key(KEY_COLLECTIVE_LOWER),
                 Key(KEY_LEFT_PEDAL), Key(KEY_RIGHT_PEDAL), T(2));
        break;
    case 2: snprintf(out, size, "%s[%s].", T(3), Key(KEY_ACTION)); break;
    case 3: snprintf(out, size, "%s[%s] %s", T(4), Key(KEY_ENGINES_ONOFF), T(5)); break;
    case 4: snprintf(out, size, "%s", T(6)); break;
    case 5: snprintf(out, size, "%s[%s].", T(7), Key(KEY_COLLECTIVE_RAISE)); break;
    case 6: snprintf(out, size, "%s", T(8)); break;
    case 7:
        snprintf(out, size, "%s[%s]. %s[%s %s] %s", T(9), Key(KEY_AUTO_HOVER), T(1), Key(KEY_LEFT_PEDAL),
                 Key(KEY_RIGHT_PEDAL), T(20));
        break;
    case 8:
        snprintf(out, size, "%s[%s %s %s %s].", T(10), Key(KEY_CYCLIC_FORWARD), Key(KEY_CYCLIC_BACKWARD),
                 Key(KEY_CYCLIC_LEFT), Key(KEY_CYCLIC_RIGHT));
        break;
    case 9:
        snprintf(out, size, "%s[%s] %s[%s] %s", T(11), Key(KEY_COLLECTIVE_RAISE), T(12), Key(KEY_COLLECTIVE_LOWER),
                 T(13));
        break;
    case 10: snprintf(out, size, "%s", T(14)); break;
    case 11: snprintf(out, size, "%s", T(15)); break;
    case 12: snprintf(out, size, "%s", T(16)); break;
    case 13: snprintf(out, size, "%s[%s].", T(17), Key(KEY_ENGINES_ONOFF)); break;
    case 14: snprintf(out, size, "%s[%s].", T(18), Key(KEY_ACTION)); break;
    case 15: snprintf(out, size, "%s", T(19)); break;
    case 16: snprintf(out, size, "%s[%s] %s", T(4), Key(KEY_MISSION_RESET), T(21)); break;
    default: break;
    }
}

namespace {

// The hull's velocity in its own axes, sideways plus forwards.
float HullSpeed() {
    if (!g_helicopter.m_physic || !g_helicopter.m_physic->m_body)
        return 0;
    btRigidBody* body = g_helicopter.m_physic->m_body;
    const dVector local = ZAV_PhysicBodyGetMatrix(body).UnrotateVector(ZAV_PhysicBodyGetLinearVelocity(body));
    return local.m_x + local.m_z;
}

TutorialFlight CurrentFlight() {
    TutorialFlight flight;
    flight.rotorSpool = g_heli_add_rot_accelerate;
    flight.height = vehicle[0].y - vehicle[0].gtl;
    flight.speed = HullSpeed();
    flight.rt = g_rt;
    flight.dialogTime = dialog.time;
    return flight;
}

// A step's text is composed once when the step begins and shows about ten
// frames later, for as long as the dialog time lasts.
void ShowTutorialText() {
    if (remtutorialtext < tutorialtext) {
        dialog.time = 300;
        nexttutorialdelay = 10;
        ComposeTutorialText(tutorialtext, txtv, sizeof txtv);
        remtutorialtext = tutorialtext;
    }
    CountDown(nexttutorialdelay);
    if (nexttutorialdelay == 0)
        PostDialogLabel(txtv, dialog.time);
}

}  // namespace

void UpdateFreeFlightTutorial() {
    if (!czyfreefly || stats.tutorialdone || !g_helicopter.m_joint)
        return;
    TutorialProgress progress;
    progress.step = tutorialtext;
    progress.timeRemaining = timeremaining;
    progress = AdvanceTutorial(progress, CurrentFlight());
    tutorialtext = progress.step;
    timeremaining = progress.timeRemaining;
    if (progress.finished)
        stats.tutorialdone = 1;
    ShowTutorialText();
}
