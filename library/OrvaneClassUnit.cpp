// TOrvane (the libvlc instance and its start arguments), TOrvaneMedia (one media made by
// path or by location) and the libvlc texts of the option values.
#include "OrvaneClassUnit.h"

#include <memory>

#include "OrvaneEntryTable.h"
#include "OrvaneLogRecord.h"
#include "OrvaneArgs.h"
#include "OrvaneHelpers.h"
#include "OrvaneLoader.h"
#include "platform/Platform.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace Orvane {

// ---------------------------------------------------------------------------------------
// Option texts
// ---------------------------------------------------------------------------------------

const char *const DeinterlaceModeNames[10] = {"discard", "blend", "mean",    "bob",      "linear",
                                              "x",       "yadif", "yadif2x", "phosphor", "ivtc"};
const char *const VideoOutputNames[6] = {"default", "wingdi", "directx",
                                         "direct3d", "opengl", "dummy"};
const char *const AudioOutputNames[4] = {"default", "directx", "waveout", "dummy"};
const char *const VideoRatioNames[11] = {"",        "16:9",    "16:10", "185:100",
                                         "221:100", "235:100", "239:100", "4:3",
                                         "5:4",     "5:3",     "1:1"};
const char *const MuxNames[5] = {"ts", "ps", "mp4", "ogg", "avi"};
// vcH264 has carried the text of vcMP4V from the start; programs rely on the table as it is.
const char *const VideoCodecNames[5] = {"", "mpgv", "mp4v", "mp4v", "theora"};
const char *const AudioCodecNames[6] = {"", "mpga", "mp3", "mp4a", "vorb", "flac"};

namespace {

// libvlc before 1.1.0 has neither libvlc_media_new_path nor libvlc_media_new_location: it
// makes every media from an MRL, a local path included, with libvlc_media_new, whose last
// argument is that API's exception record (raised flag, code, message). The entry-point
// table, typed after libvlc 3, does not hold it; it is looked up once in the loaded libvlc.
struct TLibVlc10Exception {
  int raised;
  int code;
  char *message;
};
using TLibVlc10MediaNew = libvlc_media_t *(*)(libvlc_instance_t *, const char *,
                                              TLibVlc10Exception *);

libvlc_media_t *LibVlc10MediaNew(libvlc_instance_t *instance, const std::string &mrl) {
  static const auto mediaNew = reinterpret_cast<TLibVlc10MediaNew>(
      PlatformGetSymbol(LibVlcHandle, "libvlc_media_new"));
  if (!mediaNew)
    return nullptr;
  TLibVlc10Exception exception{};
  return mediaNew(instance, mrl.c_str(), &exception);
}

// The loader's texts (the install directory, its error text) are in the system code page:
// the ANSI code page on Windows, UTF-8 elsewhere.
std::u16string SystemTextToUtf16(const std::string &text) {
#if defined(_WIN32)
  if (text.empty())
    return std::u16string();
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0)
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                        reinterpret_cast<wchar_t *>(&out[0]), n);
  return out;
#else
  return Utf8ToUtf16(text);
#endif
}

// Whether the text names an existing file; a directory does not count, a link counts when
// it leads to a file. The name is handed to the OS in its own file-name encoding.
bool NamesExistingFile(const std::u16string &name) {
  if (name.empty())
    return false;
#if defined(_WIN32)
  // CreateFileW follows links (GetFileAttributesW would describe the link itself); access 0
  // opens without reading, FILE_FLAG_BACKUP_SEMANTICS lets directories open to be told apart.
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(name.c_str()), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(file, &info) != 0 &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(file);
  return ok;
#else
  return PlatformFileExists(Utf16ToUtf8(name));
#endif
}

// Whether the text begins with a location scheme: a letter, then letters, digits, "+", "-"
// or ".", with an optional "/demux" part as libvlc writes it ("http/ts://"), then "://".
// Blanks before it count as the play path's own test counts them (libvlc then reports the
// location as it was given). On Windows a single letter is a drive ("C://dir" is a path).
bool HasLocationScheme(const std::u16string &given) {
  size_t blanks = 0;
  while (blanks < given.size() && IsBlankChar(given[blanks]))
    ++blanks;
  const std::u16string text = given.substr(blanks);
  auto isAlpha = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  auto isSchemeChar = [&](char16_t c) {
    return isAlpha(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
  };
  if (text.empty() || !isAlpha(text[0]))
    return false;
  size_t i = 1;
  while (i < text.size() && isSchemeChar(text[i]))
    ++i;
#if defined(_WIN32)
  if (i == 1)
    return false;
#endif
  if (i < text.size() && text[i] == u'/') {
    const size_t demux = ++i;
    while (i < text.size() && (isSchemeChar(text[i]) || text[i] == u'_'))
      ++i;
    if (i == demux)
      return false;
  }
  return text.compare(i, 3, u"://") == 0;
}


} // namespace

// ---------------------------------------------------------------------------------------
// TOrvane
// ---------------------------------------------------------------------------------------

