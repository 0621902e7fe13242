/*
 * Logs each message and then prints it when no application exists. Otherwise it drops input that
 * arrived during a running handler and shows a blocking, application-modal box.
 */
#include "toolkit/message_box.h"

#include <cstdio>

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "toolkit/input_gate.h"
#include "toolkit/state_log.h"

namespace toolkit {

void showMessageBox(const std::string& text) {
  internal::logMessage(text);
  if (qApp == nullptr) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  if (internal::handlerRunning()) internal::dropArrivedInput();
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // exec() runs a nested event loop until the box closes.
  box.exec();
}

}  // namespace toolkit
