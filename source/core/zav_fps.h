// Frame timer: the length of every frame, measured on the high-resolution clock.
#pragma once

bool ZAV_InitFPS();
double ZAV_StartFPS();
double ZAV_UpdateFPS();
