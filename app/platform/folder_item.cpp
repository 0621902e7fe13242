#include "app/platform/folder_item.h"

#include <stdexcept>
#include <system_error>

#include "toolkit/failure.h"

namespace platform {

namespace {

// "/a/b/" and "/a/b" name the same item; keep one spelling so that parent() of
// either is "/a".
std::filesystem::path withoutTrailingSeparators(std::filesystem::path path) {
  std::string text = path.native();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

FolderItem::FolderItem(std::filesystem::path path) : path_(withoutTrailingSeparators(std::move(path))) {}

FolderItem FolderItem::parent() const {
  if (!path_.has_relative_path()) {
    throw toolkit::NilObjectException("the folder \"" + path_.native() + "\" has no parent");
  }
  std::filesystem::path up = path_.parent_path();
  if (up.empty()) {
    throw toolkit::NilObjectException("the item \"" + path_.native() + "\" has no parent");
  }
  return FolderItem(std::move(up));
}

FolderItem FolderItem::child(const std::string& name) const {
  // A name is one step down: a slash or a dot step would lead somewhere else.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    throw std::invalid_argument("not a name of an item in a folder: \"" + name + "\"");
  }
  return FolderItem(path_ / name);
}

bool FolderItem::exists() const {
  std::error_code error;
  return std::filesystem::exists(path_, error);
}

std::string FolderItem::shellPath() const {
  // Inside single quotes the shell gives no character a meaning; a single quote itself
  // ends the quoted part, is written escaped and a new quoted part begins.
  const std::string& raw = path_.native();
  std::string quoted;
  quoted.reserve(raw.size() + 2);
  quoted += '\'';
  for (char c : raw) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

}  // namespace platform
