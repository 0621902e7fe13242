// One run-time, and with it one QApplication, for all the tests of the application.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "toolkit/application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  toolkit::Runtime runtime(argc, argv);
  runtime.setUpBuiltInClasses();
  return RUN_ALL_TESTS();
}
