// Draws the pictures of the bundle: three generic chip badges for the graphics maker's
// logo, a PCIe slot sketch, a gen3/gen4 scale behind the rate bar, and a star field for
// the N-body result. Usage: make_pictures OUTPUT_FOLDER
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

namespace {

// Size is set in pixels rather than points, so text comes out the same size in every picture
// whatever the screen resolution; bold only when asked.
QFont sans(int pixels, bool bold = false) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// A chip seen from above: pins on four sides, a rounded die, one letter.
void drawChip(QPainter& p, const QSize& size, QColor body, const QString& letter) {
  // The die keeps an 18-pixel margin left and right and 12 above and below, leaving room for the
  // pins; for the 112×96 logos it is 76×72 at (18, 12).
  const QRectF die(18, 12, size.width() - 36, size.height() - 24);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x9a, 0x9a, 0x9a));
  const int pins = 5;
  for (int i = 0; i < pins; ++i) {
    // Five pins per side, spread evenly along the die: for a 76×72 die they stand at x = 26, 40,
    // 54, 68, 82 and y = 20, 33, 46, 59, 72. Each is 4 pixels wide and 8 long, sticking out past
    // the die edge.
    const double x = die.left() + 8 + i * (die.width() - 20) / (pins - 1);
    const double y = die.top() + 8 + i * (die.height() - 20) / (pins - 1);
    p.drawRect(QRectF(x, die.top() - 8, 4, 8));
    p.drawRect(QRectF(x, die.bottom(), 4, 8));
    p.drawRect(QRectF(die.left() - 8, y, 8, 4));
    p.drawRect(QRectF(die.right(), y, 8, 4));
  }
  // The pins are drawn first so the die covers their inner ends; the fill runs from a lighter to a
  // darker tone of the body colour along the diagonal.
  QLinearGradient shade(die.topLeft(), die.bottomRight());
  shade.setColorAt(0, body.lighter(125));
  shade.setColorAt(1, body.darker(130));
  p.setBrush(shade);
  p.setPen(QPen(body.darker(170), 2));
  p.drawRoundedRect(die, 8, 8);
  // A faint inset outline 6 pixels inside the die, with no fill so the gradient still shows
  // through.
  p.setPen(QPen(QColor(255, 255, 255, 90), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(die.adjusted(6, 6, -6, -6), 5, 5);
  p.setPen(Qt::white);
  // The letter height is 62% of the die height: 72 × 0.62 is 44.64, truncated to 44 pixels.
  p.setFont(sans(static_cast<int>(die.height() * 0.62), true));
  p.drawText(die, Qt::AlignCenter, letter);
}

// The card edge in a slot, with host and device arrows.
void drawSlot(QPainter& p, const QSize& size) {
  // This picture covers its whole area itself, so it needs no transparent background.
  p.fillRect(QRect(QPoint(0, 0), size), QColor(0xf4, 0xf6, 0xf8));
  const QRectF board(10, 70, size.width() - 20, 52);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1f, 0x6b, 0x3a));
  p.drawRoundedRect(board, 4, 4);
  const QRectF slot(22, 86, size.width() - 44, 18);
  p.setBrush(QColor(0x22, 0x22, 0x22));
  p.drawRect(slot);
  p.setBrush(QColor(0xd4, 0xa0, 0x17));
  // Gold contacts 3 pixels wide every 6 pixels, stopping 4 short of each slot end. For the
  // 202-wide picture the slot spans x 22 to 180, the contacts start at 26, and the one at 56 is
  // skipped, which leaves the notch gap.
  for (double x = slot.left() + 4; x < slot.right() - 4; x += 6) {
    if (x > slot.left() + 30 && x < slot.left() + 38) continue;  // the key notch
    p.drawRect(QRectF(x, slot.top() + 4, 3, slot.height() - 8));
  }
  p.setPen(QColor(0x20, 0x30, 0x40));
  p.setFont(sans(18, true));
  p.drawText(QRectF(0, 4, size.width(), 26), Qt::AlignCenter, "PCIe");
  p.setFont(sans(11));
  p.drawText(QRectF(8, 34, 60, 16), Qt::AlignLeft | Qt::AlignVCenter, "host");
  p.drawText(QRectF(size.width() - 68, 34, 60, 16), Qt::AlignRight | Qt::AlignVCenter, "GPU");
  QPen arrow(QColor(0x00, 0x53, 0x92), 2);
  p.setPen(arrow);
  const double y = 56, left = 46, right = size.width() - 46;
  p.drawLine(QPointF(left, y), QPointF(right, y));
  p.drawLine(QPointF(right, y), QPointF(right - 7, y - 5));
  p.drawLine(QPointF(right, y), QPointF(right - 7, y + 5));
  p.drawLine(QPointF(left, y), QPointF(left + 7, y - 5));
  p.drawLine(QPointF(left, y), QPointF(left + 7, y + 5));
}

