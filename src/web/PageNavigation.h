#pragma once
// Who asks for a navigation, as the engine and the program's own input saw it.
#include <QUrl>

struct PageNavigation {
  bool topFrame = true;
  QUrl topUrl;               // the top document's address when the navigation was asked for
  bool playerActed = false;  // the player pressed a key or a mouse button in the view just before
  // Sub-frames' web documents only (others: empty and false): the origin of the document that
  // started the load (empty: the program's own), and whether the player's input just before was
  // inside a document of that origin's site.
  QUrl initiator;
  bool playerActedThere = false;
  // The page's script world has said where the player's last input was.
  bool inputPlaceKnown = true;
};
