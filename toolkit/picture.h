// Pictures of the application bundle, loaded by resource name.
#pragma once

#include <memory>
#include <string>

#include <QPixmap>

namespace toolkit {

class Picture {
 public:
  explicit Picture(QPixmap pixmap, std::string name = {}) : pixmap_(std::move(pixmap)), name_(std::move(name)) {}
  const QPixmap& pixmap() const { return pixmap_; }
  // The resource name it was loaded by; empty when not loaded by name.
  const std::string& name() const { return name_; }

 private:
  QPixmap pixmap_;
  std::string name_;
};

using PictureRef = std::shared_ptr<const Picture>;

class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  // The picture of that resource name, nullptr when there is none; may throw.
  virtual PictureRef load(const std::string& resourceName) = 0;
};

// Looks in the bundle's Resources folder (Contents/Resources beside the executable's
// MacOS folder). A name with an extension is that file; a name without one is the
// first of NAME.png, NAME.jpg, NAME.jpeg, NAME that exists and decodes.
class BundlePictureLoader : public PictureLoader {
 public:
  BundlePictureLoader();  // the running executable's bundle
  explicit BundlePictureLoader(std::string resourcesFolder);
  PictureRef load(const std::string& resourceName) override;

 private:
  std::string folder_;
};

// The loader the application uses; tests may replace it.
PictureLoader& pictureLoader();
void setPictureLoader(PictureLoader* loader);  // nullptr restores the bundle loader

}  // namespace toolkit
