/*
 * Checks two things about the texts an operator's package shows: whether the settings member is
 * UTF-8 while the system code page reads it as something else, and whether any installed font
 * covers every character shown. IsUtf8 decides the first from the member's raw bytes.
 * CheckTextEncoding then either passes the invalidText problems on one by one or folds them into a
 * single message that names the cause and the remedy. CheckFonts turns the program's own messages
 * and shownText into code points through ToUtf32, asks the fonts callback which are missing, and
 * prints a sample of them back through FromUtf32.
 */
#include <algorithm>
#include <cstdlib>

#include "core/check/Checker.h"
#include "core/platform/CodePage.h"

namespace packagecheck {

namespace {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates.
bool IsUtf8(const std::string& text) {
  std::size_t i = 0;
  // The lead byte fixes the sequence length and the smallest value that length may encode. For
  // example, C3 A9 has length 2, so its value is (0xC3 & 0x1F) << 6 | 0x29 = 0xE9, which is at
  // least 0x80 and is accepted. The lead bytes C0 and C1 are refused outright because they could
  // only start overlong forms.
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t least = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, least = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    // For length 3 the mask is 0x7F >> 3 = 0x0F, which keeps the lead byte's four payload bits.
    char32_t value = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong. F4 90 80 80 exceeds 0x10FFFF
    // and is refused too.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 + (0x3D
// << 10) + 0x200 = 0x1F600. An unpaired surrogate passes through as its own value.
std::u32string ToUtf32(const std::string& utf8) {
  const std::u16string units = codepage::Utf8ToUtf16(utf8);
  std::u32string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    out += c;
  }
  return out;
}

// This is the inverse pairing: 0x1F600 gives 0xD83D followed by 0xDE00.
std::string FromUtf32(char32_t c) {
  std::u16string units;
  if (c >= 0x10000) {
    units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    units += static_cast<char16_t>(c);
  }
  return codepage::Utf16ToUtf8(units);
}

}  // namespace

// A settings file saved as UTF-8 while its texts are read in another code page: one cause
// with its remedy instead of an error for every value.
void Checker::CheckTextEncoding(CLauncherConfig& config) {
  std::vector<unsigned char> bytes;
  // A member that cannot be read counts as not UTF-8, so its problems are reported unchanged.
  const bool utf8 =
      config.ReadMember(kSettingsMember, bytes) && IsUtf8(std::string(bytes.begin(), bytes.end()));
  // A UTF-8 signature alone makes no text garbled.
  const std::size_t signature =
      bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  const bool nonAscii = std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(signature),
                                    bytes.end(), [](unsigned char c) { return c >= 0x80; });
  const std::string page = codepage::SystemCodePage();
  const bool readAsUtf8 = net::AsciiLower(page) == "utf-8" || net::AsciiLower(page) == "utf8";
  // If any of these holds, no single cause explains the invalid values, so each one is reported as
  // it stands.
  if (!utf8 || !nonAscii || readAsUtf8) {
    for (const Problem& p : invalidText) report.problems.push_back(p);
    return;
  }
  // The environment variable wins over the file's codePage, so the remedy has to point at it when
  // it is set.
  const char* env = std::getenv("LAUNCHER_CODEPAGE");
  const std::string remedy =
      env && *env ? "; LAUNCHER_CODEPAGE=" + std::string(env) +
                        " overrides the package's codePage: unset it or set it to UTF-8"
                  : "; codePage=UTF-8 in [global] fixes it (or save the file as " + page + ")";
  // Non-ASCII UTF-8 with no invalid values only risks garbling, so this is a warning and not an
  // error.
  if (invalidText.empty()) {
    Add(Severity::Warning, kSettingsMember,
        "is UTF-8 text but read as " + page + ": its Chinese texts may show garbled" + remedy);
    return;
  }
  std::string keys;
  // At most three locations are named: five problems read "a, b, c, ..." with the count 5.
  for (std::size_t i = 0; i < invalidText.size() && i < 3; ++i)
    keys += (i ? ", " : "") + invalidText[i].where;
  if (invalidText.size() > 3) keys += ", ...";
  Add(Severity::Error, kSettingsMember,
      "is saved as UTF-8 but read as " + page + ": " + std::to_string(invalidText.size()) +
          (invalidText.size() == 1 ? " value holds" : " values hold") + " bytes that are not " +
          page + " (" + keys + ")" + remedy);
}

// The texts a player reads, the program's own messages among them, need a font that has them.
void Checker::CheckFonts() {
  // Without a fonts callback there is nothing to ask.
  if (!fonts) return;
  // The start-up caption and the image failure text are checked along with the package's texts.
  const std::u32string text = ToUtf32("启动失败读取图片失败" + shownText);
  const std::u32string missing = fonts(text);
  if (missing.empty()) return;
  // The message shows the first eight missing characters, with " ..." when there are more.
  std::u32string sample = missing.substr(0, 8);
  std::string shown;
  for (char32_t c : sample) shown += (shown.empty() ? "" : " ") + FromUtf32(c);
  Add(Severity::Warning, "fonts",
      "no installed font has " + std::to_string(missing.size()) +
          " of the characters of the "
          "program's messages and the package's texts (" +
          shown + (missing.size() > sample.size() ? " ..." : "") +
          "): they show as empty boxes; install a CJK font (fonts-noto-cjk, "
          "fonts-wqy-microhei or fonts-wqy-zenhei)");
}

}  // namespace packagecheck
