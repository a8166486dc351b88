/*
 * Holds a weak reference to the controller that owns a document, plus the document's frame id;
 * controller() returns null once that page is destroyed.
 */
#include "web/WebPageDocument.h"

#include <QWebEnginePage>
#include <utility>

#include "web/WebUIController.h"

CWebPageDocument::CWebPageDocument(CWebUIController* owner, QString frameId, QObject* parent)
    : QObject(parent), webPage(owner), frame(std::move(frameId)) {}

CWebUIController* CWebPageDocument::controller() const {
  return static_cast<CWebUIController*>(webPage.data());
}
