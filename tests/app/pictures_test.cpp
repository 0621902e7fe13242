/*
 * Tests the picture accessors' cache through a loader double. Each accessor asks for its own
 * resource name and keeps the first picture found, answering it later without loading again. An
 * accessor asks again while the loader finds nothing or throws, and its cache is dropped on
 * Finalise. SetUp and TearDown reset the cache and install or remove the double, so tests share no
 * pictures. A last test loads the built pictures through BundlePictureLoader and checks their
 * pixel sizes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "fixtures.h"

namespace app_test {
namespace {

using Outcome = PictureLoaderDouble::Outcome;

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache is reset before the loader is installed, so no picture kept by an earlier test
    // answers without a load.
    ResetPictureCacheForTesting();
    toolkit::setPictureLoader(&loader);
  }
  void TearDown() override {
    toolkit::setPictureLoader(nullptr);
    ResetPictureCacheForTesting();
  }
  PictureLoaderDouble loader;
};

TEST_F(PicturesTest, EachAccessorAsksForItsResourceName) {
  struct Accessor {
    toolkit::PictureRef (*get)();
    const char* resource;
  };
  const Accessor accessors[] = {{&RadeonLogo, "RadeonLogo"},
                                {&logo_geforce, "logo_geforce.jpg"},
                                {&M1Logo, "M1Logo"},
                                {&PCIeZeverador, "PCIeZeverador"},
                                {&pciegen3vsgen4, "pciegen3vsgen4"},
                                {&Bildschirmfoto128, "Bildschirmfoto128"}};
  for (const auto& a : accessors) {
    loader.asked.clear();
    // The request list is cleared before each call, so it must hold only this accessor's one name.
    EXPECT_NE(a.get(), nullptr) << a.resource;
    EXPECT_EQ(loader.asked, std::vector<std::string>{a.resource});
  }
}

TEST_F(PicturesTest, FirstSuccessIsKeptAndAnsweredWithoutLoadingAgain) {
  const auto first = RadeonLogo();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RadeonLogo(), first);
  // Later calls return the same handle, and the loader's count stays at 1.
  EXPECT_EQ(RadeonLogo(), first);
  EXPECT_EQ(loader.count("RadeonLogo"), 1);
}

TEST_F(PicturesTest, WhileNothingIsFoundEveryCallAsksAgain) {
  loader.defaults["M1Logo"] = Outcome::None;
  // A null answer is not kept: three calls make three loads, the fourth finds a picture, and the
  // fifth is answered from the cache, so the count is 4.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(M1Logo(), nullptr);
  EXPECT_EQ(loader.count("M1Logo"), 3);
  loader.defaults["M1Logo"] = Outcome::Picture;
  const auto found = M1Logo();
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(M1Logo(), found);
  EXPECT_EQ(loader.count("M1Logo"), 4);
}

TEST_F(PicturesTest, LoaderFailurePassesOnAndTheNextCallTriesAgain) {
  // Only the first request is scripted to fail; the exception reaches the caller, and the second
  // request gets the default picture.
  loader.scripted["logo_geforce.jpg"] = {Outcome::Failure};
  EXPECT_THROW(logo_geforce(), std::runtime_error);
  const auto second = logo_geforce();
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(logo_geforce(), second);
  EXPECT_EQ(loader.count("logo_geforce.jpg"), 2);
}

// Each accessor keeps its own state: pciegen3vsgen4 loads once while PCIeZeverador keeps asking.
TEST_F(PicturesTest, AccessorsKeepTheirOwnState) {
  loader.defaults["PCIeZeverador"] = Outcome::None;
  EXPECT_NE(pciegen3vsgen4(), nullptr);
  EXPECT_EQ(PCIeZeverador(), nullptr);
  EXPECT_NE(pciegen3vsgen4(), nullptr);
  EXPECT_EQ(PCIeZeverador(), nullptr);
  EXPECT_EQ(loader.count("pciegen3vsgen4"), 1);
  EXPECT_EQ(loader.count("PCIeZeverador"), 2);
}

TEST_F(PicturesTest, FinalisationDropsTheCacheBeforeTheQtApplicationGoes) {
  // The weak_ptr observes without owning, so its expiring after Finalise shows no owner of the
  // picture remains.
  std::weak_ptr<const toolkit::Picture> kept = RadeonLogo();
  ASSERT_FALSE(kept.expired());
  startup::Finalise();
  EXPECT_TRUE(kept.expired());
}

// The pictures the build draws into the bundle, found by the bundle loader's rule: a
// name with an extension is that file, one without is tried as NAME.png and so on.
TEST(BundlePicturesTest, BuiltPicturesLoadByTheirResourceNamesAtCanvasSizes) {
  toolkit::BundlePictureLoader bundle(QUILLON_TEST_RESOURCES);
  struct Expected {
    const char* resource;
    QSize size;
  };
  const Expected expected[] = {{"RadeonLogo", {112, 96}},        {"logo_geforce.jpg", {112, 96}},
                               {"M1Logo", {112, 96}},            {"PCIeZeverador", {202, 133}},
                               {"pciegen3vsgen4", {372, 105}},   {"Bildschirmfoto128", {130, 136}}};
  for (const auto& e : expected) {
    const toolkit::PictureRef picture = bundle.load(e.resource);
    ASSERT_NE(picture, nullptr) << e.resource;
    EXPECT_EQ(picture->pixmap().size(), e.size) << e.resource;
  }
  // An unknown name answers null rather than throwing.
  EXPECT_EQ(bundle.load("NoSuchPicture"), nullptr);
}

}  // namespace
}  // namespace app_test
