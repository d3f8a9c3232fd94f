// Screenshots and what the tests read from them: a part of the screen or of a window,
// distinct colours and mean brightness.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QSet>

#include <cstdlib>

namespace OrvaneTest {

/// A rectangle of a window (window 0: the whole screen) as the screen shows it.
inline QImage GrabWindowRect(WId window, const QRect &r) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(window, r.x(), r.y(), r.width(), r.height())
      .toImage();
}

/// A widget's pixels as the screen shows them (native child windows, such as libvlc's,
/// included). A template, so that programs without Qt Widgets can use this header.
template <typename Widget> QImage GrabOnScreen(const Widget *w) {
  return GrabWindowRect(0, QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

/// Distinct colours (coarsely quantised) of a small copy: a test pattern has many, a black
/// or grey panel few.
inline int Colours(const QImage &img) {
  const QImage s = img.scaled(60, 40).convertToFormat(QImage::Format_RGB32);
  QSet<QRgb> seen;
  for (int r = 0; r < s.height(); ++r)
    for (int c = 0; c < s.width(); ++c)
      seen.insert(s.pixel(c, r) & 0xE0E0E0);
  return seen.size();
}

/// Mean grey level (0..255) of a small copy.
inline double MeanBrightness(const QImage &img) {
  const QImage s = img.scaled(40, 24).convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int r = 0; r < s.height(); ++r)
    for (int c = 0; c < s.width(); ++c)
      sum += qGray(s.pixel(c, r));
  return sum / (s.width() * s.height());
}

/// Share of the image's pixels (every fourth in both directions) close to a colour.
inline double ColourShare(const QImage &img, QRgb colour) {
  if (img.isNull())
    return 0;
  int hits = 0, total = 0;
  for (int y = 0; y < img.height(); y += 4)
    for (int x = 0; x < img.width(); x += 4) {
      const QRgb p = img.pixel(x, y);
      ++total;
      if (std::abs(qRed(p) - qRed(colour)) < 60 && std::abs(qGreen(p) - qGreen(colour)) < 60 &&
          std::abs(qBlue(p) - qBlue(colour)) < 60)
        ++hits;
    }
  return total ? double(hits) / total : 0;
}

} // namespace OrvaneTest
