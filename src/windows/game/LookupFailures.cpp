/*
 * Hands out waiting lookup failure texts one at a time, the player name's first.
 */
#include "windows/game/LookupFailures.h"

std::optional<std::string> CLookupFailures::TakeNext(bool userNameAnswered) {
  std::optional<std::string> text;
  if (userName) {
    text.swap(userName);
  } else if (serverName && userNameAnswered) {
    text.swap(serverName);
  }
  return text;
}
