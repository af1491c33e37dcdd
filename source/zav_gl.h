// GL utilities of the engine: swap control, 2D mode, quads, angles, shader
// loading, and reading whole text files.
#pragma once

// The whole file as a NUL-terminated buffer from malloc (release it with free),
// or null for a null path, a file that cannot be opened, or an empty file.
// mode "rt" reads CR LF as LF; "rb" passes the bytes unchanged.
char* ZAV_TextFileRead(const char* path, const char* mode);
