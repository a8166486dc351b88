// The trusted-hosts list, where pages may navigate, which operator links open, and the counting
// behind stopping script dialogs and reloading dead pages.
#include <gtest/gtest.h>

#include "core/skin/SkinRules.h"
#include "core/web/PageRules.h"

namespace {

using namespace pagerules;

// Entries are split on commas, semicolons and blanks, and are then lower-cased. Entries holding a
// slash or an underscore are dropped, and so is a bare "*.", which leaves three of the seven.
TEST(HostList, KeepsHostNamesAndPatternsLowerCased) {
  EXPECT_EQ(ParseHostList(" a.com,*.B.net;;bad/host, *., c_d.com x.org"),
            (std::vector<std::string>{"a.com", "*.b.net", "x.org"}));
}

// Each address carries two separate verdicts, one for the page's own navigation and one for links
// that the operator may open.
struct LinkCase {
  const char* address;
  bool pageMayNavigate;
  bool operatorMayOpen;
};

class SchemeTest : public ::testing::TestWithParam<LinkCase> {};

// Both rules are checked on the same address, so the table shows where they differ.
TEST_P(SchemeTest, Decides) {
  const LinkCase& c = GetParam();
  EXPECT_EQ(IsPageNavigationAllowed(c.address), c.pageMayNavigate) << c.address;
  EXPECT_EQ(skin::IsOperatorLink(c.address), c.operatorMayOpen) << c.address;
}

// Page navigation takes http(s), about, data and blob. Operator links take http(s) with a host,
// mailto and other schemes followed by "//". Neither takes file, smb, javascript or bare paths. A
// blank or line break in the address fails the operator rule, and so does a custom scheme without
// "//".
INSTANTIATE_TEST_SUITE_P(
    Addresses, SchemeTest,
    ::testing::Values(
        LinkCase{"http://game.cn/pay", true, true}, LinkCase{"HTTPS://game.cn/", true, true},
        LinkCase{"https://", true, false}, LinkCase{"about:blank", true, false},
        LinkCase{"data:text/html,hi", true, false},
        LinkCase{"blob:http://game.cn/1234", true, false},
        LinkCase{"mailto:service@game.cn", false, true}, LinkCase{"yychat://room/123", false, true},
        LinkCase{"tencent://message/?uin=1", false, true}, LinkCase{"yychat:room", false, false},
        LinkCase{"file:///etc/passwd", false, false}, LinkCase{"FILE://host/share", false, false},
        LinkCase{"javascript:alert(1)", false, false},
        LinkCase{"javascript://%0aalert(1)", false, false},
        LinkCase{"data://text/html,x", true, false}, LinkCase{"smb://server/share", false, false},
        LinkCase{"ssh://host", false, true}, LinkCase{"C:\\Games\\run.exe", false, false},
        LinkCase{"/usr/bin/xterm", false, false}, LinkCase{"run.exe", false, false},
        LinkCase{"http://game.cn/a b", true, false}, LinkCase{"yychat://room\n/x", false, false}));

// The fourth dialog at 9999 falls within ten seconds of the first at 0, so the user is asked
// whether to stop. After a decline the count starts again from the dialog that asked, so 10000,
// 10001 and 10002 make four once more. Reset clears both the stop and the count.
TEST(DialogFloodTest, FourthWithinTenSecondsOffersToStop) {
  DialogFlood flood;
  EXPECT_FALSE(flood.Record(0));
  EXPECT_FALSE(flood.Record(1000));
  EXPECT_FALSE(flood.Record(2000));
  EXPECT_TRUE(flood.Record(9999));
  flood.Declined();  // the dialog that asked is shown and counts
  EXPECT_FALSE(flood.Record(10000));
  EXPECT_FALSE(flood.Record(10001));
  EXPECT_TRUE(flood.Record(10002));
  flood.Stop();
  EXPECT_TRUE(flood.Stopped());
  flood.Reset();
  EXPECT_FALSE(flood.Stopped());
  EXPECT_FALSE(flood.Record(10004));
  EXPECT_FALSE(flood.Record(10005));
  EXPECT_FALSE(flood.Record(10006));
  EXPECT_TRUE(flood.Record(10007));
}

// At 3400 ms apart, four dialogs span 10200 ms, so four never fall within one ten-second window.
TEST(DialogFloodTest, SlowDialogsNeverAsk) {
  DialogFlood flood;
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(flood.Record(i * 3400)) << i;
}

// The deaths at 0, 20000 and 40000 each reload. The fourth, at 59999, falls within sixty seconds
// of the first, so reloading stops and stays stopped even ten minutes later.
TEST(CrashReloadTest, FourthDeathWithinAMinuteStops) {
  CrashReload crashes;
  EXPECT_TRUE(crashes.Record(0));
  EXPECT_TRUE(crashes.Record(20000));
  EXPECT_TRUE(crashes.Record(40000));
  EXPECT_FALSE(crashes.Record(59999));
  EXPECT_TRUE(crashes.GaveUp());
  EXPECT_FALSE(crashes.Record(600000));  // given up for good
}

// At 25000 ms apart, four deaths span 75000 ms, which is more than a minute, so the limit is never
// reached.
TEST(CrashReloadTest, DeathsSpreadOverMinutesKeepReloading) {
  CrashReload crashes;
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(crashes.Record(i * 25000)) << i;
  EXPECT_FALSE(crashes.GaveUp());
}

}  // namespace