// Two reference bars above, and a light strip below where the window puts its own bar.
void drawScale(QPainter& p, const QSize& size) {
  p.fillRect(QRect(QPoint(0, 0), size), QColor(0xf7, 0xf9, 0xfb));
  p.setFont(sans(11));
  struct Bar { const char* label; double share; QColor colour; };
  const Bar bars[] = {{"gen3 x16", 0.45, QColor(0x8f, 0xa9, 0xc4)},
                      {"gen4 x16", 0.90, QColor(0x3b, 0x6e, 0xa5)}};
  // Bars start 84 pixels in, after their labels, and a share of 1 would end 12 pixels short of the
  // right edge. At width 372 that is 276 pixels, so the two bars are about 124 and 248 pixels
  // long.
  const double left = 84, full = size.width() - left - 12;
  for (int i = 0; i < 2; ++i) {
    const double top = 8 + i * 20;
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRectF(8, top, left - 12, 14), Qt::AlignLeft | Qt::AlignVCenter, bars[i].label);
    p.setPen(Qt::NoPen);
    p.setBrush(bars[i].colour);
    p.drawRoundedRect(QRectF(left, top + 1, full * bars[i].share, 12), 3, 3);
  }
  p.setPen(QPen(QColor(0xb0, 0xb8, 0xc0), 1, Qt::DashLine));
  // The dashed line at y = 50 lies below both bars (tops at 8 and 28, each 12 high) and marks off
  // the lower part of the picture.
  p.drawLine(QPointF(8, 50), QPointF(size.width() - 8, 50));
  p.setPen(QColor(0x66, 0x70, 0x7a));
  p.setFont(sans(10));
  p.drawText(QRectF(8, size.height() - 22, size.width() - 16, 16),
             Qt::AlignRight | Qt::AlignVCenter, "gen3 vs gen4");
}

