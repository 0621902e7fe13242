// The face behind the font name "System".
#pragma once

#include <array>
#include <functional>

#include <QString>

namespace toolkit {

// Sans-serif faces with Helvetica's metrics, which the layouts' frames were drawn for,
// in order of preference. Qt's own default (DejaVu Sans on Debian) is some 9 % wider.
inline constexpr std::array<const char*, 5> kSystemFontFamilies = {
    "Liberation Sans", "Nimbus Sans", "Arimo", "Helvetica", "Arial"};

// The first of kSystemFontFamilies that `installed` answers true for, else the
// application's default family.
QString systemFontFamily(const std::function<bool(const QString&)>& installed);

// The same with Qt's font database; chosen once per process.
QString systemFontFamily();

}  // namespace toolkit
