// Loads libvlc from the folder named by the first argument and calls a function of libvlc
// 4.0.0, so that the loader's own report runs. Built twice: as a console program (the line
// on standard output, the exit code) and for the GUI subsystem (a message box).
//
// A watcher thread looks for a window captioned "libvlc" for at most ten seconds; when one
// appears it writes what the box shows to the file named by the second argument and presses
// its OK button, so that nothing waits for a person. After the report returns, the program
// adds "returned" to that file.
#include <windows.h>

#include <cstdio>
#include <string>

#include "OrvaneUnit.h"

namespace {

std::string resultFile;

void Append(const std::string &line) {
  if (FILE *f = std::fopen(resultFile.c_str(), "ab")) {
    std::fputs((line + "\n").c_str(), f);
    std::fclose(f);
  }
}

struct TBoxParts {
  int okButtons = 0;
  int otherButtons = 0;
  bool errorIcon = false;
};

BOOL CALLBACK InspectChild(HWND child, LPARAM data) {
  auto *parts = reinterpret_cast<TBoxParts *>(data);
  if (!IsWindowVisible(child))
    return TRUE;
  char className[64] = {};
  GetClassNameA(child, className, sizeof className);
  const LONG style = GetWindowLongA(child, GWL_STYLE);
  if (lstrcmpiA(className, "Button") == 0) {
    if (GetDlgCtrlID(child) == IDOK)
      ++parts->okButtons;
    else
      ++parts->otherButtons;
  } else if (lstrcmpiA(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
    const HICON shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    parts->errorIcon = shown && shown == LoadIconA(nullptr, IDI_ERROR);
  }
  return TRUE;
}

DWORD WINAPI CloseTheBox(LPVOID) {
  for (int waited = 0; waited < 10000; waited += 10) {
    HWND box = FindWindowA(nullptr, "libvlc");
    if (!box) {
      Sleep(10);
      continue;
    }
    char text[1024] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text); // the text of a message box
    TBoxParts parts;
    EnumChildWindows(box, InspectChild, reinterpret_cast<LPARAM>(&parts));
    Append("caption libvlc");
    Append(std::string("text ") + text);
    Append(parts.errorIcon ? "icon error" : "icon other");
    Append(parts.okButtons == 1 && parts.otherButtons == 0 ? "buttons OK" : "buttons other");
    Append(GetWindow(box, GW_OWNER) ? "owner some" : "owner none");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return 0;
  }
  Append("no box");
  return 1;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3)
    return 2;
  resultFile = argv[2];
  HANDLE watcher = CreateThread(nullptr, 0, CloseTheBox, nullptr, 0, nullptr);
  Orvane::LoadLibVlc(argv[1]);
  if (!Orvane::LibVlcLastError.empty()) {
    Append("load failed: " + Orvane::LibVlcLastError);
    return 1;
  }
  Orvane::libvlc_media_player_stop_async(nullptr); // the report
  Append("returned");
  WaitForSingleObject(watcher, 1000);
  return 0;
}
