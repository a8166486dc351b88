#pragma once
// Copies of the program running side by side for one user: the browser-profile slot each copy
// takes, and what the copies say to each other over their command channels.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace copies {

// Slots a user's copies may hold at once; a copy beyond them is over the limit.
constexpr int kMaxSlots = 64;

struct SlotChoice {
  int slot = 0;            // 1..kMaxSlots; 0 when no slot is to be taken
  bool overLimit = false;  // `maxCopies` copies run already
};

// `held[i]` tells whether slot i + 1 is held by a running copy. The lowest slot nobody holds,
// unless `maxCopies` (> 0; 0 and below: no limit) or kMaxSlots copies run already.
SlotChoice ChooseSlot(const std::vector<bool>& held, int maxCopies);

// The copy limit in force: `given` (the player's LAUNCHER_MAX_COPIES) when it is a plain decimal
// number, else the package's `maxCopies`.
int CopyLimit(std::string_view given, int maxCopies);

// The folder of `slot`'s profile: slot 1 is `firstFolder` itself, slot N is `firstFolder-N`.
std::string SlotFolder(const std::string& firstFolder, int slot);
// The command channel of `slot`: slot 1 is `firstName` itself, slot N is `firstName-N`.
std::string SlotChannel(const std::string& firstName, int slot);
// What names `slot` beside its window's title in the tray tip and the taskbar: "" for slot 1,
// " (N)" for the others.
std::string SlotTag(int slot);
// A slot written in decimal, 1..kMaxSlots; 0 for anything else.
int ParseSlot(std::string_view text);

// Lines the copies send each other on their command channels (outside commands are numbers).
enum class PeerRequest {
  None,      // not a request between copies
  Activity,  // answer "ok <milliseconds since the epoch of the window's last activation>"
  BossHide,  // another copy's boss key hid its window: hide as well
  BossShow,  // ... brought it back: come back as well
  BringUp,   // a start over the copy limit: show the window
};
PeerRequest PeerRequestFromLine(std::string_view line);
// The line for `request`, with its newline; empty for None.
std::string PeerLine(PeerRequest request);
// The time an Activity answer carries; -1 when `answer` is not one.
long long ActivityFromAnswer(std::string_view answer);

// The slot a command without a slot goes to: the copy last activated, the lower slot on a tie;
// 0 when `copies` (slot, last activation) is empty.
int MostRecentlyActive(const std::vector<std::pair<int, long long>>& copies);

}  // namespace copies
