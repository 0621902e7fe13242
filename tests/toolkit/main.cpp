// One Qt application for the whole test binary, made the way the program makes it.
#include <cstring>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "toolkit/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (listing) return RUN_ALL_TESTS();
  // Without a display the widgets draw off screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  toolkit::Runtime runtime(argc, argv);
  runtime.declareHighResolutionSupport(true);
  runtime.enableDarkModeSupport();
  runtime.setUpBuiltInClasses();
  return RUN_ALL_TESTS();
}
