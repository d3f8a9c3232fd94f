// Operating-system services on Windows: registry, LoadLibraryA, version resources,
// SetErrorMode, MessageBoxA, floating-point masks.
#include "Platform.h"
#include "FpuMasks.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#if defined(_MSC_VER)
#include <float.h>
#include <xmmintrin.h>
#endif

namespace Orvane {

// Wraps the ANSI Win32 calls, so paths and names are read in the process's code page;
// PlatformUtf8ToSystem brings UTF-8 text into it. The functions keep no state of their own, and a
// string lookup that finds nothing gives an empty string. PlatformLastError reads the calling
// thread's last error, so call it right after the failing call, before another API call overwrites
// it. The error mode and the floating-point masks are settings that outlast the call.
void *PlatformLoadLibrary(const std::string &path) {
  return reinterpret_cast<void *>(LoadLibraryA(path.c_str()));
}

void *PlatformGetSymbol(void *library, const char *name) {
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string PlatformLastErrorText() { return std::string(); }

unsigned long PlatformLastError() { return GetLastError(); }

std::string PlatformInstallDir() {
  std::string result;
  HKEY key = nullptr;
  // KEY_READ alone: the process's own registry view.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\VideoLAN\\VLC", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return result;
  char buffer[2048] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  // Only a plain REG_SZ value that fits the buffer counts; a longer one makes the query fail, and
  // the result stays empty.
  if (RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<BYTE *>(buffer),
                       &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    // A value that fills the buffer has no terminating zero: stop at its end.
    size_t length = 0;
    while (length < sizeof buffer && buffer[length] != '\0')
      ++length;
    result.assign(buffer, length);
  }
  // Reached whether or not the query succeeded, so the opened key is closed on both paths.
  RegCloseKey(key);
  return result;
}

bool PlatformDirectoryExists(const std::string &path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PlatformFileExists(const std::string &path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Gives the bare file name, not the full path: "libvlc" becomes "libvlc.dll" if that file is in
// the directory, otherwise the result is empty.
std::string PlatformLibraryFileName(const std::string &directory, const std::string &baseName) {
  if (directory.empty() || !PlatformDirectoryExists(directory))
    return std::string();
  const std::string candidate = baseName + ".dll";
  return PlatformFileExists(directory + "\\" + candidate) ? candidate : std::string();
}

std::string PlatformReadVersionInfoValue(const std::string &path, const std::string &valueName) {
  std::string result;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (size == 0)
    return result;
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(path.c_str(), handle, size, data.data()))
    return result;
  // Stays in use as the string table's key when the resource lists no translation.
  char translation[16] = "00000000";
  void *value = nullptr;
  UINT length = 0;
  if (VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &length) && value &&
      length >= 4) {
    const WORD *words = static_cast<const WORD *>(value);
    // Only the first language and code page pair is used: words 0x0409 and 0x04B0 give "040904b0".
    std::snprintf(translation, sizeof translation, "%.4x%.4x", words[0], words[1]);
  }
  const std::string query = std::string("\\StringFileInfo\\") + translation + "\\" + valueName;
  value = nullptr;
  length = 0;
  if (VerQueryValueA(data.data(), query.c_str(), &value, &length) && value) {
    // The text lies inside the buffer; never read past its end.
    const char *text = static_cast<const char *>(value);
    const char *end = data.data() + data.size();
    size_t n = 0;
    while (text + n < end && text[n] != '\0')
      ++n;
    result.assign(text, n);
  }
  return result;
}

std::string PlatformUtf8ToSystem(const char *text) {
  if (!text || !*text)
    return std::string();
  // UTF-16 is the step between the two encodings. Length -1 makes each size include the
  // terminating zero, which the final std::string construction relies on. If sizing fails, the
  // text is returned unconverted.
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (wide <= 0)
    return text;
  std::vector<wchar_t> utf16(static_cast<size_t>(wide));
  MultiByteToWideChar(CP_UTF8, 0, text, -1, utf16.data(), wide);
  const int narrow = WideCharToMultiByte(CP_ACP, 0, utf16.data(), -1, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0)
    return text;
  std::vector<char> out(static_cast<size_t>(narrow));
  WideCharToMultiByte(CP_ACP, 0, utf16.data(), -1, out.data(), narrow, nullptr, nullptr);
  return std::string(out.data());
}

void PlatformMaskFpuExceptions() {
#if defined(__GNUC__) && defined(__i386__)
  // A 32-bit processor may lack SSE, so it is asked; x86-64 always has it.
  MaskX86FpuExceptions(IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != 0);
#elif defined(__GNUC__) && defined(__x86_64__)
  MaskX86FpuExceptions(true);
#elif defined(_MSC_VER) && (defined(_M_IX86) || defined(_M_X64))
  unsigned int current = 0;
  // The third argument limits the change to these two mask bits; the rest of the control word
  // stays.
  _controlfp_s(&current, current | _EM_INVALID | _EM_INEXACT, _EM_INVALID | _EM_INEXACT);
#endif
}

void PlatformSetErrorMode() {
  // Replaces the whole process error mode, so a failed library load returns an error instead of
  // opening a system dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOALIGNMENTFAULTEXCEPT);
}

bool PlatformIsConsoleProgram() {
  // The subsystem that the program's own image header names.
  const auto *base = reinterpret_cast<const unsigned char *>(GetModuleHandleA(nullptr));
  if (!base)
    return false;
  const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE)
    return false;
  const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE)
    return false;
  return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

// Blocks until the user closes the box.
bool PlatformShowReportBox(const std::string &text) {
  MessageBoxA(nullptr, text.c_str(), "libvlc", MB_OK | MB_ICONERROR);
  return true;
}


} // namespace Orvane
