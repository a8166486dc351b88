/*
 * Builds the settings table: one Section per record struct, global first and then the four lists.
 * Each Key holds a name, a kind, a text capacity, a fallback, an address flag, a description and a
 * store function. The row helpers take a pointer to member as a template argument, check the
 * field's type at compile time, and bind a store function that writes into the record through a
 * void pointer. Sections() builds the table once on first use; Global, List, Find and TableOf only
 * look things up in it.
 */
#include "core/config/SettingsSchema.h"

#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>

#include "core/config/LauncherConfig.h"
#include "core/platform/CodePage.h"

namespace schema {

namespace {

// Splits a pointer-to-member type T R::* into its record R and its field type T. The primary
// template is left undefined, so any other type fails to compile.
template <typename T>
struct MemberOf;
template <typename R, typename T>
struct MemberOf<T R::*> {
  using Record = R;
  using Type = T;
};
// The pointer to member itself is the template argument: &S::port gives the record
// LauncherSettings and the type int.
template <auto field>
using RecordOf = typename MemberOf<decltype(field)>::Record;
template <auto field>
using TypeOf = typename MemberOf<decltype(field)>::Type;

// Only FixedText<N> matches, and it reports N as the capacity; FixedText<64> gives 64.
template <typename T>
struct TextField : std::false_type {};
template <std::size_t N>
struct TextField<FixedText<N>> : std::true_type {
  static constexpr int capacity = static_cast<int>(N);
};

// A row whose value goes into a `Record`; a section takes rows of its own struct only.
template <typename Record>
struct Row {
  // Table<Record> accepts only Row<Record>, so a LinkItem row placed in the global table fails to
  // convert at compile time.
  Key key;
};

template <auto field>
void StoreInt(void* record, const char* value) {
  // The void pointer must point to the field's own record. TableReader::Fill passes the record
  // whose table is being walked.
  static_cast<RecordOf<field>*>(record)->*field = ParseDecimal(value);
}

template <auto field>
void StoreText(void* record, const char* value) {
  static_cast<RecordOf<field>*>(record)->*field = value;
}

template <auto field>
Row<RecordOf<field>> Int(const char* name, const char* fallback, const char* description) {
  // The fallback is parsed by ParseDecimal just like a value from the file, so "16777215" stores
  // 0xFFFFFF.
  static_assert(std::is_same_v<TypeOf<field>, int>, "a number is read into an int");
  return {{name, Kind::Int, 0, fallback, false, description, &StoreInt<field>}};
}

// A text cut to its field's size.
template <auto field>
Row<RecordOf<field>> Text(const char* name, const char* description) {
  static_assert(TextField<TypeOf<field>>::value, "a text is read into a FixedText");
  // The capacity comes from the FixedText size, and the fallback is empty.
  return {{name, Kind::Text, TextField<TypeOf<field>>::capacity, "", false, description,
           &StoreText<field>}};
}

// A text that is an address or part of one, so that cutting it breaks it.
template <auto field>
Row<RecordOf<field>> Address(const char* name, const char* description, const char* fallback = "") {
  static_assert(TextField<TypeOf<field>>::value, "a text is read into a FixedText");
  // These rows differ from Text rows only in the address flag and the optional fallback; the link
  // url's "_blank" matches LinkItem's default.
  return {{name, Kind::Text, TextField<TypeOf<field>>::capacity, fallback, true, description,
           &StoreText<field>}};
}

// A list's entry count in [global]: the reader cuts it to the list's bound and reads that many
// sections.
Row<LauncherSettings> Count(const char* name, const char* description) {
  // A null store makes Fill skip this row. FillList finds the row by the list's countKey and uses
  // its "0" fallback when the key is absent.
  return {{name, Kind::Int, 0, "0", false, description, nullptr}};
}

// Frame piece `piece` (from 1) of the game window: picture number, 9 when not given.
template <int piece>
Row<LauncherSettings> EdgeImage(const char* name, const char* description) {
  // A capture-free lambda converts to the store function pointer. piece is a template argument, so
  // nothing needs capturing.
  const auto store = [](void* record, const char* value) {
    std::vector<int>& edges = static_cast<LauncherSettings*>(record)->edgeImages;
    // The vector grows to hold this piece. Because Fill walks the rows in table order, edgeImage1
    // to 8 grow it to sizes 1 through 8.
    if (edges.size() < static_cast<std::size_t>(piece)) edges.resize(piece);
    edges[piece - 1] = ParseDecimal(value);
  };
  // Fill passes the fallback for an absent key, so a missing edgeImageN still stores 9.
  return {{name, Kind::Int, 0, "9", false, description, store}};
}

// The code page of the texts, kept whole: LAUNCHER_CODEPAGE when set wins over the file's
// choice, and a name the system does not know keeps the current code page.
Row<LauncherSettings> CodePage(const char* name, const char* description) {
  // The record is ignored: the effect is on the process's code page. The environment variable is
  // checked on each store, so it wins even when the file names a page.
  const auto store = [](void*, const char* value) {
    const char* env = std::getenv("LAUNCHER_CODEPAGE");
    if (env && *env)
      codepage::SetSystemCodePage(env);
    else if (*value)
      codepage::SetSystemCodePage(value);
  };
  // Capacity 0, because nothing is kept in the record. The empty fallback leaves the code page
  // unchanged when neither source names one.
  return {{name, Kind::Text, 0, "", false, description, store}};
}

// The keys are copied in row order. Fill stores in that order and Note records in it.
template <typename Record>
Section Table(const char* prefix, const char* countKey, int bound,
              std::initializer_list<Row<Record>> rows) {
  // The record's typeid is what TableOf uses to find this section.
  Section section{prefix, countKey, bound, {}, &typeid(Record)};
  for (const Row<Record>& row : rows) section.keys.push_back(row.key);
  return section;
}

using S = LauncherSettings;
using L = LinkItem;
using M = MenuItem;
using P = GamePicItem;
using B = GameButtonItem;

// The global section has no count key and a bound of 0, so List never returns it. Its Count rows
// carry the names that the list sections give as countKey.
std::vector<Section> MakeSections() {
  Section global = Table<S>(
      "global", nullptr, 0,
      {
          Address<&S::gameheader>("gameheader", "marks the game address the login page goes to"),
          Count("linkCount", "number of [linkN] sections"),
          Int<&S::left>("left", "0", "game frame: left border width"),
          Int<&S::right>("right", "0", "game frame: right border width"),
          Int<&S::top>("top", "0", "game frame: top border height"),
          Int<&S::bottom>("bottom", "0", "game frame: bottom border height"),
          Int<&S::topLeftImage>("topLeftImage", "0", "game frame: top-left corner picture"),
          Int<&S::topRightImage>("topRightImage", "0", "game frame: top-right corner picture"),
          Int<&S::bottomLeftImage>("bottomLeftImage", "0",
                                   "game frame: bottom-left corner picture"),
          Int<&S::bottomRight>("bottomRight", "0", "game frame: bottom-right corner picture"),
          Int<&S::topImage>("topImage", "0", "game frame: top edge picture"),
          Int<&S::leftImage>("leftImage", "0", "game frame: left edge picture"),
          Int<&S::htmlHeadHeight>("htmlHeadHeight", "0",
                                  "height of the page's own head above the game"),
          Int<&S::minGameWidth>("minGameWidth", "800", "smallest width of the game page"),
          Int<&S::minGameHeight>("minGameHeight", "600", "smallest height of the game page"),
          Address<&S::urlplatform>("urlplatform", "platform API address"),
          Text<&S::platform>("platform", "platform name sent to the API"),
          Text<&S::gkey>("gkey", "game key sent to the API"),
          Text<&S::skey>("skey", "server key sent to the API"),
          Text<&S::sign>("sign", "signing secret of the API"),
          Address<&S::maxheader>("maxheader", "marks the game page inside a portal"),
          Text<&S::serverindexheader>("serverindexheader",
                                      "marks the server number in the game address"),
          Address<&S::macCountApiUrl>("macCountApiUrl", "address counting first installations"),
          Text<&S::trustedHosts>("trustedHosts",
                                 "further hosts whose pages may use window.external"),
          Int<&S::maxCopies>("maxCopies", "0",
                             "copies of the program a player may run at once (0: no limit)"),
          Int<&S::webGl>("webGl", "0",
                         "1: WebGL also on software OpenGL, where the engine refuses it"),
          Text<&S::drawing>("drawing",
                            "software or opengl: how pages are drawn (empty: by the machine)"),
          EdgeImage<1>("edgeImage1", "game frame: edge piece 1"),
          EdgeImage<2>("edgeImage2", "game frame: edge piece 2"),
          EdgeImage<3>("edgeImage3", "game frame: edge piece 3"),
          EdgeImage<4>("edgeImage4", "game frame: edge piece 4"),
          EdgeImage<5>("edgeImage5", "game frame: edge piece 5"),
          EdgeImage<6>("edgeImage6", "game frame: edge piece 6"),
          EdgeImage<7>("edgeImage7", "game frame: edge piece 7"),
          EdgeImage<8>("edgeImage8", "game frame: edge piece 8"),
          Int<&S::titleColor>("titleColor", "16777215", "title text colour (decimal RGB)"),
          Int<&S::loginCenterColor>("loginCenterColor", "16777215",
                                    "launcher's centre colour (decimal RGB)"),
          Text<&S::title>("title", "window title"),
          Address<&S::firstUrl>("firstUrl", "game address that skips the launcher"),
          Text<&S::notityTitle>("notityTitle", "tray icon's tip"),
          Text<&S::notifyCloseTitle>("notifyCloseTitle", "caption of the close question"),
          Text<&S::clearFlashTitle>("clearFlashTitle", "caption of the cache purge question"),
          Text<&S::clearFlashMsg>("clearFlashMsg", "text of the cache purge question"),
          Text<&S::closeMsg>("closeMsg", "text of the close question"),
          Address<&S::versionUrl>("versionUrl", "version check address"),
          Address<&S::exeUrl>("exeUrl", "program download address"),
          Text<&S::server>("server", "update server"),
          Text<&S::version>("version", "package version"),
          Int<&S::port>("port", "80", "update server's port"),
          Count("menuCount", "number of [menuN] sections"),
          Int<&S::logx>("logx", "0", "logo's left edge"),
          Int<&S::logy>("logy", "0", "logo's top edge"),
          Int<&S::titlex>("titlex", "0", "title band's left edge"),
          Int<&S::titley>("titley", "0", "title band's top edge"),
          Int<&S::titleWidth>("titleWidth", "0", "title band's width"),
          Int<&S::titleHeight>("titleHeight", "0", "title band's height"),
          Count("picCount", "number of [gamePicN] sections"),
          Count("gameButtonCount", "number of [gamebuttonN] sections"),
          CodePage("codePage", "encoding of this file's texts (GBK when unset)"),
      });
  // Sections are named prefix plus index, link1 to linkN. linkCount=100 reads only 64, the
  // kMaxLinks bound.
  Section links =
      Table<L>("link", "linkCount", bounds::kMaxLinks,
               {
                   Address<&L::url>("url", "button's link or login page's address", "_blank"),
                   Int<&L::x>("x", "0", "left edge in the launcher artwork"),
                   Int<&L::y>("y", "0", "top edge in the launcher artwork"),
                   Int<&L::width>("width", "0", "login page's width"),
                   Int<&L::height>("height", "0", "login page's height"),
                   Int<&L::type>("type", "0", "1 to 3 a button, 4 the login page"),
               });
  // The menu sections are read as menu1 to menuN, cut at kMaxMenus.
  Section menus = Table<M>("menu", "menuCount", bounds::kMaxMenus,
                           {
                               Text<&M::title>("title", "menu entry's text"),
                               Int<&M::type>("type", "0", "operation the entry runs"),
                               Int<&M::shortCut>("shortCut", "0", "function key of the entry"),
                           });
  // Button width and height come from these rows, by picture number counted from 1.
  Section pictures =
      Table<P>("gamePic", "picCount", bounds::kMaxPictures,
               {
                   Int<&P::x>("x", "0", "left edge in config/style.png"),
                   Int<&P::y>("y", "0", "top edge in config/style.png"),
                   Int<&P::width>("width", "0", "picture's width"),
                   Int<&P::height>("height", "0", "picture's height"),
                   Int<&P::interval>("interval", "0", "distance between a button's state pictures"),
                   Int<&P::count>("count", "0", "number of state pictures"),
               });
  // Button width and height have no rows; ReadSettings copies them from the pictures after all
  // lists are read.
  Section buttons =
      Table<B>("gamebutton", "gameButtonCount", bounds::kMaxGameButtons,
               {
                   Int<&B::x>("x", "0", "left edge in the game window"),
                   Int<&B::y>("y", "0", "top edge in the game window"),
                   Int<&B::type>("type", "0", "operation the button runs"),
                   Int<&B::image>("image", "0", "picture number of the button"),
                   Int<&B::color>("color", "16777215", "caption colour (decimal RGB)"),
                   Int<&B::shortCut>("shortCut", "0", "function key of the button"),
                   Text<&B::title>("title", "button's caption"),
                   Address<&B::url>("url", "address a link button opens"),
                   Text<&B::tips>("tips", "button's tool tip"),
               });
  // Global() takes the front entry, so global must stay first.
  return {global, links, menus, pictures, buttons};
}

}  // namespace

const std::vector<Section>& Sections() {
  // A function-local static is built once, on first call, and the references handed out stay valid
  // for the rest of the program.
  static const std::vector<Section> sections = MakeSections();
  return sections;
}

const Section& Global() { return Sections().front(); }

// Only list sections match: "menu" returns the menus section, while "global" returns null.
const Section* List(const std::string& prefix) {
  for (const Section& section : Sections())
    if (section.countKey != nullptr && prefix == section.prefix) return &section;
  return nullptr;
}

// A linear, exact-case search that returns the first key of that name, or null when there is none.
const Key* Find(const Section& section, const std::string& name) {
  for (const Key& key : section.keys)
    if (name == key.name) return &key;
  return nullptr;
}

template <typename Record>
const Section& TableOf() {
  for (const Section& section : Sections())
    if (*section.record == typeid(Record)) return section;
  // Not reached: each struct instantiated below has its section in the table.
  throw std::logic_error("no settings section stores into this struct");
}

// The template is defined only in this file, so other files can use only these five
// instantiations; any other struct fails to link.
template const Section& TableOf<LauncherSettings>();
template const Section& TableOf<LinkItem>();
template const Section& TableOf<MenuItem>();
template const Section& TableOf<GamePicItem>();
template const Section& TableOf<GameButtonItem>();

}  // namespace schema
