/*
 * Picks the face for "System" by testing kSystemFontFamilies in order against a predicate; the
 * no-argument form asks Qt's font database once and keeps the answer.
 */
#include "toolkit/system_font.h"

#include <QApplication>
#include <QFontDatabase>

namespace toolkit {

QString systemFontFamily(const std::function<bool(const QString&)>& installed) {
  for (const char* family : kSystemFontFamilies) {
    const QString name = QString::fromLatin1(family);
    if (installed(name)) return name;
  }
  return QApplication::font().family();
}

QString systemFontFamily() {
  static const QString family =
      systemFontFamily([](const QString& name) { return QFontDatabase::hasFamily(name); });
  return family;
}

}  // namespace toolkit
