#include "toolkit/picture.h"

namespace toolkit {
BundlePictureLoader::BundlePictureLoader() = default;
BundlePictureLoader::BundlePictureLoader(std::string resourcesFolder) : folder_(std::move(resourcesFolder)) {}
PictureRef BundlePictureLoader::load(const std::string&) { return nullptr; }
PictureLoader& pictureLoader() { static BundlePictureLoader loader; return loader; }
void setPictureLoader(PictureLoader*) {}
}  // namespace toolkit
