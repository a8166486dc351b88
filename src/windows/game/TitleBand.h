#pragma once
// The game window's title band: its rectangle, colour and fonts, the title text (with the server's
// name) and the player's name beside it, and which title stands: set-up's, which the server's name
// extends, or one that replaced it. The window paints it and repaints it when it changes.
#include <QColor>
#include <QFont>
#include <QRect>
#include <string>

#include "core/config/FixedText.h"

struct LauncherSettings;
class QPainter;

class CTitleBand {
 public:
  // The fonts: the application's, and its bold face for the band.
  void SetUpFonts();
  // The band's rectangle and text colour from the settings.
  void SetUpBand(const LauncherSettings& settings);
  void SetUserName(const std::string& name) { userName = name; }
  // The right edge of the player's name: the x of the button of the player-name type.
  void SetUserNameRight(int x) { userNameRight = x; }

  // Set-up's title: shown, and extended by a server name that arrives while it stands.
  void ShowSetUpTitle(const std::string& text);
  // A title that replaces set-up's (a completed game page's, a page command's): a server name
  // arriving later no longer extends it, just as it would not have had it come first.
  void ReplaceTitle(const std::string& text);
  // Keeps the server's name; true when it extended the title.
  bool TakeServerName(const std::string& name);
  bool IsTitleReplaced() const { return titleReplaced; }
  // A game page completed: false when it is the one loaded again after its renderer died, whose
  // title stays as it is.
  bool GamePageCompleted();
  // The game page's renderer died and the page is being loaded again.
  void GamePageReloading();

  // Paints the band with the title, then the player's name clipped to its box.
  void Paint(QPainter& painter) const;

  const FixedText<256>& GetTitleText() const { return titleText; }
  int GetTitleLength() const { return titleLength; }
  QRect GetRect() const { return titleRect; }
  const FixedText<256>& GetUserName() const { return userName; }
  const FixedText<256>& GetServerName() const { return serverName; }
  int GetUserNameRight() const { return userNameRight; }

 private:
  // The title as the band keeps it (cut to its capacity).
  void SetTitleText(const std::string& text);

  FixedText<256> titleText;
  QRect titleRect;
  int titleLength = 0;
  QColor titleColor;
  QFont titleFont;
  QFont titleLogFont;
  FixedText<256> userName;
  FixedText<256> serverName;
  int userNameRight = 0;
  bool titleReplaced = false;
  bool gamePageCompleted = false;  // a game page has completed
  bool titleKeptOnReload = false;  // its next completion leaves the title as it is
};
