// orvane_form_consumer <media file>: the form that Qt Designer saved (ui_PlayerForm.h, made
// by uic) holds a player whose properties were changed in Designer, and two connections made
// in Designer's signal/slot editor (a slider to the player's SetVolume, the player's
// fullScreenChanged to a check box). Exits 3 when a value or a connection did not come
// through, else plays the file like orvane_consumer.
#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QWidget>
#include <cstdio>

#include "OrvanePlayerUnit.h"
#include "PlayUntilPlaying.h"
#include "ui_PlayerForm.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <media file>\n", argv[0]);
    return 2;
  }
  QWidget form;
  Ui::PlayerForm ui;
  ui.setupUi(&form);
  Orvane::TOrvanePlayer &player = *ui.Player;

  int wrong = 0;
  auto expect = [&](bool ok, const char *what) {
    if (!ok) {
      std::fprintf(stderr, "form value lost: %s\n", what);
      ++wrong;
    }
  };
  expect(!player.IsDesignMode() && player.VideoWindow && player.MouseEventCtrl,
         "a player made by uic is a live player with video window and overlay");
  expect(player.MouseEventsHandler() == Orvane::mehVideoLAN, "MouseEventsHandler mehVideoLAN");
  expect(!player.SpuShow(), "SpuShow false");
  expect(!player.OsdShow(), "OsdShow false");
  expect(player.TitleShow(), "TitleShow true");
  expect(player.TitleShowPos() == Orvane::plvPosBottom, "TitleShowPos plvPosBottom");
  expect(player.TitleShowTimeOut() == 3500, "TitleShowTimeOut 3500");
  expect(player.SnapShotFmt() == "jpg", "SnapShotFmt jpg");
  expect(player.DeinterlaceFilter() == Orvane::deON, "DeinterlaceFilter deON");
  expect(player.DeinterlaceMode() == Orvane::dmYADIF2x, "DeinterlaceMode dmYADIF2x");
  expect(player.StartOptions() ==
             QStringList({"--vout=dummy", "--aout=dummy", "--gl=none", "--gles2=none"}),
         "StartOptions --vout=dummy --aout=dummy --gl=none --gles2=none");
  expect(player.UseEvents(), "UseEvents true (not in the form)");
  expect(player.Volume() == 40, "Volume 40");
  expect(player.FullScreenOnDblClick(), "FullScreenOnDblClick true");
  ui.VolumeSlider->setValue(25);
  expect(player.Volume() == 25, "the slider's valueChanged(int) reaches SetVolume(int)");
  form.show();
  player.SetFullScreen(true);
  expect(ui.FullScreenBox->isChecked(), "fullScreenChanged(bool) reaches the check box");
  player.SetFullScreen(false);
  expect(!ui.FullScreenBox->isChecked() && !player.isWindow(), "back from full screen");
  if (wrong)
    return 3;
  std::printf("form values as saved\n");
  return PlayUntilPlaying(app, player, argv[1]);
}
