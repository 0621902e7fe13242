#include "app/platform/folder_item.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/platform/real.h"
#include "tests/platform/temp_folder.h"
#include "toolkit/failure.h"

namespace {

namespace fs = std::filesystem;
using platform::FolderItem;

TEST(FolderItem, ParentAndChild) {
  const FolderItem exe("/b/Quillon.app/Contents/MacOS/Quillon");
  EXPECT_EQ(exe.parent().nativePath(), "/b/Quillon.app/Contents/MacOS");
  EXPECT_EQ(exe.parent().parent().child("Resources").nativePath(), "/b/Quillon.app/Contents/Resources");
  EXPECT_EQ(FolderItem("/a/b/").parent().nativePath(), "/a");
  EXPECT_EQ(FolderItem("/a").parent().nativePath(), "/");
  EXPECT_EQ(FolderItem("/").child("etc").nativePath(), "/etc");
}

TEST(FolderItem, RootHasNoParent) {
  EXPECT_THROW(FolderItem("/").parent(), toolkit::NilObjectException);
  EXPECT_THROW(FolderItem("/a").parent().parent(), toolkit::NilObjectException);
  EXPECT_THROW(FolderItem("relative").parent(), toolkit::NilObjectException);
}

TEST(FolderItem, ChildTakesOneNameOnly) {
  const FolderItem folder("/a");
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "x/y", "/etc", std::string("x\0y", 3)}) {
    EXPECT_THROW(folder.child(name), std::invalid_argument) << name;
  }
  EXPECT_EQ(folder.child("...").nativePath(), "/a/...");
  EXPECT_EQ(folder.child(" x ").nativePath(), "/a/ x ");
}

TEST(FolderItem, ExistsIsFalseForMissingItems) {
  platform_test::TempFolder temp;
  const FolderItem base(temp.path());
  std::ofstream(temp.path() / "file") << "x";
  fs::create_directory(temp.path() / "folder");

  EXPECT_TRUE(base.exists());
  EXPECT_TRUE(base.child("file").exists());
  EXPECT_TRUE(base.child("folder").exists());
  EXPECT_FALSE(base.child("missing").exists());
  // Below a missing folder, and below a file: an item all the same, just not there.
  const FolderItem deep = base.child("missing").child("Contents").child("MacOS").child("tool");
  EXPECT_EQ(deep.nativePath(), temp.path() / "missing/Contents/MacOS/tool");
  EXPECT_FALSE(deep.exists());
  EXPECT_FALSE(base.child("file").child("below").exists());
}

TEST(FolderItem, ShellPathQuotesWholePath) {
  EXPECT_EQ(FolderItem("/a b").shellPath(), "'/a b'");
  EXPECT_EQ(FolderItem("/it's").shellPath(), "'/it'\\''s'");
  EXPECT_EQ(FolderItem("/$x`y`").shellPath(), "'/$x`y`'");
}

// Each name makes a folder; "cd <shell path>; pwd" must land exactly there and run
// nothing that the name spells. The shell starts in the base folder, so whatever a
// name might run would leave a file named "pwned" below it.
class ShellPathHostileNames : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(temp_.path());
  }
  void TearDown() override { fs::current_path(previous_); }

  bool anythingPwned() const {
    for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
      if (entry.path().filename() == "pwned") return true;
    }
    return false;
  }

  platform_test::TempFolder temp_;
  fs::path previous_;
};

TEST_F(ShellPathHostileNames, LandExactlyThereAndRunNothingElse) {
  const std::vector<std::string> names = {
      "with blanks  two",
      "single'quote",
      "'",
      "''",
      "a'\\''b",
      "double\"quote",
      "$HOME",
      "${HOME}x",
      "`touch pwned`",
      "$(touch pwned)",
      "semi;touch pwned",
      "&& touch pwned &",
      "|touch pwned",
      ">pwned",
      "star*",
      "?",
      "[a]",
      "-leading",
      "--",
      "new\nline",
      "tab\there",
      "back\\slash",
      "~",
      "#hash",
      "Gr\xC3\xBC\xC3\x9F" "e \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE6\x97\xA5\xE6\x9C\xAC",
  };
  // Decoys that an unquoted glob would match besides the folder itself.
  fs::create_directory(temp_.path() / "starZ");
  fs::create_directory(temp_.path() / "a");
  fs::create_directory(temp_.path() / "x");

  platform::PosixCommandRunner runner;
  for (const std::string& name : names) {
    const fs::path folder = temp_.path() / name;
    ASSERT_TRUE(fs::create_directory(folder)) << name;
    // Through a folder whose name is as bad, to quote more than the last step.
    const fs::path deeper = folder / ("x " + name);
    ASSERT_TRUE(fs::create_directory(deeper)) << name;

    for (const fs::path& target : {folder, deeper}) {
      runner.run("cd " + FolderItem(target).shellPath() + "; pwd");
      EXPECT_EQ(runner.output(), target.native() + "\n") << name;
      EXPECT_EQ(runner.exitCode(), 0) << name;
    }
  }
  EXPECT_FALSE(anythingPwned());
}

}  // namespace
