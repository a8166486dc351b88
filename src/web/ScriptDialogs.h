#pragma once
// A page's alert, confirm and prompt as the program's message boxes: under the page's title (a
// frame of another site under its own origin), until the player stops a flood of them.
#include <QString>
#include <QUrl>

#include "core/web/PageRules.h"

class QWebEnginePage;
class QWidget;

class ScriptDialogs {
 public:
  enum class Kind { Alert, Confirm, Prompt };

  explicit ScriptDialogs(QWebEnginePage* page) : page(page) {}
  // Shows one dialog unless the player stopped them; false when not shown or cancelled. A
  // prompt's `text` holds the default answer and gets the player's.
  bool Show(Kind kind, const QUrl& securityOrigin, const QString& msg, QString* text);
  // A new document or load: the flood counts anew.
  void Reset() { flood.Reset(); }
  // Silent: no script-error or security dialogs. The page's own alert/confirm/prompt still ask.
  void SetSilent(bool on) { silent = on; }
  bool IsSilent() const { return silent; }

 private:
  QWidget* OwnerWindow() const;

  QWebEnginePage* page;
  pagerules::DialogFlood flood;
  bool silent = false;
};
