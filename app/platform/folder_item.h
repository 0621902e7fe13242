// A file-location item: a path that may or may not exist.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class FolderItem {
 public:
  explicit FolderItem(std::filesystem::path path);

  // The containing folder; throws toolkit::NilObjectException for the root (and for
  // a relative path of one name). A trailing '/' is ignored: "/a/b/" is "/a/b".
  FolderItem parent() const;
  // The item `name` inside this one, whether or not it exists.
  // `name` is one name: empty, ".", ".." or a name holding '/' or NUL throws
  // std::invalid_argument, so a child never lies outside its folder.
  FolderItem child(const std::string& name) const;
  // False (never a failure) for a missing item.
  bool exists() const;
  // The full path as exactly one /bin/sh word, whatever bytes it holds: the whole
  // path in single quotes, each ' written as '\''.
  std::string shellPath() const;
  const std::filesystem::path& nativePath() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform
