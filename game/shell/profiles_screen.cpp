// The profile screen: the ten profile slots as bars drawn into the menu
// framebuffer and shown on a panel standing in 3D before the menu background,
// as the main menu shows its pages. A free slot takes a typed name, a profile
// is chosen with a click or Enter, and a profile's delete icon asks before it
// deletes.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/airplane_definition.h"
#include "flight/vehicles.h"
#include "hud/hud.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "sys_window.h"

float m_pp_noise = 0;

namespace {

// ---- rows, texts and textures --------------------------------------------------------

// Twenty rows a twentieth of the screen apart, of which rows 2 to 11 are the
// ten slots (slot = row - 2) and row 13 the quit row; the others are neither
// drawn nor pointed at.
const int kRows = 20;
const bool kRowShown[kRows] = {false, false, true, true, true, true, true,  true,  true,  true,
                               true,  true,  false, true, false, false, false, false, false, false};
const int kFirstSlotRow = 2;
const int kQuitRow = 13;
const int kQuitItem = MAX_PROFILES;
const int kNameLength = 10;  // typed characters a new profile keeps

// Rows of the menu column of the language table.
enum MenuText {
    kTextQuit = 4,
    kTextHintProfile = 39,
    kTextHintFreeSlot = 41,
    kTextHintDelete = 42,
    kTextHintConfirm = 43,
    kTextHintName = 44,
    kTextFreeSlot = 53,
};

// Slots of gTexture.
enum Texture {
    kTexCursor = 2,
    kTexBusy = 4,
    kTexBar = 6,
    kTexIcons = 7,  // the delete icon is its third quarter
    kTexConfirm = 9,  // cancel on the left half, confirm on the right
};

int TextureSlot(Texture slot) { return static_cast<int>(gTexture[slot]); }

bool IsSlotRow(int row) { return row >= kFirstSlotRow && row < kQuitRow && kRowShown[row]; }
int SlotOfRow(int row) { return row - kFirstSlotRow; }
bool SlotIsFree(int slot) { return strncmp(profile[slot].name, PROFILE_EMPTY_NAME, PROFILE_NAME_SIZE) == 0; }

// ---- where the tilted panel shows the rows, in window pixels (y down) ------------------

// The columns across a row: the name bar, then the delete icon (the cancel
// button while a deletion waits), then the confirm button and beyond.
enum class Column { Name, Icon, Beyond };

struct Corner {
    float x, y;
};

// Measured at 1280 x 720 and scaled to the screen. The whole-pixel figures are
// integer quotients of the scaled size; the right edge's 26.5-pixel row step is not.
struct Layout {
    int left, right;  // rows are pointed at only strictly between these
    int nameEnd;      // the name column reaches up to here
    int iconEnd;      // the icon column up to here
    int clickEnd;     // a click at or beyond this chooses nothing
    Corner quad[kRows][4];
};

int Scaled(int size, int pixels, int reference) { return size * pixels / reference; }

Layout BuildLayout(int width, int height) {
    Layout layout;
    layout.left = Scaled(width, 66, 1280);
    layout.right = Scaled(width, 894, 1280);
    layout.nameEnd = Scaled(width, 774, 1280);
    layout.iconEnd = Scaled(width, 836, 1280);
    layout.clickEnd = Scaled(width, 974, 1280);
    const int leftStep = Scaled(height, 38, 720);
    const float rightStep = 26.5f / 720 * static_cast<float>(height);
    for (int row = 0; row < kRows; ++row) {
        const float left = static_cast<float>(layout.left), right = static_cast<float>(layout.right);
        const int leftRise = row * leftStep;
        const float rightRise = static_cast<float>(row) * rightStep;
        layout.quad[row][0] = {left, static_cast<float>(Scaled(height, 54, 720) + leftRise)};
        layout.quad[row][1] = {right, static_cast<float>(Scaled(height, 151, 720)) + rightRise};
        layout.quad[row][2] = {right, static_cast<float>(Scaled(height, 177, 720)) + rightRise};
        layout.quad[row][3] = {left, static_cast<float>(Scaled(height, 93, 720) + leftRise)};
    }
    return layout;
}

Column ColumnAt(const Layout& layout, int x) {
    if (x <= layout.nameEnd)
        return Column::Name;
    return x <= layout.iconEnd ? Column::Icon : Column::Beyond;
}

bool InPointingRange(const Layout& layout, int x) { return x > layout.left && x < layout.right; }

// The last row whose quadrilateral holds the point; row 0, which is never
// shown, when none does or the point lies outside the rows' range.
int RowAt(const Layout& layout, int x, int y) {
    if (!InPointingRange(layout, x))
        return 0;
    int found = 0;
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    for (int row = 0; row < kRows; ++row) {
        const Corner* q = layout.quad[row];
        if (MousePointCollisionQuad2d(px, py, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y))
            found = row;
    }
    return found;
}

// The item of a shown row: slots 0-9 are items 0-9, the quit row item 10.
int ItemOfRow(int row) {
    int shownRows = 0;
    for (int i = 0; i <= row; ++i)
        shownRows += kRowShown[i] ? 1 : 0;
    return shownRows - 1;
}

// ---- the screen's state ------------------------------------------------------------

struct Screen {
    Layout layout;
    int mouseX = 0, mouseY = 0;
    int hoveredRow = 0;
    int hoveredItem = -1;  // -1 for none
    int previousItem = -1;
    int activeRow = 0;  // the row in name entry or waiting for a delete confirmation
    bool naming = false;
    bool confirming = false;
    char typed[kNameLength + 1] = {};
    float blink = 0;  // the caret shows while its sine is positive
    bool leftHeld = false;
    bool clicked = false;  // the left button went down this frame
    Column clickColumn = Column::Name;
    bool enterPressed = false;
    bool escPressed = false;
    bool rightPressed = false;
    // The slot the right button looked at (-1 for none) and its progress: a
    // copy of its own, as nothing only looked at may become the active
    // profile's progress, and a look changes neither the map nor the pictures.
    int previewSlot = -1;
    saved_progress preview{};

