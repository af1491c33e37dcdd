// Message boxes for a person at the screen, and never a hang without one.
#pragma once

enum class Sys_MessageBoxButtons { Ok, YesNo, OkCancel };
enum class Sys_MessageBoxIcon { Information, Warning };

// Shows a modal box without owner and waits for the answer: true for the first
// button (OK, Yes), false for the second (No, Cancel). Unattended, or when no
// box can be shown, the caption and text go to standard error and the answer
// is the default button's: true.
bool Sys_MessageBox(const char* caption, const char* text, Sys_MessageBoxButtons buttons,
                    Sys_MessageBoxIcon icon);

// The environment names an X or Wayland display and no headless video driver.
bool Sys_HasDisplay();

// Nobody is there to answer: CI or KORAVEL_UNATTENDED is set, or there is no display.
bool Sys_IsUnattended();
