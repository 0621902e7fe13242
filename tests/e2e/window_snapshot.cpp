// Takes what an X window shows on the screen now: saves it as a PNG (for a person to
// look at when a test fails) and says, for each rectangle asked (window coordinates,
// clipped to the window), how many colours it holds and which one covers most of it.
// Usage: window_snapshot WINDOW_ID OUT.png [X,Y,W,H ...]
// Prints one line a rectangle: "COLOURS RRGGBB PERCENT".
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

// Qt before Xlib, whose macros (Bool, Status) break Qt's headers.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRect>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Bits of `mask` shifted down to 0..255.
int channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1UL) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

bool parseRect(const char* text, QRect& rect) {
  int x = 0, y = 0, w = 0, h = 0;
  char end = 0;
  if (std::sscanf(text, "%d,%d,%d,%d%c", &x, &y, &w, &h, &end) != 4 || w <= 0 || h <= 0) return false;
  rect = QRect(x, y, w, h);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_snapshot WINDOW_ID OUT.png [X,Y,W,H ...]\n");
    return 2;
  }
  const ::Window window = std::strtoul(argv[1], nullptr, 0);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_snapshot: no display\n");
    return 1;
  }
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
    std::fprintf(stderr, "window_snapshot: window %s is not on the screen\n", argv[1]);
    return 1;
  }
  auto destroy = [](XImage* image) { XDestroyImage(image); };
  std::unique_ptr<XImage, decltype(destroy)> shot(
      XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
      destroy);
  if (!shot) {
    std::fprintf(stderr, "window_snapshot: cannot read window %s\n", argv[1]);
    return 1;
  }
  QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(shot.get(), x, y);
      image.setPixel(x, y, qRgb(channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                                channel(pixel, shot->blue_mask)));
    }
  }
  XCloseDisplay(display);
  // Qt encodes; the file is written by its name's bytes.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  if (!image.save(&buffer, "PNG") || !out.write(png.constData(), png.size()) || !out.flush()) {
    std::fprintf(stderr, "window_snapshot: cannot write %s\n", argv[2]);
    return 1;
  }

  for (int i = 3; i < argc; ++i) {
    QRect rect;
    if (!parseRect(argv[i], rect)) {
      std::fprintf(stderr, "window_snapshot: \"%s\" is not X,Y,W,H\n", argv[i]);
      return 2;
    }
    rect &= image.rect();
    std::map<QRgb, long> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFFu];
    }
    QRgb top = 0;
    long most = 0;
    for (const auto& [colour, count] : counts) {
      if (count > most) {
        top = colour;
        most = count;
      }
    }
    const long all = static_cast<long>(rect.width()) * rect.height();
    std::printf("%zu %06X %ld\n", counts.size(), static_cast<unsigned>(top), all > 0 ? most * 100 / all : 0);
  }
  return 0;
}
