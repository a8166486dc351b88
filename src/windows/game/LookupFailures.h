#pragma once
// The failure texts of set-up's player-name and server-name lookups waiting to be shown, and the
// caption they are shown under: the title the window had at set-up (UTF-8).
#include <optional>
#include <string>

class CLookupFailures {
 public:
  void SetCaption(const std::string& utf8Title) { caption = utf8Title; }
  const std::string& Caption() const { return caption; }

  void UserNameFailed(const std::string& text) { userName = text; }
  void ServerNameFailed(const std::string& text) { serverName = text; }
  // Some text waits to be shown.
  bool IsPending() const { return userName || serverName; }
  // The next text to show, taken from the waiting ones: the player name's comes first, so the
  // server name's waits until the player name's answer is in (`userNameAnswered`).
  std::optional<std::string> TakeNext(bool userNameAnswered);

 private:
  std::optional<std::string> userName;
  std::optional<std::string> serverName;
  std::string caption;
};
