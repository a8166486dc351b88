#pragma once
// The keys of config/cg.txt: one table that the program's reader and the package checker share.
// Each row also says where its value goes, so a key is a struct field and its row, nothing more.
#include <string>
#include <typeinfo>
#include <vector>

namespace schema {

enum class Kind { Int, Text };

struct Key {
  const char* name;
  Kind kind;
  int capacity;          // text: bytes kept, the terminator included; 0 for numbers and whole texts
  const char* fallback;  // the value when the key is missing, as written in the file
  bool address;          // a cut value breaks an address
  const char* description;  // what the key sets, for operators
  // Stores the value as written (the fallback when missing) into a record of the section's
  // struct. Null for a list's entry count, which the reader applies to the list instead.
  void (*store)(void* record, const char* value);
};

struct Section {
  const char* prefix;    // "global", or a list's section name without its number ("link")
  const char* countKey;  // a list's entry count in [global]; null for [global]
  int bound;             // a list: the most entries the program reads; 0 for [global]
  std::vector<Key> keys;
  const std::type_info* record;  // the struct one section's values go into
};

// A key as the reader read it: `section` is a table's prefix, `capacity` the bytes the reader
// keeps of a text (0: kept whole, and for numbers).
struct KeyRead {
  std::string section;
  std::string key;
  Kind kind;
  int capacity;
};

// [global] first, then the lists in the order the program reads them.
const std::vector<Section>& Sections();
const Section& Global();
// The list whose sections are named `prefix` followed by a number; null when there is none.
const Section* List(const std::string& prefix);
// The key `name` of `section`; null when the program does not read it.
const Key* Find(const Section& section, const std::string& name);

// The section whose keys store into a `Record`: LauncherSettings for [global], LinkItem,
// MenuItem, GamePicItem and GameButtonItem for the lists.
template <typename Record>
const Section& TableOf();

}  // namespace schema