    bool browsing() const { return !naming && !confirming; }
};

// The right button's latch, kept from one call of the screen to the next.
bool rightHeld = false;

enum class Outcome { Stay, Chosen, Quit };

// ---- drawing helpers (y up, as GL has it) ----------------------------------------------

float Width() { return static_cast<float>(scwidth); }
float Height() { return static_cast<float>(scheight); }

// Quads go from top to bottom so that they wind clockwise: the screens cull
// front faces.
void DrawUpright(int texture, float s1, float s2, float x1, float x2, float top, float bottom) {
    DrawBQuad(texture, s1, s2, 0, 1, x1, x2, top, bottom);
}

void DrawRowPart(int texture, float s1, float s2, float x1, float x2, int row, bool enlarged) {
    const MenuBarSpan bar = MenuRowBarSpan(row, enlarged);
    DrawUpright(texture, s1, s2, x1 * Width(), x2 * Width(), bar.top * Height(), bar.bottom * Height());
}

void DrawBar(int row, bool enlarged) { DrawRowPart(TextureSlot(kTexBar), 0, 1, 0.085f, 0.7f, row, enlarged); }
void DrawDeleteIcon(int row) { DrawRowPart(TextureSlot(kTexIcons), 0.5f, 0.75f, 0.7f, 0.775f, row, false); }
void DrawCancelButton(int row) { DrawRowPart(TextureSlot(kTexConfirm), 0, 0.5f, 0.7f, 0.775f, row, false); }
void DrawConfirmButton(int row) { DrawRowPart(TextureSlot(kTexConfirm), 0.5f, 1, 0.775f, 0.85f, row, false); }

// A picture with its top-left corner at the mouse, a fortieth of the width each way.
void DrawAtMouse(const Screen& s, Texture texture) {
    const float size = 0.025f * Width();
    const float x = static_cast<float>(s.mouseX), top = Height() - static_cast<float>(s.mouseY);
    glColor4f(1, 1, 1, 1);
    DrawUpright(TextureSlot(texture), 0, 1, x, x + size, top, top - size);
}

void Print(float x, float y, const char* line, float size) {
    glPrint2d(static_cast<int>(x), static_cast<int>(y), line, 0, size);
}

// ---- each frame ----------------------------------------------------------------------

// A key acts once per press: its latch stays set while it is held. A tap
// within one pump counts as held for that frame.
bool Pressed(int key, bool& latch) {
    const bool down = ZAV_GetKeyboardState(key);
    const bool pressed = down && !latch;
    latch = down;
    return pressed;
}

bool ButtonPressed(int slot, bool& latch) {
    const bool down = ZAV_GetMouseButton(slot);
    const bool pressed = down && !latch;
    latch = down;
    return pressed;
}

void ReadInput(Screen& s) {
    ZAV_GetMouseState(s.mouseX, s.mouseY);
    s.enterPressed = Pressed(ZAVK_ENTER, but_ent);
    s.escPressed = Pressed(ZAVK_ESCAPE, but_esc);
    s.clicked = ButtonPressed(ZAV_MOUSE1, s.leftHeld);
    if (s.clicked)
        s.clickColumn = ColumnAt(s.layout, s.mouseX);
    s.rightPressed = ButtonPressed(ZAV_MOUSE3, rightHeld);
}

void DrawRows() {
    glColor4f(1, 1, 1, 0.75f);
    for (int row = 0; row < kRows; ++row) {
        if (!kRowShown[row])
            continue;
        DrawBar(row, false);
        if (IsSlotRow(row) && !SlotIsFree(SlotOfRow(row)))
            DrawDeleteIcon(row);
    }
}

void DrawHover(const Screen& s) {
    if (!kRowShown[s.hoveredRow] || !s.browsing())
        return;
    const Column column = ColumnAt(s.layout, s.mouseX);
    if (column == Column::Name) {
        glColor4f(0, 1, 0, 1);
        DrawBar(s.hoveredRow, true);
    } else if (column == Column::Icon && IsSlotRow(s.hoveredRow) && !SlotIsFree(SlotOfRow(s.hoveredRow))) {
        glColor4f(1, 0, 0, 1);
        DrawDeleteIcon(s.hoveredRow);
    }
}

void DrawActiveRow(const Screen& s) {
    if (s.browsing())
        return;
    glColor4f(1, 1, 0, 1);
    DrawBar(s.activeRow, true);
}

void DrawNames(const Screen& s) {
    UseFont(font_menu, 0);
    glColor4f(1, 1, 1, 1);
    const float x = 0.1f * Width();
    for (int slot = 0; slot < MAX_PROFILES; ++slot) {
        const float y = (0.75f - 0.05f * static_cast<float>(slot)) * Height();
        if (s.naming && SlotOfRow(s.activeRow) == slot) {
            char line[kNameLength + 2];
            snprintf(line, sizeof(line), std::sin(s.blink) > 0 ? "%s_" : "%s", s.typed);
            Print(x, y, line, menufontsize);
        } else {
            char name[PROFILE_NAME_SIZE + 1] = {};
            memcpy(name, profile[slot].name, PROFILE_NAME_SIZE);
            Print(x, y, SlotIsFree(slot) ? text[kTextFreeSlot].menu : name, menufontsize);
        }
    }
    Print(x, 0.2f * Height(), text[kTextQuit].menu, menufontsize);
}

// The two buttons of a waiting deletion, the one under the pointer lit.
void DrawConfirmation(const Screen& s) {
    if (!s.confirming)
        return;
    glColor4f(1, 1, 1, 1);
    DrawCancelButton(s.activeRow);
    DrawConfirmButton(s.activeRow);
    if (s.hoveredRow == s.activeRow && s.mouseX > s.layout.nameEnd && s.mouseX < s.layout.right) {
        glColor4f(0, 1, 0, 1);
        if (ColumnAt(s.layout, s.mouseX) == Column::Icon)
            DrawCancelButton(s.activeRow);
        else
            DrawConfirmButton(s.activeRow);
    }
}

// The Esc or click that answers a waiting deletion.
void UpdateConfirmation(Screen& s) {
    if (!s.confirming)
        return;
    if (s.escPressed) {
        s.confirming = false;
        return;
    }
    if (!s.clicked)
        return;
    // The click answers the question only: it must not choose a row as well.
    s.clicked = false;
    if (s.clickColumn == Column::Icon) {
        s.confirming = false;
    } else if (s.clickColumn == Column::Beyond) {
        const int slot = SlotOfRow(s.activeRow);
        DeleteProfile(slot);
        CheckProfileName(slot);
        if (s.previewSlot == slot)
            s.previewSlot = -1;
        s.confirming = false;
    }
}

// The item under the mouse. Only what is drawn holds one: a free slot's icon
// column shows no icon, and past the icons the rows show nothing (the
// confirm button there answers a waiting deletion, not a choice).
int HoveredItem(const Screen& s) {
    if (!InPointingRange(s.layout, s.mouseX) || !kRowShown[s.hoveredRow])
        return -1;
    const Column column = ColumnAt(s.layout, s.mouseX);
    if (column == Column::Beyond)
        return -1;
    if (IsSlotRow(s.hoveredRow) && SlotIsFree(SlotOfRow(s.hoveredRow)) && column == Column::Icon)
        return -1;
    return ItemOfRow(s.hoveredRow);
}

void UpdateHoveredItem(Screen& s) {
    s.hoveredItem = HoveredItem(s);
    if (s.hoveredItem == s.previousItem)
        return;
    if (s.hoveredItem >= 0 && s.browsing())
        ZAV_PlaySound(sfx[SFX_MENUOPTION]);
    s.previousItem = s.hoveredItem;
}

void StartNameEntry(Screen& s) {
    s.typed[0] = '\0';
    s.blink = 0;
    s.naming = true;
}

// Enter or a click on the hovered item while browsing.
Outcome TakeChoice(Screen& s) {
    const bool chosen = s.enterPressed || (s.clicked && s.mouseX < s.layout.clickEnd);
    if (!chosen || !s.browsing() || s.hoveredItem < 0)
        return Outcome::Stay;
    ZAV_PlaySound(sfx[SFX_MENUHIT]);
    if (s.hoveredItem == kQuitItem)
        return Outcome::Quit;
    s.activeRow = s.hoveredRow;
    const int slot = s.hoveredItem;
    if (ColumnAt(s.layout, s.mouseX) == Column::Icon) {
        // Only a profile's icon column holds an item.
        s.confirming = true;
        return Outcome::Stay;
    }
    // A free slot becomes the active profile only once its name is entered:
    // until then whatever saves the active profile saves the one in force.
    if (SlotIsFree(slot)) {
        StartNameEntry(s);
        return Outcome::Stay;
    }
    activeprofile = slot;
    return Outcome::Chosen;
}

void Present() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    MenuSet2D();
    MenuDrawBackground(true);
    MenuDrawPanel();
    MenuSet2D();
}

