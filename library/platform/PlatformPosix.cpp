// Operating-system services on Linux and other POSIX systems.
#include "Platform.h"
#include "FpuMasks.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace Orvane {

namespace {

// The errno that the last failed load or lookup left, and what dlopen or dlsym said. dlsym
// leaves 0 for a missing export, and dlopen's value depends on its last failed system call;
// the text tells the cause (a file too short, no ELF header, no permission, a link loop).
thread_local unsigned long lastError = 0;
thread_local std::string lastErrorText;

// Why a library file of this program's word size would make the dynamic loader read past
// its end; empty when it would not (or when the file is no ELF of this word size and byte
// order, which dlopen refuses by itself). The loader maps the loadable segments without
// comparing them with the file's size: a truncated library ends the process with SIGBUS
// inside dlopen.
#if defined(__LP64__)
using TElfHeader = Elf64_Ehdr;
using TElfSegment = Elf64_Phdr;
constexpr unsigned char NativeElfClass = ELFCLASS64;
#else
using TElfHeader = Elf32_Ehdr;
using TElfSegment = Elf32_Phdr;
constexpr unsigned char NativeElfClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char NativeElfData = ELFDATA2LSB;
#else
constexpr unsigned char NativeElfData = ELFDATA2MSB;
#endif

bool ReadAt(int fd, void *buffer, size_t size, uint64_t offset) {
  return pread(fd, buffer, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

std::string ElfDamage(const std::string &path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::string(); // dlopen says why it cannot open it
  std::string damage;
  struct stat st;
  TElfHeader header;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAt(fd, &header, sizeof header, 0) &&
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
      header.e_ident[EI_CLASS] == NativeElfClass && header.e_ident[EI_DATA] == NativeElfData) {
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const uint64_t tableEnd =
        static_cast<uint64_t>(header.e_phoff) + uint64_t{header.e_phnum} * sizeof(TElfSegment);
    if (header.e_phnum > 0 && header.e_phentsize != sizeof(TElfSegment)) {
      damage = "its program headers have a size of " + std::to_string(header.e_phentsize) +
               " bytes";
    } else if (header.e_phoff > size || tableEnd > size) {
      damage = "its program headers end past the end of the file";
    } else {
      // The whole table in one read: e_phnum is 16 bits, so at most 64 K entries.
      std::vector<TElfSegment> segments(header.e_phnum);
      if (header.e_phnum > 0 &&
          !ReadAt(fd, segments.data(), segments.size() * sizeof(TElfSegment), header.e_phoff))
        damage = "its program headers cannot be read";
      for (unsigned i = 0; i < segments.size() && damage.empty(); ++i) {
        const TElfSegment &segment = segments[i];
        if (segment.p_type == PT_LOAD &&
            (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)) {
          damage = "loadable segment " + std::to_string(i) + " ends at byte " +
                   std::to_string(static_cast<uint64_t>(segment.p_offset) + segment.p_filesz);
        }
      }
    }
    if (!damage.empty())
      damage = path + ": damaged library file (" + damage + ", the file has " +
               std::to_string(size) + " bytes)";
  }
  close(fd);
  return damage;
}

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
    lastErrorText = "no library file";
    return nullptr;
  }
  const std::string damage = ElfDamage(path);
  if (!damage.empty()) {
    lastError = ENOEXEC;
    lastErrorText = damage;
    return nullptr;
  }
  errno = 0;
  // libvlccore is loaded first and globally, so that libvlc's own need of it (by soname) is
  // met by the copy from the same directory, as on Windows.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  const int saved = errno;
  if (!handle) {
    lastError = static_cast<unsigned long>(saved);
    const char *text = dlerror(); // and the pending message is cleared
    lastErrorText = text ? text : "";
  }
  return handle;
}

void *PlatformGetSymbol(void *library, const char *name) {
  if (!library) {
    lastError = ENOENT;
    lastErrorText = "no library";
    return nullptr;
  }
  errno = 0;
  dlerror();
  void *symbol = dlsym(library, name);
  const int saved = errno;
  if (!symbol) {
    lastError = static_cast<unsigned long>(saved);
    const char *text = dlerror();
    lastErrorText = text ? text : "";
  }
  return symbol;
}

unsigned long PlatformLastError() { return lastError; }

std::string PlatformLastErrorText() { return lastErrorText; }

bool PlatformDirectoryExists(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlatformFileExists(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// The runtime names libvlc.so.N are tried from this number down: libvlc's sonames so far are
// libvlc.so.2, .5 and .12, libvlccore's libvlccore.so.0 to .9. Each try is one stat, where
// reading a system library directory means thousands of entries.
constexpr unsigned HighestTriedSoNumber = 15;

// The highest N of the files base.so.N (links followed) by reading the whole directory;
// empty without one.
std::string HighestSoNumberInDirectory(const std::string &directory, const std::string &prefix,
                                       const std::string &stem) {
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

} // namespace

std::string PlatformLibraryFileName(const std::string &directory, const std::string &baseName) {
  if (directory.empty())
    return std::string();
  const std::string prefix = directory.back() == '/' ? directory : directory + '/';
  const std::string plain = baseName + ".so";
  // A file found inside it proves the directory; only a miss asks whether it is one.
  if (PlatformFileExists(prefix + plain))
    return plain;
  if (!PlatformDirectoryExists(directory))
    return std::string();
  // Without the development link: the runtime file libvlc.so.N; with several, the highest N.
  // The likely numbers are tried by name, highest first; only when none of them is there is
  // the directory read, which finds a number beyond them too.
  const std::string stem = plain + ".";
  for (unsigned n = HighestTriedSoNumber + 1; n-- > 0;) {
    const std::string name = stem + std::to_string(n);
    if (PlatformFileExists(prefix + name))
      return name;
  }
  return HighestSoNumberInDirectory(directory, prefix, stem);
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


} // namespace Orvane
