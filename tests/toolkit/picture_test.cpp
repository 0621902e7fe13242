/*
 * Tests BundlePictureLoader, which looks up a picture by resource name in one folder. A name with
 * an extension means that file only, while a name without one tries candidates in a fixed order
 * and takes the first that exists and decodes. Names that leave the folder, and files that are not
 * regular files, yield nothing. Each picture gets a distinct width, so the loaded width tells
 * which file won. Further tests cover the default Resources folder and replacing the global
 * loader.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include "toolkit/picture.h"

namespace {

namespace fs = std::filesystem;
using toolkit::BundlePictureLoader;

// Writes a picture `width` pixels wide to `file`, named by its bytes (which a QString
// cannot always hold).
void writePicture(const fs::path& file, int width, const char* format) {
  // Only the width matters to the tests; the height and colour just make a valid image.
  QImage image(width, 3, QImage::Format_RGB32);
  image.fill(Qt::green);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(image.save(&buffer, format));
  // Opening through fs::path keeps a file name's raw bytes, including ones that are not valid
  // UTF-8.
  std::ofstream out(file, std::ios::binary);
  ASSERT_TRUE(out.write(bytes.constData(), bytes.size()));
}

// A folder of pictures whose widths tell which file was loaded.
class PictureFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name keep tests apart, and the folder is emptied first in case
    // an earlier run left files behind.
    folder = fs::temp_directory_path() /
             ("toolkit-pictures-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  void picture(const std::string& name, int width, const char* format) { writePicture(folder / name, width, format); }
  void junk(const std::string& name) { std::ofstream(folder / name) << "not a picture"; }

  int widthOf(const std::string& resourceName) {
    auto picture = BundlePictureLoader(folder.string()).load(resourceName);
    // 0 stands for "no picture", since every written picture is at least 1 pixel wide.
    return picture ? picture->pixmap().width() : 0;
  }

  fs::path folder;
};

TEST_F(PictureFolder, NameWithAnExtensionIsThatFileOnly) {
  picture("logo_geforce.jpg", 11, "JPG");
  picture("other.jpg.png", 12, "PNG");
  EXPECT_EQ(widthOf("logo_geforce.jpg"), 11);
  // "other.jpg" has an extension, so "other.jpg.png" is never tried.
  EXPECT_EQ(widthOf("other.jpg"), 0);  // no other names are tried for it
}

TEST_F(PictureFolder, NameWithoutExtensionTakesTheFirstThatExistsAndDecodes) {
  picture("A.png", 1, "PNG");
  picture("A.jpg", 2, "JPG");
  picture("A", 3, "PNG");
  picture("B.jpg", 4, "JPG");
  picture("B.jpeg", 5, "JPG");
  picture("C.jpeg", 6, "JPG");
  picture("C", 7, "PNG");
  picture("D", 8, "PNG");  // the bare name, its content decides the format
  junk("E.png");           // exists but does not decode: the next one counts
  picture("E.jpg", 9, "JPG");
  junk("F");
  struct Case {
    const char* name;
    int width;
  };
  // The expected widths show the order .png, .jpg, .jpeg, then the bare name. For example, E.png
  // exists but fails to decode, so E.jpg with width 9 wins, and F has only undecodable junk,
  // giving 0.
  for (const Case& c : {Case{"A", 1}, Case{"B", 4}, Case{"C", 6}, Case{"D", 8}, Case{"E", 9}, Case{"F", 0},
                        Case{"Missing", 0}}) {
    EXPECT_EQ(widthOf(c.name), c.width) << c.name;
  }
}

TEST_F(PictureFolder, NamesThatLeaveTheFolderFindNothing) {
  fs::create_directories(folder / "sub");
  picture("sub/X.png", 5, "PNG");
  picture("Y.png", 6, "PNG");
  // Subfolders, parent references, the empty name, "." and ".." all find nothing, even though
  // sub/X.png exists.
  for (const char* name : {"sub/X", "../Y", "", ".", ".."}) EXPECT_EQ(widthOf(name), 0) << name;
}

TEST_F(PictureFolder, LoadsFromAFolderWhoseNameIsNotUtf8) {
  const fs::path bad = folder / "bad\xff\xfe";
  fs::create_directories(bad);
  writePicture(bad / "RadeonLogo.png", 14, "PNG");
  writePicture(bad / "logo_geforce.jpg", 15, "JPG");
  for (const auto& [name, width] : {std::pair{"RadeonLogo", 14}, std::pair{"logo_geforce.jpg", 15}}) {
    auto picture = BundlePictureLoader(bad.string()).load(name);
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->pixmap().width(), width) << name;
  }
}

TEST_F(PictureFolder, AnythingButARegularFileIsNoPicture) {
  fs::create_directories(folder / "Dir.png");
  // A fifo is neither a folder nor a regular file, so the loader must skip it without opening it.
  ASSERT_EQ(::mkfifo((folder / "Fifo.png").c_str(), 0600), 0);
  // A fifo with no writer would block a reader that waited for one.
  EXPECT_EQ(widthOf("Dir"), 0);
  EXPECT_EQ(widthOf("Fifo"), 0);
}

// The default folder: Resources beside the folder that holds the running executable.
TEST(BundlePictures, DefaultFolderIsTheBundlesResources) {
  // /proc/self/exe gives the running binary's real path on Linux.
  const fs::path exe = fs::canonical("/proc/self/exe");
  const fs::path resources = exe.parent_path().parent_path() / "Resources";
  // Resources is removed afterwards only if this test created it, so a folder that already existed
  // is kept.
  const bool existed = fs::exists(resources);
  fs::create_directories(resources);
  const std::string name = "toolkit-test-picture-" + std::to_string(::getpid());
  writePicture(resources / (name + ".png"), 13, "PNG");
  auto picture = BundlePictureLoader().load(name);
  // The file is removed before the assertions, so a failure still leaves nothing behind.
  fs::remove(resources / (name + ".png"));
  if (!existed) fs::remove(resources);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixmap().width(), 13);
}

// Records every name it is asked for and finds nothing.
class CountingLoader : public toolkit::PictureLoader {
 public:
  toolkit::PictureRef load(const std::string& name) override {
    names.push_back(name);
    return nullptr;
  }
  std::vector<std::string> names;
};

TEST(PictureLoaderChoice, ReplacedForTestsAndRestored) {
  CountingLoader counting;
  toolkit::setPictureLoader(&counting);
  EXPECT_EQ(&toolkit::pictureLoader(), &counting);
  toolkit::pictureLoader().load("RadeonLogo");
  EXPECT_EQ(counting.names, std::vector<std::string>{"RadeonLogo"});
  // Passing null restores the default, which must be a BundlePictureLoader.
  toolkit::setPictureLoader(nullptr);
  EXPECT_NE(dynamic_cast<BundlePictureLoader*>(&toolkit::pictureLoader()), nullptr);
}

}  // namespace
