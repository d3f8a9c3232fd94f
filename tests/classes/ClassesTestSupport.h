// Shared by the wrapper tests: a scratch directory with the files the media cases need, and
// the table of media cases that both the real libvlc and the fake are checked against.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "OrvaneUnit.h"

namespace ClassesTest {

// A fresh directory under /tmp, removed with its contents at the end. mkdtemp's letters and
// the underscores are all URI-safe, so an MRL of a file in it is predictable.
class ScratchDir {
public:
  ScratchDir() {
    char name[] = "/tmp/orvane_classes_XXXXXX";
    if (mkdtemp(name))
      path = name;
  }
  ~ScratchDir() {
    if (!path.empty())
      std::system(("rm -rf '" + path + "'").c_str());
  }
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;

  std::string operator/(const std::string &name) const { return path + "/" + name; }

  std::string path;
};

inline void WriteFile(const std::string &path, const std::string &content = "x") {
  std::ofstream(path, std::ios::binary) << content;
}

inline void CopyFile(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}

// A name with accents, CJK and an emoji (outside the BMP, a surrogate pair in UTF-16), and
// the way libvlc writes it in an MRL.
const std::string NonAsciiName = "\xC3\xA9 \xC3\xA0 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAC.ts";
const std::string NonAsciiNameInMrl = "%C3%A9%20%C3%A0%20%E6%97%A5%E6%9C%AC%20%F0%9F%8E%AC.ts";
const std::string NonAsciiUrl =
    "http://example.com/\xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x8E\xAC.ts?a=b c";

struct MediaCase {
  std::string name;     // the row's name
  std::string location; // UTF-8 text; given to TOrvaneMedia as UTF-16
  bool isPath;          // libvlc_media_new_path (else libvlc_media_new_location)
  std::string mrl;      // what libvlc_media_get_mrl gives; empty: no media is made
};

inline std::string CurrentDir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? buf : "";
}

// Fills the scratch directory and gives the cases over it.
inline std::vector<MediaCase> MediaCases(const ScratchDir &dir) {
  WriteFile(dir / "plain.ts");
  WriteFile(dir / NonAsciiName);
  mkdir((dir / "folder.ts").c_str(), 0755);
  symlink((dir / "plain.ts").c_str(), (dir / "link.ts").c_str());
  symlink((dir / "gone.ts").c_str(), (dir / "dangling.ts").c_str());
  const std::string file = "file://" + dir.path + "/";
  // Only a text with a scheme is a location; every other text is a path, which libvlc
  // reports when it cannot open it (a scheme-less location makes libvlc 3 crash).
  return {
      {"ExistingFile", dir / "plain.ts", true, file + "plain.ts"},
      {"NonAsciiFile", dir / NonAsciiName, true, file + NonAsciiNameInMrl},
      {"LinkToFile", dir / "link.ts", true, file + "link.ts"},
      {"MissingFile", dir / "missing.ts", true, file + "missing.ts"},
      {"Directory", dir / "folder.ts", true, file + "folder.ts"},
      {"DanglingLink", dir / "dangling.ts", true, file + "dangling.ts"},
      {"RelativeName", "no/such/clip.ts", true, "file://" + CurrentDir() + "/no/such/clip.ts"},
      {"DriveLetterOnLinux", "C:/clip.ts", true, "file://" + CurrentDir() + "/C%3A/clip.ts"},
      {"SchemeAfterBlanks", " \thttp://127.0.0.1:1/x.ts", false, " \thttp://127.0.0.1:1/x.ts"},
      {"HttpUrl", "http://127.0.0.1:1/stream.ts", false, "http://127.0.0.1:1/stream.ts"},
      {"NonAsciiUrl", NonAsciiUrl, false, NonAsciiUrl},
      {"UnknownScheme", "no+such-scheme.x://y", false, "no+such-scheme.x://y"},
      {"SchemeWithDemux", "http/ts://127.0.0.1:1/x", false, "http/ts://127.0.0.1:1/x"},
      {"FileUrl", file + "missing.ts", false, file + "missing.ts"},
      {"Empty", "", false, ""},
  };
}

} // namespace ClassesTest
