// Operating-system services on Linux and other POSIX systems.
#include "Platform.h"
#include "FpuMasks.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Orvane {

namespace {

// The errno that the last failed load or lookup left (dlerror's text is not used). dlsym
// leaves 0 for a missing export, and dlopen's value depends on its last failed system call.
thread_local unsigned long lastError = 0;

// Debian's multiarch library directory for this processor.
const char *MultiarchLibraryDir() {
#if defined(__x86_64__) && defined(__ILP32__)
  return "/usr/lib/x86_64-linux-gnux32";
#elif defined(__x86_64__)
  return "/usr/lib/x86_64-linux-gnu";
#elif defined(__i386__)
  return "/usr/lib/i386-linux-gnu";
#elif defined(__aarch64__)
  return "/usr/lib/aarch64-linux-gnu";
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
  return "/usr/lib/arm-linux-gnueabihf";
#elif defined(__arm__)
  return "/usr/lib/arm-linux-gnueabi";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return "/usr/lib/powerpc64le-linux-gnu";
#elif defined(__s390x__)
  return "/usr/lib/s390x-linux-gnu";
#elif defined(__riscv) && __riscv_xlen == 64
  return "/usr/lib/riscv64-linux-gnu";
#elif defined(__mips__) && defined(__mips64) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return "/usr/lib/mips64el-linux-gnuabi64";
#else
  return nullptr;
#endif
}

} // namespace

void *PlatformLoadLibrary(const std::string &path) {
  // dlopen of an empty name would hand back the program itself.
  if (path.empty()) {
    lastError = ENOENT;
    return nullptr;
  }
  errno = 0;
  // libvlccore is loaded first and globally, so that libvlc's own need of it (by soname) is
  // met by the copy from the same directory, as on Windows.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  const int saved = errno;
  if (!handle) {
    lastError = static_cast<unsigned long>(saved);
    dlerror(); // clear the pending message
  }
  return handle;
}

void *PlatformGetSymbol(void *library, const char *name) {
  if (!library) {
    lastError = ENOENT;
    return nullptr;
  }
  errno = 0;
  dlerror();
  void *symbol = dlsym(library, name);
  const int saved = errno;
  if (!symbol) {
    lastError = static_cast<unsigned long>(saved);
    dlerror();
  }
  return symbol;
}

unsigned long PlatformLastError() { return lastError; }

bool PlatformDirectoryExists(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlatformFileExists(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string PlatformLibraryFileName(const std::string &directory, const std::string &baseName) {
  if (!PlatformDirectoryExists(directory))
    return std::string();
  const std::string prefix = directory.back() == '/' ? directory : directory + '/';
  const std::string plain = baseName + ".so";
  if (PlatformFileExists(prefix + plain))
    return plain;
  // Without the development link: the runtime file libvlc.so.N; with several, the highest N.
  // The directory may be a large system one: names are tested in place, without copies.
  const std::string stem = plain + ".";
  std::string best;
  unsigned long bestNumber = 0;
  if (DIR *dir = opendir(directory.c_str())) {
    while (const dirent *entry = readdir(dir)) {
      if (std::strncmp(entry->d_name, stem.c_str(), stem.size()) != 0)
        continue;
      const char *number = entry->d_name + stem.size();
      const size_t digits = std::strspn(number, "0123456789");
      if (digits == 0 || digits > 9 || number[digits] != '\0')
        continue;
      const unsigned long n = std::strtoul(number, nullptr, 10);
      if ((best.empty() || n > bestNumber) && PlatformFileExists(prefix + entry->d_name)) {
        best = entry->d_name;
        bestNumber = n;
      }
    }
    closedir(dir);
  }
  return best;
}

std::string PlatformInstallDir() {
  if (const char *dir = std::getenv("ORVANE_LIBVLC_DIR"))
    if (*dir)
      return dir;
  const char *candidates[] = {MultiarchLibraryDir(), "/usr/lib64", "/usr/lib", "/usr/local/lib"};
  for (const char *dir : candidates)
    if (dir && !PlatformLibraryFileName(dir, "libvlc").empty())
      return dir;
  return std::string();
}

std::string PlatformReadVersionInfoValue(const std::string &, const std::string &) {
  return std::string(); // there are no version resources here
}

std::string PlatformUtf8ToSystem(const char *text) { return text ? text : ""; }

void PlatformMaskFpuExceptions() {
#if defined(__GNUC__) && defined(__i386__)
  MaskX86FpuExceptions(__builtin_cpu_supports("sse"));
#elif defined(__GNUC__) && defined(__x86_64__)
  MaskX86FpuExceptions(true);
#endif
}

void PlatformSetErrorMode() {}

bool PlatformIsConsoleProgram() { return true; }

bool PlatformShowReportBox(const std::string &) { return false; }

void PlatformSleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace Orvane
