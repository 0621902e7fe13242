// The escapes of the test case and fixture files: \t \s (a blank, where a line
// ends in one) \n \0 \\ and \xHH (any byte, two hex digits).
#pragma once

#include <cctype>
#include <optional>
#include <string>

inline std::optional<std::string> unescape(const std::string& raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      text += raw[i];
      continue;
    }
    switch (raw[++i]) {
      case 't': text += '\t'; break;
      case 's': text += ' '; break;
      case 'n': text += '\n'; break;
      case '0': text += '\0'; break;
      case '\\': text += '\\'; break;
      case 'x': {
        const auto hex = [&](std::size_t at) {
          return at < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[at]));
        };
        if (!hex(i + 1) || !hex(i + 2)) return std::nullopt;
        text += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return text;
}