TOrvane::TOrvane() : FLog(std::make_shared<TLibVlcLogRecord>()) {}

TOrvane::~TOrvane() {
  // A wrapper that never made its instance calls nothing: libvlc may not even be loaded.
  if (InstanceHandle) {
    // A media list or media may keep the instance alive past this release: the log must
    // not call into the record any more. The unset waits for a callback that is running.
    if (GetLibVersion() >= LIBVLC_V2_1_0)
      libvlc_log_unset(InstanceHandle);
    InstanceHandle.reset();
  }
}

void TOrvane::AddStartOption(const std::string &option) {
  if (option.empty())
    return;
  for (const std::string &held : Options)
    if (EqualIgnoringAsciiCase(held, option))
      return;
  Options.push_back(option);
}

void TOrvane::AddPreferredStartOption(const std::string &option, uint32_t sinceVersion) {
  if (!option.empty())
    FPreferredOptions.push_back({option, sinceVersion});
}

bool TOrvane::HasPreferredOptions() {
  const uint32_t version = GetLibVersion();
  for (const TPreferredOption &p : FPreferredOptions)
    if (version >= p.sinceVersion)
      return true;
  return false;
}

namespace {

// Options that libvlc stopped knowing, with the version that dropped them: libvlc warns
// about each at every start ("option --overlay no longer exists"). Its core knew --overlay
// (the hardware overlay of the DirectX output) up to 2.2.x; 3.0.0 made it obsolete.
struct TRetiredOption {
  const char *option;
  uint32_t droppedIn;
};
constexpr TRetiredOption RetiredOptions[] = {
    {"--overlay", LIBVLC_V3_0_0},
    {"--no-overlay", LIBVLC_V3_0_0},
};

bool IsRetired(const std::string &option, uint32_t version) {
  for (const TRetiredOption &r : RetiredOptions)
    if (version >= r.droppedIn && option == r.option)
      return true;
  return false;
}

} // namespace

std::unique_ptr<TArgcArgs> TOrvane::BuildArguments(const std::vector<std::string> &options,
                                                   bool withPreferred) {
  const uint32_t version = GetLibVersion();
  // libvlc before 1.1.0 takes argv[0] as the program's name, and gets the libvlc folder
  // there. From 1.1.0 on libvlc puts its own name first and would take the folder for an
  // item to play (a play list with the folder, an audio output and a preparser at start).
  std::vector<std::u16string> fixed;
  if (version < LIBVLC_V1_1_0)
    fixed.push_back(SystemTextToUtf16(LibVlcDir));
  for (const char16_t *arg : {u"--ignore-config", u"--intf=dummy", u"--quiet"})
    fixed.push_back(arg);
  // About 40 KB: kept off the stack.
  auto args = std::make_unique<TArgcArgs>(fixed, true, false);
  std::vector<std::string> known;
  for (const std::string &option : options)
    if (!IsRetired(option, version))
      known.push_back(option);
  args->AddStrings(known, true, false);
  if (withPreferred)
    for (const TPreferredOption &p : FPreferredOptions)
      if (version >= p.sinceVersion)
        args->Add(p.option, true, false);

  if (version < LIBVLC_V2_1_0)
    args->Add(TitleShow ? "--video-title-show" : "--no-video-title-show", true, false);
  // The logo and the marquee. libvlc 3 starts each of them itself when the program first
  // enables it (libvlc_video_set_logo_int, libvlc_video_set_marquee_int with Enable), before
  // or during playback; started with the instance they would blend into every picture,
  // which costs a copy of each picture whether or not anything is shown. Older libvlc
  // versions need them at start.
  if (version >= LIBVLC_V1_1_0 && version < LIBVLC_V3_0_0)
    args->Add("--sub-filter=logo:marq", true, false);
  if (version >= LIBVLC_V2_0_0 && version < LIBVLC_V3_0_0)
    args->Add("--sub-source=marq", true, false);
  return args;
}

libvlc_instance_t *TOrvane::GetInstanceHandle() {
  if (InstanceHandle)
    return InstanceHandle;

  LoadLibVlcDefault();
  if (!LibVlcLastError.empty())
    return nullptr;

  auto args = BuildArguments(Options, true);
  InstanceHandle.reset(libvlc_new(args->ArgCount(), args->ArgVector()));
  // libvlc refuses an option that no module of it owns: without the preferred ones, the
  // instance is made as it would be without them.
  if (!InstanceHandle && HasPreferredOptions()) {
    args = BuildArguments(Options, false);
    InstanceHandle.reset(libvlc_new(args->ArgCount(), args->ArgVector()));
  }
  if (!InstanceHandle) {
    // libvlc says why only on its standard error.
    if (FStartError.empty() || FStartErrorOptions != Options) {
      FStartError = DescribeStartFailure();
      FStartErrorOptions = Options;
    }
    return nullptr;
  }
  FStartError.clear();
  FStartErrorOptions.clear();
  if (GetLibVersion() >= LIBVLC_V2_1_0)
    libvlc_log_set(InstanceHandle, &TLibVlcLogRecord::Callback, FLog.get());
  return InstanceHandle;
}

