#include "toolkit/picture.h"

#include <filesystem>
#include <system_error>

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

PictureRef decode(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return nullptr;
  QImageReader reader(QString::fromStdString(file.string()));
  // Decide by the content, not the name: "M1Logo" has no extension to go by.
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  if (image.isNull()) return nullptr;
  return std::make_shared<const Picture>(QPixmap::fromImage(image));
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
  if (fs::path(resourceName).has_extension()) return decode(folder / resourceName);
  for (const char* extension : {".png", ".jpg", ".jpeg", ""}) {
    if (auto picture = decode(folder / (resourceName + extension))) return picture;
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
