/*
 * Rules without state for copies of the program running side by side: choosing a profile slot from
 * the slots others hold, naming each slot's folder, channel and tag, and reading the copy limit,
 * slot numbers and the line protocol between copies. Callers pass in what they found out about the
 * other copies. Each parser trims its input first and takes only ASCII digits of bounded length,
 * so no sum can overflow.
 */
#include "core/app/CopyRules.h"

namespace copies {

namespace {

// Leading spaces and tabs go, and trailing CR and LF go as well, so a line read with its newline
// still compares equal.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

SlotChoice ChooseSlot(const std::vector<bool>& held, int maxCopies) {
  int running = 0;
  int lowestFree = 0;
  // Only the first kMaxSlots entries count; slots are numbered from 1, so index i is slot i + 1.
  for (std::size_t i = 0; i < held.size() && static_cast<int>(i) < kMaxSlots; ++i) {
    if (held[i])
      ++running;
    else if (lowestFree == 0)
      lowestFree = static_cast<int>(i) + 1;
  }
  // When every listed slot is held, the next one after them is chosen: held {true, true} gives
  // slot 3. With all 64 held, lowestFree stays 0.
  if (lowestFree == 0 && static_cast<int>(held.size()) < kMaxSlots)
    lowestFree = static_cast<int>(held.size()) + 1;
  SlotChoice choice;
  // The limit counts running copies, not the lowest free slot: with maxCopies 2 and held {true,
  // false, true}, slot 2 is free but the result is over the limit.
  if ((maxCopies > 0 && running >= maxCopies) || lowestFree == 0) {
    choice.overLimit = true;
    return choice;
  }
  choice.slot = lowestFree;
  return choice;
}

int CopyLimit(std::string_view given, int maxCopies) {
  given = Trimmed(given);
  // At most four digits, so 0..9999; "0" means no limit to ChooseSlot, and "-1" or "abc" falls
  // back to the package's value.
  if (given.empty() || given.size() > 4) return maxCopies;
  int limit = 0;
  for (const char c : given) {
    if (c < '0' || c > '9') return maxCopies;
    limit = limit * 10 + (c - '0');
  }
  return limit;
}

// Slot 0 and negative slots also map to the first folder.
std::string SlotFolder(const std::string& firstFolder, int slot) {
  return slot <= 1 ? firstFolder : firstFolder + "-" + std::to_string(slot);
}

std::string SlotChannel(const std::string& firstName, int slot) {
  return slot <= 1 ? firstName : firstName + "-" + std::to_string(slot);
}

std::string SlotTag(int slot) {
  return slot <= 1 ? std::string() : " (" + std::to_string(slot) + ")";
}

int ParseSlot(std::string_view text) {
  text = Trimmed(text);
  if (text.empty() || text.size() > 2) return 0;
  int slot = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    slot = slot * 10 + (c - '0');
  }
  return slot >= 1 && slot <= kMaxSlots ? slot : 0;
}

PeerRequest PeerRequestFromLine(std::string_view line) {
  line = Trimmed(line);
  if (line == "activity") return PeerRequest::Activity;
  if (line == "boss hide") return PeerRequest::BossHide;
  if (line == "boss show") return PeerRequest::BossShow;
  if (line == "bring up") return PeerRequest::BringUp;
  return PeerRequest::None;
}

std::string PeerLine(PeerRequest request) {
  switch (request) {
    case PeerRequest::Activity:
      return "activity\n";
    case PeerRequest::BossHide:
      return "boss hide\n";
    case PeerRequest::BossShow:
      return "boss show\n";
    case PeerRequest::BringUp:
      return "bring up\n";
    case PeerRequest::None:
      break;
  }
  return std::string();
}

long long ActivityFromAnswer(std::string_view answer) {
  answer = Trimmed(answer);
  if (answer.substr(0, 3) != "ok ") return -1;
  answer.remove_prefix(3);
  // At most 18 digits keeps the value below 10^18, inside long long.
  if (answer.empty() || answer.size() > 18) return -1;
  long long value = 0;
  for (const char c : answer) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

int MostRecentlyActive(const std::vector<std::pair<int, long long>>& copies) {
  int best = 0;
  long long bestTime = -1;
  for (const auto& [slot, time] : copies) {
    // bestTime starts at -1 and best at 0, so a copy reported with -1 is never chosen, and a list
    // holding only such copies gives 0.
    if (time > bestTime || (time == bestTime && slot < best)) {
      best = slot;
      bestTime = time;
    }
  }
  return best;
}

}  // namespace copies
