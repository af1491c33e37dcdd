// stb_truetype's one implementation for the whole generator: the fonts and the
// intro videos both rasterise DejaVu with it.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
