/*
 * Routes every message box through one replaceable handler kept in a function-local static, and
 * prints caption and text to stderr when none is set. The four-argument form only packs its
 * arguments into a request.
 */
#include "core/platform/MessageBox.h"

#include <cstdio>
#include <utility>

#include "core/platform/TerminationSignal.h"

namespace platform {
namespace {
MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}
}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  // std::exchange hands back the old handler, so a test can restore it when done.
  return std::exchange(Handler(), std::move(handler));
}

MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) {
  // The program is ending: nobody is left to answer, and a question must not hold it.
  if (TerminationRequested()) return MessageBoxResult::Cancel;
  if (Handler()) return Handler()(request);
  // Without a handler, an OkCancel question is answered Ok as well.
  std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
  return MessageBoxResult::Ok;
}

MessageBoxResult ShowMessageBox(const std::string& caption, const std::string& text,
                                MessageBoxButtons buttons, void* owner) {
  MessageBoxRequest request;
  request.caption = caption;
  request.text = text;
  request.buttons = buttons;
  request.owner = owner;
  return ShowMessageBox(request);
}

}  // namespace platform
