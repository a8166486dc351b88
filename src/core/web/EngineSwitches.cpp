/*
 * Builds the engine's command-line switch text from the text it was given. The given text is split
 * into words on spaces, tabs and newlines. A wanted switch is appended only when no word already
 * has the same name, and the words are joined back with single spaces. WithHiddenPageTimers also
 * adds IntensiveWakeUpThrottling to the last --disable-features word instead of adding a second
 * such word.
 */
#include "core/web/EngineSwitches.h"

#include <vector>

namespace engineswitches {
namespace {

constexpr std::string_view kSwitches[] = {
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
};
constexpr std::string_view kDisableFeatures = "--disable-features";
constexpr std::string_view kFeature = "IntensiveWakeUpThrottling";

// Runs of separators produce no empty words, so "  a\tb " gives "a" and "b".
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The switch's name without its dashes and value ("--a=b" and "-a" name "a"); empty for a word
// that is no switch.
std::string_view NameOf(std::string_view word) {
  // A lone "-" and any word without a leading dash name nothing. So do "--" and "--=x", whose
  // names are empty too.
  if (word.size() < 2 || word[0] != '-') return {};
  word.remove_prefix(word[1] == '-' ? 2 : 1);
  return word.substr(0, word.find('='));
}

// Empty entries such as those from ",," never equal a non-empty item. Example:
// "A<T,IntensiveWakeUpThrottling:k/v" with item "IntensiveWakeUpThrottling" fails on "A" and then
// matches the second entry once ":k/v" is cut off.
bool ListHas(std::string_view list, std::string_view item) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    // An entry may carry a field trial ("Feature<Trial") or parameters ("Feature:k/v").
    entry = entry.substr(0, entry.find_first_of("<:"));
    if (entry == item) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// Only names are compared, so a given "--disable-renderer-backgrounding=0" keeps its value and
// blocks the added switch.
void AddSwitch(std::vector<std::string>& words, std::string_view wanted) {
  for (const std::string& word : words)
    if (NameOf(word) == NameOf(wanted)) return;
  words.emplace_back(wanted);
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

std::vector<std::string> WordsOf(std::string_view given) {
  std::vector<std::string> words;
  for (std::string_view word : Words(given)) words.emplace_back(word);
  return words;
}

}  // namespace

std::string WithSwitch(std::string_view given, std::string_view added) {
  std::vector<std::string> words = WordsOf(given);
  AddSwitch(words, added);
  return Joined(words);
}

std::string WithHiddenPageTimers(std::string_view given) {
  std::vector<std::string> words = WordsOf(given);
  for (std::string_view wanted : kSwitches) AddSwitch(words, wanted);
  // The engine reads only the last of a repeated switch.
  std::string* features = nullptr;
  // The loop overwrites the pointer on each match, so it ends on the last word of that name.
  // Nothing is added to the vector before the pointer's last use, so it stays valid.
  for (std::string& word : words)
    if (NameOf(word) == NameOf(kDisableFeatures)) features = &word;
  if (features == nullptr) {
    words.push_back(std::string(kDisableFeatures) + "=" + std::string(kFeature));
  } else {
    const std::size_t equals = features->find('=');
    const std::string_view list = equals == std::string::npos
                                      ? std::string_view()
                                      : std::string_view(*features).substr(equals + 1);
    if (!ListHas(list, kFeature)) {
      // With no value, "=" is added first. With a value not ending in a comma, "," is added first.
      // An empty list or a trailing comma gets the bare name, so no empty entry appears:
      // "--disable-features=A" becomes "--disable-features=A,IntensiveWakeUpThrottling".
      if (equals == std::string::npos)
        *features += "=";
      else if (!list.empty() && list.back() != ',')
        *features += ",";
      *features += kFeature;
    }
  }
  return Joined(words);
}

}  // namespace engineswitches
