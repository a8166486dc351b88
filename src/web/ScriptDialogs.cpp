/*
 * Shows a page's script dialogs as the program's message boxes. Show picks a caption: the page
 * title, else the host, or the asking origin for another site. It records each dialog in the flood
 * counter, and on a flood it asks the player whether to stop. Agreeing blocks every later dialog
 * until Reset. Prompt answers travel as UTF-8 both ways.
 */
#include "web/ScriptDialogs.h"

#include <QDeadlineTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <string>

#include "core/net/WebAddress.h"
#include "core/platform/CodePage.h"
#include "core/platform/MessageBox.h"

namespace {

// The question shown when the flood counter reports a flood; answering OK stops further dialogs.
const char kStopDialogsQuestion[] = "此网页正在连续弹出对话框。\n是否阻止此网页继续弹出对话框？";

// Goes through UTF-16 into the system code page, the form net::IsSameSite compares.
std::string ToSystem(const QString& text) { return codepage::Utf16ToSystem(text.toStdU16String()); }

QString OriginText(const QUrl& url) {
  // Keeps scheme, host and port only, so an origin with path, query or user info shows bare.
  return url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                      QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
}

}  // namespace

QWidget* ScriptDialogs::OwnerWindow() const {
  QWebEngineView* view = QWebEngineView::forPage(page);
  return view != nullptr ? view->window() : nullptr;
}

bool ScriptDialogs::Show(Kind kind, const QUrl& securityOrigin, const QString& msg, QString* text) {
  if (flood.Stopped()) return false;
  const QUrl url = page->url();
  QString caption = page->title();
  // A missing title, or one that is just the address, gives the page's host instead.
  if (caption.isEmpty() || caption == url.toString()) caption = url.host();
  // A frame of another site speaks for itself, never under the game's name.
  const std::string top = ToSystem(url.toString(QUrl::FullyEncoded));
  const std::string asker = ToSystem(securityOrigin.toString(QUrl::FullyEncoded));
  // An empty origin keeps the page's own caption.
  if (!securityOrigin.isEmpty() && !net::IsSameSite(top, asker))
    caption = OriginText(securityOrigin);
  const std::string utf8Caption = caption.toStdString();
  if (flood.Record(QDeadlineTimer::current().deadline())) {
    if (platform::ShowMessageBox(utf8Caption, kStopDialogsQuestion,
                                 platform::MessageBoxButtons::OkCancel,
                                 OwnerWindow()) == platform::MessageBoxResult::Ok) {
      // Stopping drops this dialog too, so Show returns false without showing it.
      flood.Stop();
      return false;
    }
    // The player let the page go on, so this dialog is still shown below.
    flood.Declined();
  }
  platform::MessageBoxRequest request;
  request.caption = utf8Caption;
  request.text = msg.toStdString();
  request.buttons =
      kind == Kind::Alert ? platform::MessageBoxButtons::Ok : platform::MessageBoxButtons::OkCancel;
  request.owner = OwnerWindow();
  std::string input;
  if (kind == Kind::Prompt) {
    // The prompt's default answer goes in as UTF-8, and the edited answer is copied back only when
    // OK was chosen.
    input = text->toStdString();
    request.input = &input;
  }
  const bool ok = platform::ShowMessageBox(request) == platform::MessageBoxResult::Ok;
  if (ok && kind == Kind::Prompt) *text = QString::fromStdString(input);
  return ok;
}
