#include "toolkit/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include <QFile>
#include <QImageReader>

namespace toolkit {
namespace {

namespace fs = std::filesystem;

std::string bundleResources() {
  std::error_code error;
  const fs::path exe = fs::canonical("/proc/self/exe", error);
  if (error) return {};
  // .../Contents/MacOS/<executable> -> .../Contents/Resources
  return (exe.parent_path().parent_path() / "Resources").string();
}

PictureRef decode(const fs::path& file, const std::string& resourceName) {
  // Qt is handed the open file, never its name: a QString cannot hold a name whose
  // bytes are not UTF-8 (a folder "bad\xff\xfe"), and Qt would open another path.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat status {};
  QFile device;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      !device.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return nullptr;
  }
  QImageReader reader(&device);
  // Decide by the content, not the name: "M1Logo" has no extension to go by.
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  if (image.isNull()) return nullptr;
  return std::make_shared<const Picture>(QPixmap::fromImage(image), resourceName);
}

PictureLoader* gReplacement = nullptr;

}  // namespace

BundlePictureLoader::BundlePictureLoader() : folder_(bundleResources()) {}

BundlePictureLoader::BundlePictureLoader(std::string resourcesFolder)
    : folder_(std::move(resourcesFolder)) {}

PictureRef BundlePictureLoader::load(const std::string& resourceName) {
  // A resource name names a file of the folder itself, never a path elsewhere.
  if (folder_.empty() || resourceName.empty() || resourceName == "." || resourceName == ".." ||
      resourceName.find('/') != std::string::npos || resourceName.find('\0') != std::string::npos) {
    return nullptr;
  }
  const fs::path folder(folder_);
  if (fs::path(resourceName).has_extension()) return decode(folder / resourceName, resourceName);
  for (const char* extension : {".png", ".jpg", ".jpeg", ""}) {
    if (auto picture = decode(folder / (resourceName + extension), resourceName)) return picture;
  }
  return nullptr;
}

PictureLoader& pictureLoader() {
  if (gReplacement != nullptr) return *gReplacement;
  static BundlePictureLoader bundle;
  return bundle;
}

void setPictureLoader(PictureLoader* loader) { gReplacement = loader; }

}  // namespace toolkit