const char* HintText(const Screen& s) {
    if (s.naming)
        return text[kTextHintName].menu;
    if (s.confirming)
        return text[kTextHintConfirm].menu;
    if (s.hoveredItem < 0 || s.mouseX <= s.layout.left || s.mouseX >= s.layout.iconEnd)
        return nullptr;
    if (s.hoveredItem == kQuitItem)
        return text[kTextQuit].menu;
    if (ColumnAt(s.layout, s.mouseX) == Column::Icon)
        return text[kTextHintDelete].menu;
    return SlotIsFree(s.hoveredItem) ? text[kTextHintFreeSlot].menu : text[kTextHintProfile].menu;
}

// The right button on a profile: a look at its statistics.
void TakePreview(Screen& s) {
    const int slot = s.hoveredItem;
    if (slot < 0 || slot >= MAX_PROFILES || SlotIsFree(slot))
        return;
    s.preview = CurrentProgress();
    s.previewSlot = ReadStatsFile(slot, s.preview) ? slot : -1;
}

bool PreviewShown(const Screen& s) {
    return s.browsing() && s.previewSlot >= 0 && s.previewSlot == s.hoveredItem && !SlotIsFree(s.previewSlot);
}

// The looked-at profile's statistics, in the words of the hangar's board, in
// place of the hint while the mouse stays on that profile.
void DrawPreview(const Screen& s) {
    char lines[STATS_BOARD_LINES][200];
    StatsBoardLines(s.preview.stats, lines);
    glColor4f(1, 1, 1, 1);
    for (int i = 0; i < STATS_BOARD_LINES; ++i)
        Print(0.1f * Width(), (0.97f - 0.03f * static_cast<float>(i)) * Height(), lines[i], 0.5f);
}

