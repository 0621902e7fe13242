/*
 * Tests the state log, a file named by the QUILLON_STATE_LOG variable that gets one JSON object
 * per line for events such as redraw, handler end and message. Each record carries the window
 * name, its shown flag, a millisecond timestamp and a controls array describing every control.
 * StateWindow builds a hidden window with a label, a canvas, a text area and a push button. The
 * StateLog fixture points the variable at a per-test file, parses every line back, and removes
 * both the variable and the file afterwards.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>

#include "fixture.h"
#include "message_box_answer.h"
#include "records.h"
#include "toolkit/controls.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"

namespace {

using namespace toolkit_test;
namespace fs = std::filesystem;

// A hidden window with one control of each kind that the log describes in full.
class StateWindow : public toolkit::Window {
 public:
  // This name is what the log's "window" field must show.
  StateWindow() : Window("Test.StateWindow") {}

  // Visible false keeps the window off screen, which the redraw record reports as "shown": false.
  void Layout() override {
    applyRecord(makeRecord(RecordKind::Window, {{"Width", std::int64_t{400}},
                                                {"Height", std::int64_t{300}},
                                                {"Visible", false}}));
  }

  // Controls are added in the order the log must list them: Label14, GPULogo, Log, runagain.
  void CreateControls() override {
    addControl("Label14", std::make_unique<toolkit::Label>());
    // The label text holds a non-ASCII UTF-8 character, so the log must keep UTF-8 intact; the
    // single 42.0 must be logged as 42.
    controlAs<toolkit::Label>("Label14").applyRecord(
        *this, makeRecord(RecordKind::Label, with(placed("Label14", 10, 20, 240, 60),
                                                  {{"Text", std::string("812 \xc2\xb4")},
                                                   {"FontSize", 42.0f},
                                                   {"Bold", true}})));
    addControl("GPULogo", std::make_unique<toolkit::Canvas>());
    auto& logo = controlAs<toolkit::Canvas>("GPULogo");
    logo.applyRecord(*this, makeRecord(RecordKind::Canvas, placed("GPULogo", 300, 5, 32, 32)));
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    // The picture's name, not its pixels, is what the log reports for the canvas.
    logo.setBackdrop(std::make_shared<const toolkit::Picture>(pixmap, "M1Logo"));
    addControl("Log", std::make_unique<toolkit::TextArea>());
    controlAs<toolkit::TextArea>("Log").applyRecord(*this, makeRecord(RecordKind::TextArea, placed("Log", 0, 100, 300, 90)));
    // Tabs, quotes and newlines must survive JSON escaping unchanged.
    controlAs<toolkit::TextArea>("Log").setText("INITIALISING: [Device 0]\n\tName:\t\"x\"\nGigaflops:812");
    addControl("runagain", std::make_unique<toolkit::PushButton>());
    controlAs<toolkit::PushButton>("runagain").applyRecord(
        *this, makeRecord(RecordKind::PushButton,
                          with(placed("runagain", 20, 200, 130, 30), {{"Caption", std::string("RUN again")}})));
    // Hidden after applyRecord, because makeRecord defaults Visible to true.
    controlAs<toolkit::PushButton>("runagain").setVisible(false);
  }
};

class StateLog : public ReportRecorder {
 protected:
  void SetUp() override {
    ReportRecorder::SetUp();
    // The pid and the test name give each test its own file.
    file = fs::temp_directory_path() /
           ("toolkit-state-log-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
    // Any leftover file is removed, so record counts start from this test.
    fs::remove(file);
    ::setenv("QUILLON_STATE_LOG", file.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QUILLON_STATE_LOG");
    fs::remove(file);
    ReportRecorder::TearDown();
  }

  // Every record; a line that is not one JSON object fails the test.
  std::vector<QJsonObject> records() const {
    std::vector<QJsonObject> all;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
      EXPECT_TRUE(document.isObject()) << line;
      all.push_back(document.object());
    }
    return all;
  }

  static QJsonObject control(const QJsonObject& record, const QString& name) {
    // Returns the first control with the given name.
    for (const auto& entry : record["controls"].toArray()) {
      if (entry.toObject()["name"] == name) return entry.toObject();
    }
    // A missing control fails the test and returns an empty object, so the checks that follow fail
    // instead of crashing.
    ADD_FAILURE() << "no control " << name.toStdString();
    return {};
  }

  fs::path file;
};

TEST_F(StateLog, RedrawNowRecordsEachControlInOrder) {
  StateWindow window;
  window.construct();
  // construct already writes records, so the count before the redraw is the baseline for exactly
  // one more.
  const auto before = records().size();
  window.redrawNow();

  const auto all = records();
  ASSERT_EQ(all.size(), before + 1);
  const QJsonObject& redraw = all.back();
  EXPECT_EQ(redraw["event"], "redraw");
  EXPECT_EQ(redraw["window"], "Test.StateWindow");
  EXPECT_EQ(redraw["shown"], false);
  // A timestamp in seconds would fall far below this bound.
  EXPECT_GT(redraw["t"].toDouble(), 1.5e12);  // milliseconds since 1970

  QStringList names;
  for (const auto& entry : redraw["controls"].toArray()) names << entry.toObject()["name"].toString();
  EXPECT_EQ(names, (QStringList{"Label14", "GPULogo", "Log", "runagain"}));

  const QJsonObject label = control(redraw, "Label14");
  EXPECT_EQ(label["kind"], "label");
  EXPECT_EQ(label["text"], QString::fromUtf8("812 \xc2\xb4"));
  // The single 42.0 compares equal to the JSON number 42.
  EXPECT_EQ(label["fontSize"], 42);
  EXPECT_EQ(label["bold"], true);
  EXPECT_EQ(label["visible"], true);
  EXPECT_EQ(label["frame"], (QJsonArray{10, 20, 240, 60}));
  EXPECT_EQ(control(redraw, "GPULogo")["picture"], "M1Logo");
  EXPECT_EQ(control(redraw, "Log")["text"], "INITIALISING: [Device 0]\n\tName:\t\"x\"\nGigaflops:812");
  const QJsonObject button = control(redraw, "runagain");
  EXPECT_EQ(button["kind"], "push button");
  EXPECT_EQ(button["text"], "RUN again");
  EXPECT_EQ(button["visible"], false);
}

TEST_F(StateLog, HandlerEndAndMessageBoxAreRecorded) {
  StateWindow window;
  window.construct();  // its open event is a handler
  ASSERT_FALSE(records().empty());
  EXPECT_EQ(records().back()["event"], "handler end");

  test_support::MessageBoxAnswer answer;
  // dispatch runs the lambda as a handler, so the message record comes second to last, followed by
  // a handler-end record that already shows runagain visible.
  toolkit::dispatch([&window] {
    window.controlAs<toolkit::PushButton>("runagain").setVisible(true);
    toolkit::showMessageBox("\"RiduzAruvu.app\" not found");
  });
  ASSERT_TRUE(answer.answered());

  const auto all = records();
  ASSERT_GE(all.size(), 3u);
  const QJsonObject& message = all[all.size() - 2];
  EXPECT_EQ(message["event"], "message");
  EXPECT_EQ(message["text"], "\"RiduzAruvu.app\" not found");
  EXPECT_EQ(all.back()["event"], "handler end");
  EXPECT_EQ(control(all.back(), "runagain")["visible"], true);
}

TEST_F(StateLog, WithoutTheVariableNothingIsWritten) {
  ::unsetenv("QUILLON_STATE_LOG");
  StateWindow window;
  window.construct();
  window.redrawNow();
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
