/*
 * Tests how the system font family is chosen and how a label resolves its font name.
 * systemFontFamily takes a predicate that says whether a family is installed, and answers the
 * first installed family of a fixed preference order, or else the application's default family.
 * FontOfALabel adds a new label to its window on each call and applies a record to it. It then
 * reads back the QFontInfo, which is the face the font database actually matched.
 */
#include <set>
#include <string>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>

#include "fixture.h"
#include "records.h"
#include "toolkit/controls.h"
#include "toolkit/system_font.h"
#include "toolkit/window.h"

namespace {

using namespace toolkit_test;
using toolkit::Label;

TEST(SystemFontFamily, FirstInstalledFaceOfThePreferenceElseTheApplicationsDefault) {
  struct Case {
    std::set<QString> installed;
    QString chosen;
  };
  const QString fallback = QApplication::font().family();
  // Each row drops the previous row's winner, so together the rows pin the preference order:
  // Liberation Sans, then Nimbus Sans, Arimo, Helvetica, Arial. DejaVu Sans is not in the order,
  // so {DejaVu Sans} alone ends in the fallback.
  for (const Case& c : {Case{{"Arial", "Nimbus Sans", "Liberation Sans"}, "Liberation Sans"},
                        Case{{"Arial", "Arimo", "Nimbus Sans"}, "Nimbus Sans"},
                        Case{{"Arial", "Helvetica", "Arimo"}, "Arimo"},
                        Case{{"Arial", "Helvetica"}, "Helvetica"},
                        Case{{"Arial", "DejaVu Sans"}, "Arial"},
                        Case{{"DejaVu Sans"}, fallback},
                        Case{{}, fallback}}) {
    const QString chosen =
        toolkit::systemFontFamily([&](const QString& family) { return c.installed.contains(family); });
    // Streams the expected family, because a failure in the loop does not otherwise show which row
    // failed.
    EXPECT_EQ(chosen, c.chosen) << c.chosen.toStdString();
  }
}

// What the label is really drawn in, with the font database of this machine (packages.txt
// installs Liberation Sans, also for the off-screen platform).
class FontOfALabel : public ReportRecorder {
 protected:
  QFontInfo laidOut(const std::string& fontName, float size, bool bold = false) {
    // The counter gives each call its own name (Label1, Label2, ...), so several calls in one test
    // never reuse a control name.
    const std::string name = "Label" + std::to_string(++labels_);
    window.addControl(name, std::make_unique<Label>());
    auto& label = window.controlAs<Label>(name);
    label.applyRecord(window, makeRecord(RecordKind::Label,
                                         with(placed(name, 10, 10, 100, 20),
                                              {{"FontName", fontName}, {"FontSize", size}, {"Bold", bold}})));
    // QFontInfo reports the matched face, so a family that is not installed shows up as its
    // substitute rather than as the requested name.
    return QFontInfo(label.widget()->font());
  }
  toolkit::Window window{"Test.Font"};

 private:
  int labels_ = 0;
};

TEST_F(FontOfALabel, SystemIsLiberationSansAtEverySizeAndWeight) {
  struct Case {
    std::string name;
    float size;
    bool bold;
  };
  // A zero size and an empty name must still resolve to the system face, with the requested weight
  // kept.
  for (const Case& c : {Case{"System", 16.0f, false}, Case{"System", 18.0f, true}, Case{"System", 0.0f, false},
                        Case{"", 0.0f, true}}) {
    const QFontInfo info = laidOut(c.name, c.size, c.bold);
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans")) << "\"" << c.name << "\" " << c.size;
    EXPECT_EQ(info.bold(), c.bold);
  }
}

TEST_F(FontOfALabel, OtherNamesStayAsTheyAre) {
  const QFontInfo info = laidOut("DejaVu Serif", 13.0f);
  EXPECT_EQ(info.family(), QStringLiteral("DejaVu Serif"));
}

}  // namespace
