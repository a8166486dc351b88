#include "core/config/LauncherConfig.h"

// 8-bit text as it stands: no conversion, ASCII-only case folding of names.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // the template bodies; the system package keeps them behind this
#include <SimpleIni.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/config/SettingsSchema.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Paths.h"

namespace {

const char kStartupCaption[] = "启动失败";
const char kPackageName[] = "config.zip";
const char kGlobal[] = "global";

void Fail(const char* text, const char* caption = kStartupCaption) {
  platform::ShowMessageBox(caption, text);
}

// Reads records through the settings table: each key of a record's section goes where its row
// says, a missing key as the row's fallback. Every key read is noted once, so that a test can
// hold the reader and the table together.
class TableReader {
 public:
  TableReader(const CSimpleIniA& document, std::vector<schema::KeyRead>& notes)
      : doc(document), read(notes) {}

  template <typename Record>
  void Fill(const char* section, Record& record) {
    const schema::Section& table = schema::TableOf<Record>();
    Note(table);
    for (const schema::Key& key : table.keys)
      if (key.store) key.store(&record, doc.GetValue(section, key.name, key.fallback));
  }

  // Replaces `items` with the list's entries; a count beyond the list's bound is cut there and
  // later sections ignored.
  template <typename Item>
  void FillList(std::vector<Item>& items) {
    const schema::Section& table = schema::TableOf<Item>();
    const schema::Key* countKey = schema::Find(schema::Global(), table.countKey);
    const int count = std::min(
        ParseDecimal(doc.GetValue(kGlobal, table.countKey, countKey ? countKey->fallback : "0")),
        table.bound);
    items.clear();
    for (int i = 1; i <= count; ++i) {
      Item item;
      Fill((table.prefix + std::to_string(i)).c_str(), item);
      items.push_back(item);
    }
  }

 private:
  void Note(const schema::Section& table) {
    const bool noted = std::any_of(read.begin(), read.end(), [&](const schema::KeyRead& k) {
      return k.section == table.prefix;
    });
    if (noted) return;
    for (const schema::Key& key : table.keys)
      read.push_back({table.prefix, key.name, key.kind, key.capacity});
  }

  const CSimpleIniA& doc;
  std::vector<schema::KeyRead>& read;
};

}  // namespace

struct IniDocument : CSimpleIniA {
  IniDocument() : CSimpleIniA(false, false, false) {}
};

int ParseDecimal(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > limit) {
      value = limit;
      while (*p >= '0' && *p <= '9') ++p;
      break;
    }
  }
  return static_cast<int>(negative ? -value : value);
}

CLauncherConfig::CLauncherConfig() : ini(std::make_unique<IniDocument>()) {}

CLauncherConfig::~CLauncherConfig() { CloseZip(package); }

bool CLauncherConfig::OpenPackage() {
  return OpenPackageAt(platform::CurrentDirectory() + platform::PathSeparator() + kPackageName);
}

bool CLauncherConfig::OpenPackageAt(const std::string& path) {
  auto file = std::make_unique<platform::MappedFile>();
  switch (file->Open(path)) {
    case platform::MappedFile::Status::Ok:
      break;
    case platform::MappedFile::Status::Empty:
      Fail("没有附加配置文件,请打包配置文件");
      return false;
    case platform::MappedFile::Status::CannotMap:
      Fail("CreateMapFile fail");
      return false;
    case platform::MappedFile::Status::CannotOpen:
    case platform::MappedFile::Status::CannotView:
      return false;
  }
  if (!OpenPackageFromMemory(file->data(), static_cast<unsigned>(file->size()))) return false;
  mapping = std::move(file);
  return true;
}

bool CLauncherConfig::OpenPackageFromMemory(const void* data, unsigned size) {
  ZipHandle* handle = OpenZip(data, size, ZipSource::Memory);
  if (!handle) {
    Fail("OpenZip失败");
    return false;
  }
  CloseZip(package);
  package = handle;
  return true;
}

