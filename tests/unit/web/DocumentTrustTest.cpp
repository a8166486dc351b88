// Which documents a page trusts with window.external: the rule over how a document was loaded,
// and the page's record of trusted documents as loads and documents come and go.
#include <gtest/gtest.h>

#include "core/web/DocumentTrust.h"
#include "core/web/PageRules.h"

namespace {

using namespace trust;

Rule GameRule() {
  Rule rule;
  rule.markers = {"/hiddengame", "", "sid="};
  rule.trustedHosts = pagerules::ParseHostList("Pay.Partner.com, *.gm-widgets.org");
  return rule;
}

struct JudgeCase {
  const char* address;
  Starter starter;
  const char* initiator;
  Verdict verdict;
};

class JudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeTest, Decides) {
  const JudgeCase& c = GetParam();
  EXPECT_EQ(Judge(GameRule(), Load{c.address, c.starter, c.initiator}), c.verdict)
      << c.address << " from " << c.initiator;
}

constexpr Starter kProgram = Starter::Program;
constexpr Starter kTrusted = Starter::TrustedDocument;
constexpr Starter kUntrusted = Starter::UntrustedDocument;

INSTANTIATE_TEST_SUITE_P(
    Loads, JudgeTest,
    ::testing::Values(
        // The program's loads and their redirects, wherever they lead.
        JudgeCase{"http://portal.op.cn/enter", kProgram, "", Verdict::Trusted},
        JudgeCase{"https://s12.other.net/g/index.html?sid=12", kProgram, "", Verdict::Trusted},
        JudgeCase{"file:///home/p/game.html", kProgram, "", Verdict::NotWeb},
        JudgeCase{"about:blank", kProgram, "", Verdict::NotWeb},
        // A trusted document's navigation: its own site, or a marker anywhere in the address.
        JudgeCase{"http://s12.op.cn/frame", kTrusted, "http://www.op.cn", Verdict::Trusted},
        JudgeCase{"https://www.op.cn/x", kTrusted, "http://www.op.cn",
                  Verdict::Trusted},  // http -> https
        JudgeCase{"http://10.0.0.5:8080/hiddengame/s12", kTrusted, "http://www.op.cn",
                  Verdict::Trusted},
        JudgeCase{"http://s12.other.net/g?sid=12", kTrusted, "http://www.op.cn", Verdict::Trusted},
        JudgeCase{"http://ads.example.com/ad.html", kTrusted, "http://www.op.cn",
                  Verdict::OtherSite},
        JudgeCase{"http://op.cn.evil.com/x", kTrusted, "http://www.op.cn", Verdict::OtherSite},
        JudgeCase{"http://localhost:81/x", kTrusted, "http://127.0.0.1:81", Verdict::OtherSite},
        JudgeCase{"data:text/html,<b>sid=1</b>", kTrusted, "http://www.op.cn", Verdict::NotWeb},
        // An untrusted document's navigation yields nothing, whatever the address holds.
        JudgeCase{"http://ads.example.com/hiddengame/ad.html", kUntrusted, "http://ads.example.com",
                  Verdict::StartedByUntrusted},
        JudgeCase{"http://ads.example.com/ad2.html?sid=9999", kUntrusted, "http://ads.example.com",
                  Verdict::StartedByUntrusted},
        JudgeCase{"http://www.op.cn/hiddengame/", kUntrusted, "http://ads.example.com",
                  Verdict::StartedByUntrusted},
        // trustedHosts are trusted wherever they load; look-alikes are not.
        JudgeCase{"https://pay.partner.com/order", kUntrusted, "http://ads.example.com",
                  Verdict::Trusted},
        JudgeCase{"https://PAY.partner.com:8443/order", kUntrusted, "", Verdict::Trusted},
        JudgeCase{"https://chat.gm-widgets.org/w", kUntrusted, "", Verdict::Trusted},
        JudgeCase{"https://gm-widgets.org/w", kUntrusted, "", Verdict::StartedByUntrusted},
        JudgeCase{"https://evilgm-widgets.org/w", kUntrusted, "", Verdict::StartedByUntrusted},
        JudgeCase{"https://shop.pay.partner.com/", kUntrusted, "", Verdict::StartedByUntrusted},
        JudgeCase{"http://pay.partner.com@ads.example.com/", kUntrusted, "",
                  Verdict::StartedByUntrusted}));

