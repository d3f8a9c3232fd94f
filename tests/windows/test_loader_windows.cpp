// The loader on 32-bit Windows, run under Wine against fake DLLs made by mingw-w64: the
// registry value, the two library files, the PE bitness check, the version resource, a
// missing export, libvlc 4.0.0's removals, the floating-point masks and the default report
// of a console and of a GUI program.
//
// The loader loads once per process: each row of LoaderScenarios.def is a test of its own
// and must run alone (--gtest_filter=WindowsLoader.<name>).
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define ORVANE_FAKE_TEST_SIDE
#include "FakeControl.h"
#include "LoaderChecks.h"
#include "LoaderScenario.h"
#include "OrvaneEntryTable.h"
#include "OrvaneUnit.h"
#include "OrvaneLoader.h"

using namespace Orvane;

namespace {

// ---------------------------------------------------------------------------------------
// Folders and files
// ---------------------------------------------------------------------------------------

// Wine maps drive Z: to the root of the Unix file system.
std::string WindowsPath(const std::string &unixPath) {
  std::string path = "Z:" + unixPath;
  for (char &c : path)
    if (c == '/')
      c = '\\';
  return path;
}

// The folder of a fake variant (tests/fakes/FakesWindows.cmake).
std::string Fake(const char *variant) { return WindowsPath(ORVANE_FAKES_DIR) + "\\" + variant; }

// A scenario's own scratch folder, emptied first.
std::filesystem::path Scratch(const char *scenario) {
  const std::filesystem::path dir =
      std::filesystem::path(WindowsPath(ORVANE_SCRATCH_DIR)) / scenario;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string FileText(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ModulePath(TLibHandle module) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(static_cast<HMODULE>(module), path, sizeof path);
  return path;
}

// ---------------------------------------------------------------------------------------
// The registry key that GetInstallDir reads
// ---------------------------------------------------------------------------------------

const char *const VlcKey = "Software\\VideoLAN\\VLC";

void DeleteVlcKey() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, VlcKey); }

// The key, made afresh without values; deleted again at the end of the scenario.
struct TVlcKey {
  HKEY key = nullptr;
  TVlcKey() {
    DeleteVlcKey();
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, VlcKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
  }
  ~TVlcKey() {
    RegCloseKey(key);
    DeleteVlcKey();
  }
  void Set(const char *name, DWORD type, const std::string &value) {
    EXPECT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE *>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
  }
  // As an installer writes it: UTF-16.
  void SetWide(const wchar_t *name, const std::wstring &value) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
};

// ---------------------------------------------------------------------------------------
// What the loader leaves
// ---------------------------------------------------------------------------------------

void ExpectLoaded(const std::string &dir, uint32_t version) {
  EXPECT_EQ(LibVlcLastError, "");
  EXPECT_EQ(LibVlcDir, dir);
  EXPECT_EQ(LibVlcFileName, "libvlc.dll");
  ASSERT_NE(LibVlcHandle, nullptr);
  ASSERT_NE(LibVlcCoreHandle, nullptr);
  EXPECT_EQ(lstrcmpiA(ModulePath(LibVlcHandle).c_str(), (dir + "\\libvlc.dll").c_str()), 0)
      << ModulePath(LibVlcHandle);
  EXPECT_EQ(lstrcmpiA(ModulePath(LibVlcCoreHandle).c_str(), (dir + "\\libvlccore.dll").c_str()),
            0)
      << ModulePath(LibVlcCoreHandle);
  EXPECT_EQ(LibVlcVersion, version);
  CheckTable({version, -1, false});
}

// Once libvlc is loaded, later runs change nothing, whatever the folder.
void ExpectLoadsOnce() {
  const TLibHandle handle = LibVlcHandle;
  const std::string dir = LibVlcDir, error = LibVlcLastError;
  std::vector<void *> slots;
  for (int i = 0; i < EntryPointCount; ++i)
    slots.push_back(*EntryPoints[i].slot);
  LoadLibVlc(Fake("v2_2_6"));
  LoadLibVlcDefault();
  EXPECT_EQ(LibVlcHandle, handle);
  EXPECT_EQ(LibVlcDir, dir);
  EXPECT_EQ(LibVlcLastError, error);
  for (int i = 0; i < EntryPointCount; ++i)
    EXPECT_EQ(*EntryPoints[i].slot, slots[i]) << EntryPoints[i].name;
}

// A failure before libvlc was loaded: nothing loaded, the table untouched.
void ExpectNotLoaded() {
  EXPECT_EQ(LibVlcHandle, nullptr);
  for (int i = 0; i < EntryPointCount; ++i)
    EXPECT_EQ(*EntryPoints[i].slot, nullptr) << EntryPoints[i].name;
}

