// OrvaneInstance: TOrvane, the wrapper of one libvlc instance: its start options, its log
// and the instance itself, made on first use. No Qt here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneExport.h"
#include "OrvaneOwned.h"
#include "OrvaneUnit.h"

namespace Orvane {

/// One message of libvlc's log: its level (LIBVLC_DEBUG 0, LIBVLC_NOTICE 2, LIBVLC_WARNING 3,
/// LIBVLC_ERROR 4), the module that wrote it and its text, both UTF-8.
using TLogHandler =
    std::function<void(int level, const std::string &module, const std::string &text)>;

class TLibVlcLogRecord;
class TArgcArgs;


/// Wraps one libvlc instance: collects start options and makes the instance on the first
/// GetInstanceHandle (loading libvlc if needed). Nothing is loaded or made at construction.
///
/// From libvlc 2.1.0 on the wrapper listens to its instance's log (libvlc_log_set), which is
/// where libvlc says why a playback failed; the players' LastError comes from there. libvlc
/// has one log listener per instance: a program that wants the messages too uses
/// SetLogHandler, since its own libvlc_log_set would take them away from the players.
class ORVANE_CORE_EXPORT TOrvane {
public:
  /// An empty wrapper: no options, no instance, nothing loaded.
  TOrvane();
  /// Releases the instance, if one was made.
  ~TOrvane();
  /// Not copyable: it owns its libvlc instance.
  TOrvane(const TOrvane &) = delete;
  /// Not assignable: it owns its libvlc instance.
  TOrvane &operator=(const TOrvane &) = delete;

  /// Appends a start option unless it is empty or already held (ignoring letter case).
  void AddStartOption(const std::string &option);
  /// Appends a start option that only libvlc of version sinceVersion or later gets, after
  /// the collected options. A libvlc that refuses it (one built without the module that owns
  /// it) gets the instance made without these options instead of failing.
  void AddPreferredStartOption(const std::string &option, uint32_t sinceVersion);
  /// The libvlc instance, made on the first call; null when libvlc or libvlc_new fails.
  libvlc_instance_t *GetInstanceHandle();
  /// Why no instance could be made: LibVlcLastError, else why libvlc_new failed (which
  /// start option libvlc refused), else libvlc_errmsg, else empty.
  std::u16string GetLastErrorText() const;
  /// The loaded libvlc's version, major * 65536 + minor * 256 + patch; 0 when unknown.
  uint32_t GetLibVersion();
  /// Hands every message of the instance's log to handler as well (empty: none), from
  /// libvlc 2.1.0 on. It runs on libvlc's threads, often while libvlc holds locks of its
  /// own: it must return soon and must not call libvlc or the components. A message being
  /// handled when the handler is replaced may still reach the old one.
  void SetLogHandler(TLogHandler handler);
  /// The instance's error messages (library use: the players' error texts); never null.
  const std::shared_ptr<TLibVlcLogRecord> &LogRecord() const { return FLog; }

  /// The owned instance; null until GetInstanceHandle succeeds.
  TInstanceRef InstanceHandle;
  /// Cached version; 0 = not read yet.
  uint32_t LibVersion = 0;
  /// The extra start options in the order added (UTF-8).
  std::vector<std::string> Options;
  /// Whether libvlc older than 2.1.0 starts with the video title shown.
  bool TitleShow = false;

private:
  struct TPreferredOption {
    std::string option;
    uint32_t sinceVersion;
  };
  // The argument vector for libvlc_new with the given collected options, and with the
  // preferred options that this libvlc version gets when withPreferred is set.
  std::unique_ptr<TArgcArgs> BuildArguments(const std::vector<std::string> &options,
                                            bool withPreferred);
  // Whether this libvlc version gets any preferred option.
  bool HasPreferredOptions();
  // Finds which option made libvlc_new fail and says so.
  std::string DescribeStartFailure();

  std::shared_ptr<TLibVlcLogRecord> FLog;
  std::vector<TPreferredOption> FPreferredOptions;
  // Why the last libvlc_new failed, and for which options it was worked out.
  std::string FStartError;
  std::vector<std::string> FStartErrorOptions;
};

} // namespace Orvane
