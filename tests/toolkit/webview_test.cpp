// The web view with Chromium really running: under a virtual X display (see
// CMakeLists.txt). As root this also checks that the renderer starts at all.
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "fixture.h"
#include "records.h"
#include "toolkit/controls.h"
#include "toolkit/window.h"

namespace {

using namespace toolkit_test;
using toolkit::WebView;
using toolkit::Window;

class ShownWebView : public ReportRecorder {
 protected:
  void SetUp() override {
    ReportRecorder::SetUp();
    window.applyRecord(makeRecord(RecordKind::Window, {{"Width", std::int64_t{400}}, {"Height", std::int64_t{300}}}));
    window.addControl("HTMLViewer1", std::make_unique<WebView>());
    web = &window.controlAs<WebView>("HTMLViewer1");
    web->applyRecord(window, makeRecord(RecordKind::WebView, with(placed("HTMLViewer1", 10, 10, 380, 280), {{"Visible", false}})));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
  }

  QWebEngineView* view() const { return web->widget()->findChild<QWebEngineView*>(); }

  Window window{"Test.Web"};
  WebView* web = nullptr;
};

// Nothing listens on port 1: the page fails to load and the view shows its own error
// page. The process lives on and the load finishes in bounded time.
TEST_F(ShownWebView, AnUnreachableAddressEndsInTheViewsErrorPage) {
  EXPECT_EQ(view(), nullptr);
  web->setVisible(true);
  ASSERT_NE(view(), nullptr);

  QSignalSpy finished(view(), &QWebEngineView::loadFinished);
  QSignalSpy crashed(view()->page(), &QWebEnginePage::renderProcessTerminated);
  web->loadURL("http://127.0.0.1:1/");
  EXPECT_EQ(web->requestedURL(), "http://127.0.0.1:1/");
  EXPECT_EQ(web->loadRequests(), 1);
  ASSERT_TRUE(finished.wait(60000)) << "no end of loading";
  EXPECT_FALSE(finished.takeFirst().at(0).toBool());
  EXPECT_TRUE(crashed.isEmpty());

  // A second press loads it again.
  web->loadURL("http://127.0.0.1:1/");
  EXPECT_EQ(web->loadRequests(), 2);
  ASSERT_TRUE(finished.wait(60000));

  // The editing actions act on the page now that there is one.
  EXPECT_TRUE(web->selectAll());
  EXPECT_TRUE(web->copy());
  EXPECT_TRUE(web->cut());
  EXPECT_TRUE(web->paste());
  EXPECT_TRUE(web->clear());
  EXPECT_TRUE(reports.empty());
}

TEST_F(ShownWebView, LoadingStartsTheBrowserEvenWhileHidden) {
  web->loadURL("about:blank");
  ASSERT_NE(view(), nullptr);
  QSignalSpy finished(view(), &QWebEngineView::loadFinished);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_TRUE(finished.takeFirst().at(0).toBool());
  EXPECT_FALSE(web->visible());
}

}  // namespace