// Small integer hash, so that the stars stand where they stood last build.
std::uint32_t next(std::uint32_t& state) {
  // A linear congruential step in 32-bit unsigned arithmetic, which wraps on overflow; the low
  // eight bits are dropped, so every result is below 2^24.
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

void drawStars(QPainter& p, const QSize& size) {
  QRadialGradient sky(QPointF(size.width() / 2.0, size.height() / 2.0), size.width() * 0.8);
  sky.setColorAt(0, QColor(0x1b, 0x1f, 0x4a));
  sky.setColorAt(1, QColor(0x05, 0x06, 0x14));
  p.fillRect(QRect(QPoint(0, 0), size), sky);
  // A fixed seed, so every run places the same stars with the same brightness.
  std::uint32_t seed = 12345;
  p.setPen(Qt::NoPen);
  // Each star takes four numbers in turn: x, y, a brightness from 120 to 255, and a one-in-ten
  // chance of the larger radius. Changing that order moves every star.
  for (int i = 0; i < 160; ++i) {
    const double x = next(seed) % size.width();
    const double y = next(seed) % size.height();
    const int light = 120 + static_cast<int>(next(seed) % 136);
    const double r = (next(seed) % 10 == 0) ? 1.4 : 0.7;
    p.setBrush(QColor(light, light, 255));
    p.drawEllipse(QPointF(x, y), r, r);
  }
  const QPointF centre(size.width() / 2.0, size.height() / 2.0);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x80, 0x90, 0xff, 110), 1));
  // Three flattened rings around the centre, with radii from 20×13 up to 48×31.
  for (int ring = 1; ring <= 3; ++ring) {
    p.drawEllipse(centre, 14.0 * ring + 6, 9.0 * ring + 4);
  }
  const QPointF bodies[] = {centre, centre + QPointF(26, -9), centre + QPointF(-36, 17),
                            centre + QPointF(10, 40)};
  const double radii[] = {7, 4, 3.5, 3};
  for (int i = 0; i < 4; ++i) {
    // Each body is a glow 2.5 times its radius that fades to fully transparent at the rim, so no
    // hard edge shows.
    QRadialGradient glow(bodies[i], radii[i] * 2.5);
    glow.setColorAt(0, QColor(255, 250, 220));
    glow.setColorAt(0.4, QColor(255, 200, 120, 200));
    glow.setColorAt(1, QColor(255, 160, 80, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(bodies[i], radii[i] * 2.5, radii[i] * 2.5);
  }
}

// Qt encodes the picture; the file is written by its name's bytes, which a QString
// cannot always hold.
bool save(const std::filesystem::path& folder, const char* file, QSize size, bool opaque,
          const std::function<void(QPainter&, const QSize&)>& draw) {
  // Painting happens on premultiplied ARGB; opaque pictures start white, the others transparent.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(opaque ? Qt::white : Qt::transparent);
  {
    // The painter lives in its own block so that it ends before the image is converted or encoded.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter, size);
  }
  // Opaque pictures drop their alpha channel before encoding.
  if (opaque) image = image.convertToFormat(QImage::Format_RGB32);
  const std::filesystem::path path = folder / file;
  // Only a lowercase ".jpg" extension picks JPEG at quality 92; anything else is written as PNG
  // with Qt's default compression.
  const bool jpeg = path.extension() == ".jpg";
  // Qt encodes into memory, and the bytes go out through std::ofstream, which opens the filesystem
  // path directly.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // An encoding failure, a write failure and a flush failure all give the same message and a false
  // result.
  if (!image.save(&buffer, jpeg ? "JPG" : "PNG", jpeg ? 92 : -1) ||
      !out.write(bytes.constData(), bytes.size()) || !out.flush()) {
    std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The GUI application has to exist before fonts and text drawing are used, so it is made before
  // the arguments are checked.
  QGuiApplication app(argc, argv);
  // Exit code 2 means wrong usage; 1 means a folder or picture that could not be made.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code error;
  // An existing folder is not an error here. Only the is_directory check that follows decides
  // whether to go on.
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    std::fprintf(stderr, "make_pictures: cannot make %s\n", argv[1]);
    return 1;
  }
  const QSize logo(112, 96);
  // Using &= keeps going after a failure, so every picture is attempted and the exit code tells
  // whether any of them failed.
  bool ok = true;
  // The three logos share one drawing and differ only in body colour and letter; only the .jpg one
  // is opaque.
  ok &= save(folder, "RadeonLogo.png", logo, false, [](QPainter& p, const QSize& s) {
    drawChip(p, s, QColor(0xc8, 0x1e, 0x1e), "R");
  });
  ok &= save(folder, "logo_geforce.jpg", logo, true, [](QPainter& p, const QSize& s) {
    drawChip(p, s, QColor(0x3c, 0x9a, 0x2e), "G");
  });
  ok &= save(folder, "M1Logo.png", logo, false, [](QPainter& p, const QSize& s) {
    drawChip(p, s, QColor(0x70, 0x74, 0x7a), "M");
  });
  ok &= save(folder, "PCIeZeverador.png", QSize(202, 133), false, drawSlot);
  ok &= save(folder, "pciegen3vsgen4.png", QSize(372, 105), false, drawScale);
  ok &= save(folder, "Bildschirmfoto128.png", QSize(130, 136), true, drawStars);
  return ok ? 0 : 1;
}