TEST(Origin, SchemeHostAndPortOfWebAddresses) {
  EXPECT_EQ(OriginOf("HTTP://User:pw@Game.CN:8080/a/B?q=1#f"), "http://game.cn:8080");
  EXPECT_EQ(OriginOf("https://a.b"), "https://a.b");
  EXPECT_EQ(OriginOf("http://[::1]:81/p"), "http://[::1]:81");
  EXPECT_EQ(OriginOf("about:blank"), "");
  EXPECT_EQ(OriginOf("blob:http://a.b/1"), "");
}

class PageDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override { page.SetRule(GameRule()); }
  Verdict Top(const std::string& id, const std::string& address) {
    return page.Created(id, address, true, now);
  }
  Verdict Frame(const std::string& id, const std::string& address) {
    return page.Created(id, address, false, now);
  }
  // A load the engine asks for, started by the document of `origin` as the page trusts it now.
  Verdict LoadFrom(const std::string& origin, const std::string& address, bool top = false) {
    const Starter starter =
        page.TrustsOrigin(origin, now) ? Starter::TrustedDocument : Starter::UntrustedDocument;
    return page.Loading(Load{address, starter, origin}, top, now);
  }
  void ProgramLoads(const std::string& address) {
    page.Loading(Load{address, Starter::Program, ""}, true, now);
  }

  PageDocuments page;
  std::int64_t now = 1000;
};

TEST_F(PageDocumentsTest, TheProgramsLoadAndItsRedirectAreTrustedAsTheyCome) {
  ProgramLoads("http://www.op.cn/enter");
  ProgramLoads("http://s12.other.net/g/index.html?sid=12");  // the server's 302
  EXPECT_TRUE(
      page.TrustsOrigin("http://s12.other.net", now));  // its frames start before it says so
  EXPECT_EQ(Top("t1", "http://s12.other.net/g/index.html?sid=12#start"), Verdict::Trusted);
  EXPECT_TRUE(page.Trusts("t1"));
  EXPECT_TRUE(page.TrustsTopLoad("http://s12.other.net/g/index.html?sid=12"));
  // A frame of another host the game put there, with the marker only in its query.
  EXPECT_EQ(LoadFrom("http://s12.other.net", "http://cdn.third.net/play?sid=12"), Verdict::Trusted);
  EXPECT_EQ(Frame("f1", "http://cdn.third.net/play?sid=12"), Verdict::Trusted);
  // Its own frame, started before the program heard of the frame's document.
  EXPECT_EQ(LoadFrom("http://cdn.third.net", "http://cdn.third.net/inner"), Verdict::Trusted);
}

TEST_F(PageDocumentsTest, AnAdvertisementGetsNothingWhateverItsAddressHolds) {
  ProgramLoads("http://www.op.cn/portal");
  Top("t1", "http://www.op.cn/portal");
  EXPECT_EQ(LoadFrom("http://www.op.cn", "http://ads.example.com/ad.html"), Verdict::OtherSite);
  EXPECT_EQ(Frame("ad", "http://ads.example.com/ad.html"), Verdict::OtherSite);
  // It moves itself to its own addresses that hold the markers, in the path, the query or the
  // fragment.
  for (const char* address :
       {"http://ads.example.com/hiddengame/ad.html", "http://ads.example.com/ad2.html?sid=9999",
        "http://ads.example.com/x#/hiddengame"}) {
    EXPECT_EQ(LoadFrom("http://ads.example.com", address), Verdict::StartedByUntrusted) << address;
    EXPECT_NE(Frame(std::string("ad:") + address, address), Verdict::Trusted) << address;
  }
  // It moves the game's own frame, or makes one at the game's own address by itself.
  EXPECT_EQ(LoadFrom("http://ads.example.com", "http://www.op.cn/hiddengame/frame"),
            Verdict::StartedByUntrusted);
  EXPECT_EQ(Frame("ad2", "http://www.op.cn/hiddengame/frame"), Verdict::StartedByUntrusted);
  // It takes the top to its own site and sets its history to the game's path.
  EXPECT_EQ(LoadFrom("http://ads.example.com", "http://ads.example.com/landing", true),
            Verdict::StartedByUntrusted);
  EXPECT_FALSE(page.TrustsOrigin("http://ads.example.com", now));
  EXPECT_NE(Top("t2", "http://ads.example.com/landing"), Verdict::Trusted);
  EXPECT_FALSE(page.Trusts("t2"));
  EXPECT_FALSE(
      page.TrustsOrigin("http://www.op.cn", now));  // the game's documents went with the top
  // The program loads the game again: trusted from its first document.
  ProgramLoads("http://www.op.cn/portal");
  EXPECT_EQ(Top("t3", "http://www.op.cn/portal"), Verdict::Trusted);
}