void DrawHint(const Screen& s) {
    if (PreviewShown(s)) {
        DrawPreview(s);
        return;
    }
    const char* hint = HintText(s);
    if (!hint)
        return;
    glColor4f(1, 1, 1, 1);
    Print(0.1f * Width(), 0.85f * Height(), hint, menufontsize);
}

// Writes the typed name as slot's new profile, which becomes the active one:
// the current key bindings and fresh statistics. Files a player's data may
// still be in are kept aside first; when that fails the slot stays free.
void CreateProfile(int slot, const char* name) {
    if (!KeepLeftoverProfileFiles(slot))
        return;
    activeprofile = slot;
    memset(profile[activeprofile].name, 0, PROFILE_NAME_SIZE);
    strncpy(profile[activeprofile].name, name, PROFILE_NAME_SIZE - 1);
    SaveProfiles(activeprofile);
    SaveProfileKeybinds(activeprofile);
    stats = statistics{};
    stats.maxlevel = 1;
    stats.maxmission = 1;
    numheli = 0;
    level = 1;
    SaveStats(activeprofile);
}

// One typed character of name entry: Esc leaves it, Enter commits a name that
// is not empty, Backspace takes the last character, and a supported
// character joins a name that still has room.
void TakeTypedCharacter(Screen& s, unsigned char character) {
    const size_t length = strlen(s.typed);
    if (character == ZAVK_ESCAPE) {
        s.naming = false;
    } else if (!ZAV_IsSupportedAscii(character)) {
        return;
    } else if (character == ZAVK_BACKSPACE) {
        if (length > 0)
            s.typed[length - 1] = '\0';
    } else if (character == ZAVK_ENTER) {
        if (length > 0) {
            CreateProfile(SlotOfRow(s.activeRow), s.typed);
            s.naming = false;
        }
    } else if (length < kNameLength) {
        s.typed[length] = static_cast<char>(character);
        s.typed[length + 1] = '\0';
    }
}

