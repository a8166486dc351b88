/*
 * Table tests for the pure rules that let several copies of the program run side by side. They
 * cover choosing a slot from which slots are held and the copy limit, reading a limit and a slot
 * number from text, and deriving each slot's folder, channel and title tag. They also cover the
 * text lines that carry requests and activity answers between copies. Each function gets plain
 * values and returns plain values, so no process, file or channel is involved. The comments inside
 * the tables give the reason for each expected row.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/app/CopyRules.h"

namespace {

TEST(CopyRules, ChooseSlot) {
  // A held vector as long as kMaxSlots, with every entry true, leaves no free slot; the last row
  // uses it.
  const std::vector<bool> allHeld(copies::kMaxSlots, true);
  struct Case {
    std::vector<bool> held;
    int maxCopies;
    int slot;
    // Entry i of held stands for slot i+1. Slot 0 appears only together with overLimit true.
    // Worked case: {true,false,true} holds two copies. With maxCopies 3 the lowest free entry is
    // index 1, giving slot 2. With maxCopies 2 the two running copies already reach the limit.
    bool overLimit;
  } cases[] = {
      {{}, 0, 1, false},  // nothing known: the first copy's profile
      {{false, false}, 0, 1, false},
      {{true}, 0, 2, false},  // a second copy beside the first
      {{true, true, false}, 0, 3, false},
      {{false, true}, 0, 1, false},        // the first copy ended, the second runs
      {{true, false, true}, 0, 2, false},  // the lowest free slot, not the next one
      {{true}, 1, 0, true},                // maxCopies=1: a second start is over
      {{false, true}, 1, 0, true},         // ... whichever slot the running copy has
      {{true, false, true}, 2, 0, true},   // running copies above the gap count too
      {{true, false, true}, 3, 2, false},
      {{false, false}, 1, 1, false},
      {{true}, -1, 2, false},  // below 0: no limit, as 0
      {allHeld, 0, 0, true},   // every slot taken
  };
  // The held pattern is printed as 1s and 0s, so a failing row shows which slots were taken.
  for (const Case& c : cases) {
    const copies::SlotChoice choice = copies::ChooseSlot(c.held, c.maxCopies);
    std::string held;
    for (const bool h : c.held) held += h ? '1' : '0';
    EXPECT_EQ(choice.slot, c.slot) << held << " max " << c.maxCopies;
    EXPECT_EQ(choice.overLimit, c.overLimit) << held << " max " << c.maxCopies;
  }
}

// A plain whole number in the given text wins over maxCopies, even when it is larger, and
// surrounding whitespace is accepted. "0" gives 0, which means no limit. Empty text, letters,
// negative or fractional numbers and the over-long "12345" all fall back to maxCopies.
TEST(CopyRules, CopyLimit) {
  struct Case {
    const char* given;
    int maxCopies;
    int limit;
  } cases[] = {
      {"", 0, 0},     {"", 2, 2},  {"1", 0, 1},  {"1", 3, 1},   {"0", 1, 0},  // 0: no limit
      {" 2\n", 0, 2}, {"x", 2, 2}, {"-1", 2, 2}, {"1.5", 2, 2}, {"12345", 2, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(copies::CopyLimit(c.given, c.maxCopies), c.limit) << c.given << " / " << c.maxCopies;
}

// Slot 1 keeps the base folder and channel unchanged, and its tag is empty, so the first copy
// looks as it would if it ran alone. Any other slot appends "-N" to the folder and channel and
// gets the tag " (N)".
TEST(CopyRules, SlotNames) {
  const std::string first = "/home/p/.local/share/Launcher/webengine";
  EXPECT_EQ(copies::SlotFolder(first, 1), first);
  EXPECT_EQ(copies::SlotFolder(first, 2), first + "-2");
  EXPECT_EQ(copies::SlotFolder(first, 12), first + "-12");
  EXPECT_EQ(copies::SlotChannel("launcher-game-1000", 1), "launcher-game-1000");
  EXPECT_EQ(copies::SlotChannel("launcher-game-1000", 3), "launcher-game-1000-3");
  EXPECT_EQ(copies::SlotTag(1), "");
  EXPECT_EQ(copies::SlotTag(2), " (2)");
  EXPECT_EQ(copies::SlotTag(64), " (64)");
}

// Only 1 to 64 are read, with surrounding whitespace allowed. Zero, 65, signs, leading zeros,
// exponent forms and trailing text all give 0, the value for no slot.
TEST(CopyRules, ParseSlot) {
  const std::pair<const char*, int> cases[] = {
      {"1", 1}, {"2", 2},  {"64", 64}, {" 3\n", 3}, {"0", 0},   {"65", 0},
      {"", 0},  {"-1", 0}, {"2x", 0},  {"002", 0},  {"1e1", 0}, {"+2", 0},
  };
  for (const auto& [text, slot] : cases) EXPECT_EQ(copies::ParseSlot(text), slot) << text;
}

// Each request's line must end in a newline and read back as the same request, and the same must
// hold with a CRLF ending. None has no line at all, so an unknown line can never read as a real
// request.
TEST(CopyRules, PeerLines) {
  using copies::PeerRequest;
  for (const PeerRequest request : {PeerRequest::Activity, PeerRequest::BossHide,
                                    PeerRequest::BossShow, PeerRequest::BringUp}) {
    const std::string line = copies::PeerLine(request);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(copies::PeerRequestFromLine(line), request) << line;
    EXPECT_EQ(copies::PeerRequestFromLine(line.substr(0, line.size() - 1) + "\r\n"), request);
  }
  EXPECT_EQ(copies::PeerLine(PeerRequest::None), "");
  // Outside commands and anything else are no requests between copies.
  for (const char* other : {"1527\n", "", "boss", "boss hidden", "BOSS HIDE", "bring up now"})
    EXPECT_EQ(copies::PeerRequestFromLine(other), PeerRequest::None) << other;
}

// An answer reads as a time only in the form "ok " followed by a non-negative whole number, with
// an optional trailing newline. Everything else gives -1, including the 19-digit value, which
// would still fit in a long long.
TEST(CopyRules, ActivityAnswers) {
  const std::pair<const char*, long long> cases[] = {
      {"ok 0", 0},     {"ok 1765540000123", 1765540000123},
      {"ok 12\n", 12}, {"ok", -1},
      {"ok ", -1},     {"refused", -1},
      {"ok -5", -1},   {"ok 12x", -1},
      {"", -1},        {"ok 1234567890123456789", -1},
  };
  for (const auto& [answer, time] : cases)
    EXPECT_EQ(copies::ActivityFromAnswer(answer), time) << answer;
}

// The highest time wins, and a tie goes to the lower slot whatever the input order, as the
// {3,500},{1,500} row shows. An empty list gives 0.
TEST(CopyRules, MostRecentlyActive) {
  struct Case {
    std::vector<std::pair<int, long long>> copies;
    int slot;
  } cases[] = {
      {{}, 0},
      {{{1, 0}}, 1},  // one copy: it, whatever it answered
      {{{1, 100}, {2, 200}}, 2},
      {{{1, 300}, {2, 200}}, 1},
      {{{3, 500}, {1, 500}}, 1},  // a tie goes to the lower slot
      {{{2, 0}, {5, 0}}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(copies::MostRecentlyActive(c.copies), c.slot);
}

}  // namespace
