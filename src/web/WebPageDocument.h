#pragma once
// A document as handed to CWebPage: the page's top document (empty frame id) or the document of
// one of its sub-frames; script calls go to that document.
#include <QObject>
#include <QPointer>
#include <QString>

class CWebUIController;
class QWebEnginePage;

class CWebPageDocument : public QObject {
  Q_OBJECT
 public:
  CWebPageDocument(CWebUIController* controller, QString frameId, QObject* parent);
  // The engine page holding the document; null once it is gone.
  CWebUIController* controller() const;
  const QString& frameId() const { return frame; }

 private:
  QPointer<QWebEnginePage> webPage;
  QString frame;
};
