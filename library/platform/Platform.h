// The small layer of operating-system services under the loader: one implementation per OS
// (PlatformPosix.cpp, PlatformWindows.cpp). Private to the library.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane {

/// The separator between a directory and a file name in the loader's paths.
#if defined(_WIN32)
constexpr char PlatformPathSeparator = '\\';
#else
constexpr char PlatformPathSeparator = '/';
#endif

/// Loads a library by path (LoadLibraryA / dlopen); null on failure.
void *PlatformLoadLibrary(const std::string &path);
/// Looks an export up (GetProcAddress / dlsym); null when missing.
void *PlatformGetSymbol(void *library, const char *name);
/// The error code that the last failed load or lookup left (GetLastError / errno).
unsigned long PlatformLastError();
/// What the system said about the last failed load or lookup (dlerror, or why the file is
/// damaged); empty where the platform has no such text.
std::string PlatformLastErrorText();
/// The libvlc install directory as the platform finds it, or empty.
std::string PlatformInstallDir();
/// Whether the path exists as a directory (links followed).
bool PlatformDirectoryExists(const std::string &path);
/// Whether the path exists as a regular file (links followed).
bool PlatformFileExists(const std::string &path);
/// The platform's file name of a library base name in a directory, or empty.
std::string PlatformLibraryFileName(const std::string &directory, const std::string &baseName);
/// One string of a file's version resource (Windows); empty elsewhere.
std::string PlatformReadVersionInfoValue(const std::string &path, const std::string &valueName);
/// A UTF-8 text in the system's 8-bit code page (Windows: the ANSI code page); unchanged
/// where the system's 8-bit texts are UTF-8.
std::string PlatformUtf8ToSystem(const char *text);
/// Masks the invalid-operation and precision floating-point exceptions (x87 and MXCSR).
void PlatformMaskFpuExceptions();
/// SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOALIGNMENTFAULTEXCEPT)
/// on Windows; nothing elsewhere.
void PlatformSetErrorMode();
/// Whether the program runs as a console program (its reports go to standard output).
bool PlatformIsConsoleProgram();
/// Shows a modal error box with the text, captioned "libvlc" (Windows); false when the
/// platform has none.
bool PlatformShowReportBox(const std::string &text);

} // namespace Orvane
