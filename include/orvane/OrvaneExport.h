// OrvaneExport: what the two shared libraries export. Both are built with hidden visibility
// (-fvisibility=hidden -fvisibility-inlines-hidden), so that only the declarations marked
// here are exported: ORVANE_CORE_EXPORT for liborvane_core, ORVANE_QT_EXPORT for
// liborvane_qt (the classes and free functions of the public headers, and the entry-point
// slots). Everything else, the platform layer and the loader's internals among it, stays
// inside its library.
//
// The library's own build defines ORVANE_CORE_BUILD or ORVANE_QT_BUILD; a program that links
// the library's code itself instead of the shared library (the white-box tests) defines
// ORVANE_STATIC.
#pragma once

#if defined(ORVANE_STATIC)
#define ORVANE_CORE_EXPORT
#define ORVANE_QT_EXPORT
#elif defined(_WIN32) || defined(__CYGWIN__)
#if defined(ORVANE_CORE_BUILD)
#define ORVANE_CORE_EXPORT __declspec(dllexport)
#else
#define ORVANE_CORE_EXPORT __declspec(dllimport)
#endif
#if defined(ORVANE_QT_BUILD)
#define ORVANE_QT_EXPORT __declspec(dllexport)
#else
#define ORVANE_QT_EXPORT __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define ORVANE_CORE_EXPORT __attribute__((visibility("default")))
#define ORVANE_QT_EXPORT __attribute__((visibility("default")))
#else
#define ORVANE_CORE_EXPORT
#define ORVANE_QT_EXPORT
#endif