// The frame's characters in the order they were typed: at a slow frame one
// pump holds several keystrokes, and Enter, Backspace and Esc act where they
// came. What follows the end of name entry is not part of the name.
void TakeTypedText(Screen& s) {
    for (const char character : ZAV_GetTypedText()) {
        if (!s.naming)
            break;
        TakeTypedCharacter(s, static_cast<unsigned char>(character));
    }
    // An Esc that brought no character (pressed with Alt) still leaves.
    if (s.escPressed)
        s.naming = false;
    s.blink += 0.6f * g_rt;
}

// The rows on the menu framebuffer, then the window with the panel, the
// hint, the pointer, the console and the footer.
void DrawScreen(const Screen& s) {
    MenuBeginPage();
    DrawRows();
    DrawHover(s);
    DrawActiveRow(s);
    DrawNames(s);
    DrawConfirmation(s);
    Present();
    DrawHint(s);
    DrawAtMouse(s, kTexCursor);
    DrawConsole();  // a save that failed says so here too
    MenuDrawFooter();
    ZAV_Delay(1);
    ZAV_SwapBuffers();
}

Outcome RunFrame(Screen& s) {
    MenuTimeStep();
    PlayerInputUpdate();
    // A player closing the window means to leave, as does a quit the program
    // already decided on.
    if (ZAV_GetWindowCloseRequest() || done)
        return Outcome::Quit;
    MenuDecayPanel();
    ReadInput(s);

    s.hoveredRow = RowAt(s.layout, s.mouseX, s.mouseY);
    UpdateConfirmation(s);
    UpdateHoveredItem(s);
    const Outcome outcome = TakeChoice(s);
    if (outcome != Outcome::Stay)
        return outcome;
    if (s.rightPressed)
        TakePreview(s);
    if (s.naming)
        TakeTypedText(s);
    menux *= MenuPanelSwingFactor();  // the panel settles faster here than in the menu
    MenuScrollStripes();

    if (FrameDrawn())
        DrawScreen(s);
    else
        Sys_EndFrameUndrawn();
    DecayConsole();
    m_pp_noise += 0.002f * g_rt;
    return Outcome::Stay;
}

// ---- entering and leaving ----------------------------------------------------------

void Enter(Screen& s) {
    if (!musicmenu) {
        ZAV_PlaySound(music[MUSIC_MENU]);
        musicmenu = true;
    }
    s.layout = BuildLayout(scwidth, scheight);
    for (int slot = 0; slot < MAX_PROFILES; ++slot)
        CheckProfileName(slot);
    glCullFace(GL_FRONT);
    ZAV_PlaySound(sfx[SFX_MENUROTATE]);
    // The button that brought the player here must not click here too.
    s.leftHeld = ZAV_GetMouseButton(ZAV_MOUSE1);
    SaveMenuScreenState();
}

int Quit() {
    ZAV_PlaySound(sfx[SFX_MENUHIT]);
    musicmenu = false;
    ZAV_StopSound(music[MUSIC_MENU]);
    done = true;
    RestoreMenuScreenState();
    return PROFILES_QUIT;
}

// The busy icon stays on screen while the profile loads.
int LeaveWithProfile(const Screen& s) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    MenuSet2D();
    DrawAtMouse(s, kTexBusy);
    ZAV_SwapBuffers();
    SaveProfiles(activeprofile);
    LoadProfileKeybinds(activeprofile);
    LoadStats(activeprofile);
    LoadVehicleData(0, numheli, true);
    LoadVehicleModelForMenu(numheli, true, 0);
    RestoreMenuScreenState();
    return PROFILES_CHOSEN;
}

}  // namespace

int ShowProfiles() {
    Screen screen;
    Enter(screen);
    for (;;) {
        switch (RunFrame(screen)) {
        case Outcome::Stay: break;
        case Outcome::Chosen: return LeaveWithProfile(screen);
        case Outcome::Quit: return Quit();
        }
    }
}