std::string TOrvane::DescribeStartFailure() {
  // libvlc_new fails on an option it does not know (or one that lacks its value). The
  // options are tried as growing prefixes, halving the range each time: the first prefix
  // that fails ends with the option at fault. Each try is a whole libvlc start (a few ms);
  // this runs only after a failure, once per set of options.
  auto starts = [this](size_t n) {
    auto args =
        BuildArguments(std::vector<std::string>(Options.begin(), Options.begin() + n), false);
    const TInstanceRef probe(libvlc_new(args->ArgCount(), args->ArgVector()));
    return probe != nullptr;
  };
  const std::string failed = "libvlc_new failed: ";
  if (Options.empty() || !starts(0))
    return failed + "libvlc cannot start here (see its messages on standard error)";
  size_t good = 0;             // a prefix that starts
  size_t bad = Options.size(); // a prefix that fails
  while (bad - good > 1) {
    const size_t mid = good + (bad - good) / 2;
    if (starts(mid))
      good = mid;
    else
      bad = mid;
  }
  std::string option = Options[bad - 1];
  CutUtf8Text(option, 200);
  return failed + "libvlc does not accept the start option \"" + option +
         "\" (an unknown option, or one without its value)";
}

std::u16string TOrvane::GetLastErrorText() const {
  if (!LibVlcLastError.empty())
    return SystemTextToUtf16(LibVlcLastError);
  if (!FStartError.empty())
    return Utf8ToUtf16(FStartError.c_str());
  if (IsResolved<&libvlc_errmsg>())
    return Utf8ToUtf16(libvlc_errmsg());
  return std::u16string();
}

void TOrvane::SetLogHandler(TLogHandler handler) { FLog->SetHandler(std::move(handler)); }

uint32_t TOrvane::GetLibVersion() {
  if (LibVersion != 0)
    return LibVersion;
  if (!IsResolved<&libvlc_get_version>())
    return 0;
  LibVersion = VersionTextToLibVlcVersion(libvlc_get_version());
  return LibVersion;
}

// ---------------------------------------------------------------------------------------
// TOrvaneMedia
// ---------------------------------------------------------------------------------------

TOrvaneMedia::TOrvaneMedia(TOrvane *instance, const std::u16string &location)
    : Instance(instance) {
  switch (OpenModeOf(location)) {
  case TOpenMode::Path:
    OpenPath(location);
    break;
  case TOpenMode::Location:
    OpenLocation(location);
    break;
  case TOpenMode::None:
    break;
  }
}

TOrvaneMedia::TOpenMode TOrvaneMedia::OpenModeOf(const std::u16string &location) {
  // An empty text names nothing: as a path libvlc would make it the current directory.
  if (location.empty())
    return TOpenMode::None;
  if (NamesExistingFile(location))
    return TOpenMode::Path;
  // Only a text with a scheme is a location. libvlc 3 tries every access module on a
  // scheme-less location (a missing file, a directory), stays opening and crashes when the
  // player is stopped or released; as a path libvlc reports what is wrong with it.
  return HasLocationScheme(location) ? TOpenMode::Location : TOpenMode::Path;
}

TOrvaneMedia::~TOrvaneMedia() = default;

void TOrvaneMedia::OpenPath(const std::u16string &location) {
  if (libvlc_instance_t *instance = Instance ? Instance->GetInstanceHandle() : nullptr)
    MediaHandle.reset(LibVlcVersion < LIBVLC_V1_1_0
                          ? LibVlc10MediaNew(instance, Utf16ToUtf8(location))
                          : libvlc_media_new_path(instance, Utf16ToUtf8(location).c_str()));
}

void TOrvaneMedia::OpenLocation(const std::u16string &location) {
  if (libvlc_instance_t *instance = Instance ? Instance->GetInstanceHandle() : nullptr)
    MediaHandle.reset(LibVlcVersion < LIBVLC_V1_1_0
                          ? LibVlc10MediaNew(instance, Utf16ToUtf8(location))
                          : libvlc_media_new_location(instance, Utf16ToUtf8(location).c_str()));
}

void TOrvaneMedia::AddMediaOption(const std::u16string &option) {
  if (!MediaHandle)
    return;
  const std::string text = Utf16ToUtf8(TrimBlanks(option));
  if (!text.empty())
    libvlc_media_add_option(MediaHandle, text.c_str());
}

void TOrvaneMedia::ApplyDeinterlaceFilter(TDeinterlaceFilter filter) {
  if (filter == deOFF)
    AddMediaOption(u"deinterlace=0");
  else if (filter == deON)
    AddMediaOption(u"deinterlace=1");
}

void TOrvaneMedia::ApplyDeinterlaceMode(TDeinterlaceMode mode) {
  // A value outside the enum (a cast integer) has no text.
  if (mode < dmDISCARD || mode > dmIVTC)
    return;
  AddMediaOption(u"deinterlace-mode=" + Utf8ToUtf16(DeinterlaceModeNames[mode]));
}

} // namespace Orvane