bool CLauncherConfig::ReadMember(const char* member, std::vector<unsigned char>& bytes) const {
  int index = -1;
  ZipEntryInfo entry;
  if (FindZipEntry(package, member, false, index, entry) != ZR_OK) return false;
  // The declared size is only a number: nothing is allocated for a size the member's real
  // bytes cannot produce.
  if (!IsZipEntrySizePlausible(package, entry)) return false;
  bytes.assign(entry.uncompressedSize, 0);
  unsigned char none = 0;
  unsigned char* out = bytes.empty() ? &none : bytes.data();
  if (UnzipEntry(package, index, out, entry.uncompressedSize, ZipSource::Memory) != ZR_OK) {
    bytes.clear();
    return false;
  }
  return true;
}

bool IsImageSizeAccepted(long long width, long long height) {
  return width > 0 && height > 0 && width <= bounds::kMaxImageSide &&
         height <= bounds::kMaxImageSide && width * height <= bounds::kMaxImagePixels;
}

void ReportImageFailure(const char* caption) {
  Fail("读取图片失败", caption ? caption : kStartupCaption);
}

bool CLauncherConfig::ReadImageMember(const char* member, std::vector<unsigned char>& bytes,
                                      const char* missingCaption, bool required) {
  int index = -1;
  ZipEntryInfo entry;
  if (FindZipEntry(package, member, false, index, entry) != ZR_OK) {
    ReportImageFailure(missingCaption);
    return false;
  }
  if (ReadMember(member, bytes)) return true;
  // A damaged member the program cannot go on without must not end it without a word.
  if (required) ReportImageFailure(missingCaption);
  return false;
}

bool CLauncherConfig::LoadSettingsFile(const char* member) {
  int index = -1;
  ZipEntryInfo entry;
  std::vector<unsigned char> bytes;
  // A member that is absent, damaged or fails its check is equally unreadable.
  if (FindZipEntry(package, member, false, index, entry) != ZR_OK || !ReadMember(member, bytes)) {
    Fail("读取ini文件失败");
    return false;
  }
  return LoadSettingsData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool CLauncherConfig::LoadSettingsData(const char* data, std::size_t size) {
  ini->Reset();
  SI_Error rc = SI_OK;
  if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
    // The parser would drop a UTF-8 signature; a leading line break keeps it part of the first
    // line, as the operators' files expect of this 8-bit reader.
    std::string text;
    text.reserve(size + 1);
    text.push_back('\n');
    text.append(data, size);
    rc = ini->LoadData(text.data(), text.size());
  } else {
    rc = ini->LoadData(data, size);
  }
  if (rc < 0) {
    Fail("装载ini文件失败");
    return false;
  }
  return true;
}

std::vector<SettingEntry> CLauncherConfig::GetDocumentEntries() const {
  std::vector<SettingEntry> entries;
  CSimpleIniA::TNamesDepend sections;
  ini->GetAllSections(sections);
  sections.sort(CSimpleIniA::Entry::LoadOrder());
  for (const auto& section : sections) {
    CSimpleIniA::TNamesDepend keys;
    ini->GetAllKeys(section.pItem, keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    if (keys.empty()) entries.push_back({section.pItem, "", ""});  // a section without keys
    for (const auto& key : keys) {
      const char* value = ini->GetValue(section.pItem, key.pItem, "");
      entries.push_back({section.pItem, key.pItem, value ? value : ""});
    }
  }
  return entries;
}

bool CLauncherConfig::ReadSettings() {
  keysRead.clear();
  TableReader read(*ini, keysRead);
  read.Fill(kGlobal, settings);
  read.FillList(links);
  if (links.empty()) return false;
  read.FillList(menus);
  read.FillList(pictures);
  read.FillList(gameButtons);
  for (GameButtonItem& button : gameButtons) {
    // `image` counts pictures from 1; one that names no picture leaves the size at 0.
    if (button.image >= 1 && static_cast<std::size_t>(button.image) <= pictures.size()) {
      button.width = pictures[button.image - 1].width;
      button.height = pictures[button.image - 1].height;
    }
  }
  return true;
}