TEST_F(PageDocumentsTest, AFloodOfFramesNeverEvictsTheGame) {
  ProgramLoads("http://www.op.cn/portal");
  Top("t1", "http://www.op.cn/portal");
  LoadFrom("http://www.op.cn", "http://s12.op.cn/frame");
  Frame("game", "http://s12.op.cn/frame");
  for (int i = 0; i < 5000; ++i) {
    const std::string address = "http://ads.example.com/r" + std::to_string(i) + "?sid=1";
    LoadFrom("http://ads.example.com", address);
    Frame("ad" + std::to_string(i), address);
    page.Gone("ad" + std::to_string(i));
    now += 17;
  }
  EXPECT_TRUE(page.Trusts("game"));
  EXPECT_TRUE(page.Trusts("t1"));
  EXPECT_EQ(page.TrustedCount(), 2u);
  page.Gone("game");
  EXPECT_FALSE(page.Trusts("game"));
}

TEST_F(PageDocumentsTest, ATrustedLoadsDocumentMustComeInTime) {
  ProgramLoads("http://www.op.cn/portal");
  Top("t1", "http://www.op.cn/portal");
  LoadFrom("http://www.op.cn", "http://s12.op.cn/frame");
  now += PageDocuments::kPendingMs + 1;
  EXPECT_EQ(Frame("late", "http://s12.op.cn/frame"), Verdict::NoLoad);
  // One trusted load makes one trusted document.
  LoadFrom("http://www.op.cn", "http://s12.op.cn/frame");
  EXPECT_EQ(Frame("a", "http://s12.op.cn/frame"), Verdict::Trusted);
  EXPECT_EQ(Frame("b", "http://s12.op.cn/frame"), Verdict::NoLoad);
}

TEST_F(PageDocumentsTest, AReloadOfAnUntrustedTopStaysUntrusted) {
  ProgramLoads("http://www.op.cn/portal");
  Top("t1", "http://www.op.cn/portal");
  LoadFrom("http://www.op.cn", "http://ads.example.com/landing", true);
  Top("t2", "http://ads.example.com/landing");
  // The renderer died; the page comes back as the document it was.
  page.Clear();
  page.Loading(Load{"http://ads.example.com/landing", Starter::UntrustedDocument, ""}, true, now);
  EXPECT_NE(Top("t3", "http://ads.example.com/landing"), Verdict::Trusted);
}

TEST(DownloadName, NeverAHiddenFileOrAFolder) {
  const struct {
    const char* offered;
    const char* name;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", "bashrc"},
      {".bash_profile", "bash_profile"},
      {"..\\..\\.profile", "profile"},
      {"a/b/c.txt", "c.txt"},
      {"..", "download"},
      {"", "download"},
      {"evil\n.desktop", "evil.desktop"},
      {" . .hidden", "hidden"},
      {"游戏补丁.zip", "游戏补丁.zip"},
      {"setup.exe. ", "setup.exe"},
      {"x\x7f\x01y", "xy"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pagerules::SafeDownloadName(c.offered), c.name) << c.offered;
}

}  // namespace