// A path that names no file: LoadLibraryA's ERROR_MOD_NOT_FOUND.
const std::string CoreNotFound = "Library not found libvlccore, GetLastError() = 126";

// No folder at all: the empty libvlccore path cannot be loaded.
void ExpectNoFolder() {
  EXPECT_EQ(LibVlcDir, "");
  EXPECT_EQ(LibVlcFileName, "");
  EXPECT_EQ(LibVlcLastError, CoreNotFound);
  EXPECT_EQ(LibVlcCoreHandle, nullptr);
  ExpectNotLoaded();
}

// ---------------------------------------------------------------------------------------
// The report programs
// ---------------------------------------------------------------------------------------

struct TChildRun {
  DWORD exitCode = 0;
  std::string output;  // standard output
  std::string written; // what the program wrote to its result file
};

// Runs a report program beside this one against a libvlc folder, with a bounded wait.
TChildRun RunReportChild(const char *program, const std::string &libvlcDir,
                         const std::filesystem::path &scratch) {
  TChildRun run;
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  const std::filesystem::path exe = std::filesystem::path(self).parent_path() / program;
  const std::filesystem::path result = scratch / "result.txt";
  std::string command =
      "\"" + exe.string() + "\" \"" + libvlcDir + "\" \"" + result.string() + "\"";

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(writeEnd);
  EXPECT_TRUE(started) << command << ": " << GetLastError();
  if (started) {
    // The program writes one line at most, which the pipe holds until it is read.
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << program << " did not end within 20 s";
      TerminateProcess(process.hProcess, 99);
      WaitForSingleObject(process.hProcess, 5000);
    }
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0)
      run.output.append(buffer, n);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  run.written = FileText(result);
  return run;
}

// ---------------------------------------------------------------------------------------
// The scenarios
// ---------------------------------------------------------------------------------------

// The install folder from the registry, and what a successful load leaves with it,
// the version resource and the error mode included.
void registry_value() {
  const std::string dir = Fake("v3_0_18");
  TVlcKey key;
  key.Set("InstallDir", REG_SZ, dir);
  EXPECT_EQ(GetInstallDir(), dir);
  SetErrorMode(0);
  LoadLibVlcDefault();
  ExpectLoaded(dir, 0x030012);
  EXPECT_EQ(LibVlcVersionText, "3.0.18 Vetinari");
  EXPECT_EQ(LibVlcFileVersionText, "3.0.18.0");
  EXPECT_EQ(LibVlcFileVersion, 0x03001200u);
  EXPECT_EQ(LibVlcProductVersionText, "3,0,18,2");
  EXPECT_EQ(LibVlcProductVersion, 0x03001202u);
  EXPECT_EQ(ReadVersionInfoValue(dir + "\\libvlc.dll", "FileDescription"),
            "Fake LibVLC for the loader tests");
  EXPECT_EQ(ReadVersionInfoValue(dir + "\\libvlc.dll", "CompanyName"), "");
  EXPECT_EQ(GetErrorMode() & (SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX),
            static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX));
  ExpectLoadsOnce();
}

// The key is there, but not the value: no folder.
void registry_without_value() {
  TVlcKey key;
  key.Set("Version", REG_SZ, "3.0.18");
  EXPECT_EQ(GetInstallDir(), "");
  LoadLibVlcDefault();
  ExpectNoFolder();
}

// Only a REG_SZ value counts, though this one names a good folder.
void registry_expand_sz() {
  TVlcKey key;
  key.Set("InstallDir", REG_EXPAND_SZ, Fake("v3_0_18"));
  EXPECT_EQ(GetInstallDir(), "");
  LoadLibVlcDefault();
  ExpectNoFolder();
}

void registry_missing_key() {
  DeleteVlcKey();
  EXPECT_EQ(GetInstallDir(), "");
  LoadLibVlcDefault();
  ExpectNoFolder();
}

// A folder whose name is not ASCII, written to the registry in UTF-16 as an installer does,
// read back in the ANSI code page and loaded with the ANSI functions.
void registry_non_ascii_folder() {
  const std::filesystem::path folder = Scratch("registry_non_ascii_folder") / L"VLC \u00e9t\u00e9";
  std::filesystem::create_directories(folder);
  for (const char *file : {"libvlc.dll", "libvlccore.dll"})
    std::filesystem::copy_file(std::filesystem::path(Fake("v3_0_18")) / file, folder / file);
  const std::wstring wide = folder.wstring();
  BOOL lossy = FALSE;
  char ansi[MAX_PATH] = {};
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, ansi, sizeof ansi, nullptr,
                      &lossy);
  ASSERT_FALSE(lossy) << "the ANSI code page " << GetACP() << " cannot name the folder";
  TVlcKey key;
  key.SetWide(L"InstallDir", wide);
  EXPECT_EQ(GetInstallDir(), ansi);
  LoadLibVlcDefault();
  ExpectLoaded(ansi, 0x030012);
}

