// The one place the Vorbis decoder is compiled; everything else includes
// stb_vorbis.h with STB_VORBIS_HEADER_ONLY.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include "stb_vorbis.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
