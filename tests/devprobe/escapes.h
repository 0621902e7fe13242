// The escapes of the test case and fixture files: \t \s (a blank, where a line
// ends in one) \n \0 and \\.
#pragma once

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
      default: return std::nullopt;
    }
  }
  return text;
}