// Trailing backslashes go; a forward slash stays.
void trailing_backslashes() {
  LoadLibVlc(Fake("nowhere") + "/\\\\");
  EXPECT_EQ(LibVlcDir, Fake("nowhere") + "/");
  EXPECT_EQ(LibVlcLastError, CoreNotFound);
  ExpectNotLoaded();
  const std::string dir = Fake("v3_0_18");
  LoadLibVlc(dir + "\\\\\\");
  ExpectLoaded(dir, 0x030012);
}

// libvlc.dll is there, libvlccore.dll is not: nothing is loaded.
void folder_without_libvlccore() {
  const std::string dir = Fake("no_core");
  LoadLibVlc(dir);
  EXPECT_EQ(LibVlcDir, dir);
  EXPECT_EQ(LibVlcFileName, "libvlc.dll");
  EXPECT_EQ(LibVlcLastError, CoreNotFound);
  EXPECT_EQ(LibVlcCoreHandle, nullptr);
  EXPECT_EQ(GetModuleHandleA((dir + "\\libvlc.dll").c_str()), nullptr);
  ExpectNotLoaded();
}

// libvlccore.dll is there, libvlc.dll is not: libvlccore stays loaded, a later run starts
// over and can succeed.
void folder_without_libvlc() {
  LoadLibVlc(Fake("core_only"));
  EXPECT_EQ(LibVlcFileName, "");
  EXPECT_EQ(LibVlcLastError, "Library not found libvlc, GetLastError() = 126");
  EXPECT_NE(LibVlcCoreHandle, nullptr);
  ExpectNotLoaded();
  LoadLibVlc(Fake("v3_0_18"));
  ExpectLoaded(Fake("v3_0_18"), 0x030012);
}

// A DLL without a version resource: empty texts, zero numbers, and the load succeeds.
void no_version_resource() {
  const std::string dir = Fake("v2_2_6");
  LoadLibVlc(dir);
  ExpectLoaded(dir, 0x020206);
  EXPECT_EQ(LibVlcFileVersionText, "");
  EXPECT_EQ(LibVlcFileVersion, 0u);
  EXPECT_EQ(LibVlcProductVersionText, "");
  EXPECT_EQ(LibVlcProductVersion, 0u);
}

// One export of the 2.0.0 block missing: the three-line text with GetProcAddress's code
// (ERROR_PROC_NOT_FOUND), the table resolved up to it.
void missing_export() {
  const std::string dir = Fake("v3_missing_2_0_0");
  LoadLibVlc(dir);
  EXPECT_EQ(LibVlcLastError, "Entry point \"libvlc_audio_set_format_callbacks\" not found!\r\n"
                             "Library: \"" + dir + "\\libvlc.dll\"\r\n"
                             "GetLastError() = 127");
  ASSERT_NE(LibVlcHandle, nullptr);
  const int failed = static_cast<int>(FindEntryPoint("libvlc_audio_set_format_callbacks") - EntryPoints);
  CheckTable({0x030012, failed, true});
  ExpectLoadsOnce();
}

// A 64-bit libvlc.dll ends the run before anything is loaded; a later run starts over.
void libvlc_64_bit() {
  const std::string dir = Fake("bits64");
  EXPECT_EQ(GetLibraryBitness(dir + "\\libvlc.dll"), 64);
  EXPECT_EQ(GetLibraryBitness(dir + "\\libvlccore.dll"), 32);
  LoadLibVlc(dir);
  EXPECT_EQ(LibVlcLastError, "Application is 32 bit, but libvlc.dll library is 64 bit");
  EXPECT_EQ(LibVlcCoreHandle, nullptr);
  EXPECT_EQ(GetModuleHandleA((dir + "\\libvlccore.dll").c_str()), nullptr);
  ExpectNotLoaded();
  LoadLibVlc(Fake("v3_0_18"));
  ExpectLoaded(Fake("v3_0_18"), 0x030012);
}

