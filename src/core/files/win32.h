#pragma once

// windows.h as the project includes it: no min/max macros, the lean set, and without
// the A/W macros that would rename FileLayer's CopyFile and ReplaceFile.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef CopyFile
#undef ReplaceFile
#endif
