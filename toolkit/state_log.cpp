/*
 * Builds JSON records of a window's controls and appends each as one line to the file named by
 * QUILLON_STATE_LOG. logWindowState and logMessage check the variable first, so no record is built
 * while logging is off; both pass their record to append, which stamps the time, opens the file,
 * writes once and closes it. The variable is read again on every call, so setting or clearing it
 * acts from the next record on.
 */
#include "toolkit/state_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QString>

#include "toolkit/controls.h"
#include "toolkit/window.h"

namespace toolkit::internal {
namespace {

const char* logFile() {
  const char* name = std::getenv("QUILLON_STATE_LOG");
  // An unset variable and an empty one both mean logging is off.
  return name != nullptr && *name != '\0' ? name : nullptr;
}

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QJsonObject controlState(const Control& control) {
  const QRect frame = control.frame();
  QJsonObject state{{"name", utf8(control.name())},
                    {"kind", layout::kindName(control.kind())},
                    {"visible", control.visible()},
                    {"frame", QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()}}};
  // The first matching kind adds its own fields; a control of none of these kinds keeps only the
  // four common ones.
  if (const auto* label = dynamic_cast<const Label*>(&control)) {
    state["text"] = utf8(label->text());
    state["fontSize"] = label->textSize();
    state["bold"] = label->bold();
  } else if (const auto* area = dynamic_cast<const TextArea*>(&control)) {
    state["text"] = utf8(area->text());
  } else if (const auto* button = dynamic_cast<const PushButton*>(&control)) {
    state["text"] = utf8(button->caption());
  } else if (const auto* canvas = dynamic_cast<const Canvas*>(&control)) {
    // A canvas without a backdrop, and one whose picture was not loaded by name, both record an
    // empty picture name.
    state["picture"] = canvas->backdrop() ? utf8(canvas->backdrop()->name()) : QString();
  }
  return state;
}

// One line, appended with one write, so that a reader never sees half a record.
void append(QJsonObject record) {
  const char* file = logFile();
  if (file == nullptr) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  record["t"] = std::chrono::duration<double, std::milli>(now).count();
  const QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
  // Opened afresh for each record; O_APPEND puts every write at the current end of the file.
  const int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  bool written = fd >= 0;
  if (written) {
    ssize_t n = 0;
    // Retried only when a signal interrupts it; a short write counts as a failure.
    do n = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
    while (n < 0 && errno == EINTR);
    written = n == line.size();
    ::close(fd);
  }
  // Only the first failure in the process is reported; later ones pass silently.
  static bool warned = false;
  if (!written && !std::exchange(warned, true)) {
    std::fprintf(stderr, "Quillon: cannot append to the state log %s\n", file);
  }
}

}  // namespace

void logWindowState(const Window& window, std::string_view event) {
  if (logFile() == nullptr) return;
  QJsonArray controls;
  // controlNames lists duplicates while control answers the latest under a name, so a name added
  // twice logs the latest control twice.
  for (const std::string& name : window.controlNames()) {
    if (const Control* control = window.control(name)) controls.append(controlState(*control));
  }
  append(QJsonObject{{"event", utf8(event)},
                     {"window", utf8(window.className())},
                     {"shown", window.widget()->isVisible()},
                     {"controls", controls}});
}

void logMessage(std::string_view text) {
  if (logFile() == nullptr) return;
  append(QJsonObject{{"event", "message"}, {"text", utf8(text)}});
}

}  // namespace toolkit::internal