// libvlc 4.0.0: removal substitutes in the removed slots, the asynchronous stops resolved.
void libvlc_4_0_0() {
  const std::string dir = Fake("v4_0_0");
  LoadLibVlc(dir);
  ExpectLoaded(dir, 0x040000);
  FakeApi::fake_clear();
  EXPECT_EQ(Orvane::libvlc_media_player_stop_async(nullptr), 0);
  Orvane::libvlc_media_list_player_stop_async(nullptr);
  EXPECT_EQ(FakeApi::Calls("libvlc_media_player_stop_async").size(), 1u);
  EXPECT_EQ(FakeApi::Calls("libvlc_media_list_player_stop_async").size(), 1u);
  reports.clear();
  Orvane::libvlc_media_player_stop(nullptr);
  EXPECT_EQ(Orvane::libvlc_media_player_get_fps(nullptr), 0.0f);
  EXPECT_EQ(Orvane::libvlc_audio_output_get_device_type(nullptr), -1);
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "libvlc_media_player_stop is missing in libvlc 4.0.0",
                         "libvlc_media_player_get_fps is missing in libvlc 4.0.0",
                         "libvlc_audio_output_get_device_type is missing in libvlc 4.0.0"}));
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_stop").empty());
}

unsigned short X87ControlWord() {
  unsigned short cw = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}

unsigned Mxcsr() {
  unsigned csr = 0;
  __asm__ __volatile__("stmxcsr %0" : "=m"(csr));
  return csr;
}

// The invalid-operation and precision exceptions are masked before libvlc is loaded: in
// the x87 control word (bits 0 and 5, the rest unchanged) and in MXCSR (its six mask bits
// take the x87 word's).
void fpu_masks_before_loading() {
  ASSERT_TRUE(IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE));
  const std::string dir = Fake("v3_0_18");
  const unsigned short savedCw = X87ControlWord();
  const unsigned savedCsr = Mxcsr();
  // Invalid operation and precision unmasked, rounding towards zero (bits the loader must
  // leave alone), no exception pending.
  unsigned short cw = static_cast<unsigned short>((savedCw & ~0x21u) | 0x0C00u);
  unsigned csr = (savedCsr & ~((0x21u << 7) | 0x3Fu)) | 0x6000u;
  __asm__ __volatile__("fnclex");
  __asm__ __volatile__("fldcw %0" : : "m"(cw));
  __asm__ __volatile__("ldmxcsr %0" : : "m"(csr));

  LoadLibVlc(dir);
  const unsigned short cwAfter = X87ControlWord();
  const unsigned csrAfter = Mxcsr();
  unsigned cwAtLoad = 0, csrAtLoad = 0;
  if (LibVlcHandle)
    FakeApi::fake_fpu_at_load(&cwAtLoad, &csrAtLoad);

  __asm__ __volatile__("fnclex");
  __asm__ __volatile__("fldcw %0" : : "m"(savedCw));
  __asm__ __volatile__("ldmxcsr %0" : : "m"(savedCsr));

  const unsigned expectedCw = cw | 0x21u;
  const unsigned expectedCsr = (csr & ~(0x3Fu << 7)) | ((expectedCw & 0x3Fu) << 7);
  EXPECT_EQ(LibVlcLastError, "");
  EXPECT_EQ(cwAfter, expectedCw);
  EXPECT_EQ(csrAfter & ~0x3Fu, expectedCsr);
  EXPECT_EQ(cwAtLoad, expectedCw) << "the masks must be set before libvlc is loaded";
  EXPECT_EQ(csrAtLoad & ~0x3Fu, expectedCsr);
}

// A console program's report: the line on standard output, then the exit code.
void console_report() {
  const TChildRun run =
      RunReportChild("win_report_child_console.exe", Fake("v3_0_18"), Scratch("console_report"));
  EXPECT_EQ(run.output, "libvlc_media_player_stop_async require libvlc 4.0.0\r\n");
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(REPORT_EXIT_CODE));
  EXPECT_EQ(run.written, "") << "the program went on after its report";
}

// A GUI program's report: a message box captioned "libvlc" with an error icon and an OK
// button and no owner; the program goes on once it is closed.
void gui_report() {
  const TChildRun run =
      RunReportChild("win_report_child_windows.exe", Fake("v3_0_18"), Scratch("gui_report"));
  EXPECT_EQ(run.written, "caption libvlc\n"
                         "text libvlc_media_player_stop_async require libvlc 4.0.0\n"
                         "icon error\n"
                         "buttons OK\n"
                         "owner none\n"
                         "returned\n");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.exitCode, 0u);
}

// ---------------------------------------------------------------------------------------
// One test per scenario
// ---------------------------------------------------------------------------------------

const TLoaderScenario Scenarios[] = {
#define SCENARIO(name) {#name, &name},
#include "LoaderScenarios.def"
#undef SCENARIO
};

const bool registered = RegisterLoaderScenarios("WindowsLoader", Scenarios, __FILE__);

} // namespace
