/*
 * Tests the platform layer. MappedFile must report CannotOpen, Empty or Ok and keep its bytes even
 * after the file on disk changes. The message box handler can be swapped, and a null handler falls
 * back to a default answer. The path helpers and UserStateFolder depend on XDG_STATE_HOME and
 * HOME, and CharactersWithoutFont depends on the fonts that FONTCONFIG_FILE points fontconfig at.
 * The handler and the environment variables are shared process state, so each test that changes
 * them saves the old value first and puts it back after the call under test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/platform/Fonts.h"
#include "core/platform/MappedFile.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Paths.h"

namespace {

// Makes a uniquely named file under /tmp, writes the bytes and returns its path; the caller
// removes it. EXPECT is used instead of ASSERT because ASSERT macros can only appear in functions
// returning void.
std::string TempFile(const std::string& bytes) {
  char pattern[] = "/tmp/launcher-mapped-XXXXXX";
  // mkstemp rewrites the XXXXXX in place, which is why pattern is a mutable array and is what gets
  // returned.
  const int fd = mkstemp(pattern);
  EXPECT_GE(fd, 0);
  // write returns ssize_t, so the size is cast to compare values of the same signedness.
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  return pattern;
}

// Each status has its own case: a missing path and a directory both give CannotOpen, a zero-length
// file gives Empty rather than Ok, and a ten-byte file gives Ok with the exact bytes.
TEST(MappedFile, Statuses) {
  platform::MappedFile missing;
  EXPECT_EQ(missing.Open("/nonexistent/launcher/config.zip"),
            platform::MappedFile::Status::CannotOpen);
  platform::MappedFile directory;
  EXPECT_EQ(directory.Open("/tmp"), platform::MappedFile::Status::CannotOpen);

  const std::string empty = TempFile("");
  platform::MappedFile e;
  EXPECT_EQ(e.Open(empty), platform::MappedFile::Status::Empty);
  std::remove(empty.c_str());

  const std::string full = TempFile("PK\x05\x06 bytes");  // 10 bytes
  {
    // The inner scope destroys the MappedFile before the file is removed.
    platform::MappedFile f;
    ASSERT_EQ(f.Open(full), platform::MappedFile::Status::Ok);
    ASSERT_EQ(f.size(), 10u);
    // Building a std::string from data() and size() compares every byte, including the non-text
    // ones.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data()), f.size()), "PK\x05\x06 bytes");
  }
  std::remove(full.c_str());
}

// The list holds a FIFO, two character devices and a directory, and each must give CannotOpen.
// Open therefore has to check the file's type, not just whether it can be opened.
TEST(MappedFile, OnlyRegularFilesAndAtOnce) {
  // A FIFO without a writer would block a plain open forever.
  char dir[] = "/tmp/launcher-fifo-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/config.zip";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path :
       {fifo, std::string("/dev/zero"), std::string("/dev/null"), std::string(dir)}) {
    platform::MappedFile file;
    EXPECT_EQ(file.Open(path), platform::MappedFile::Status::CannotOpen) << path;
  }
  // The FIFO goes first because rmdir fails on a directory that is not empty.
  std::remove(fifo.c_str());
  rmdir(dir);
}

// The file is emptied and then replaced by another file under the same name. The expected bytes
// are still the 100000 'a's, so this passes only if Open's contents do not depend on the file
// afterwards.
TEST(MappedFile, KeepsItsOwnCopyWhenTheFileChanges) {
  const std::string original(100000, 'a');
  const std::string path = TempFile(original);
  platform::MappedFile file;
  ASSERT_EQ(file.Open(path), platform::MappedFile::Status::Ok);
  ASSERT_EQ(truncate(path.c_str(), 0), 0);  // a mapped file would fault on the next read
  const std::string replacement = TempFile("changed");
  ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), file.size()), original);
  std::remove(path.c_str());
}

// SetMessageBoxHandler returns the handler it replaces. The recording lambda shows that a call
// without buttons passes Ok and that the caption and text reach the handler unchanged.
TEST(MessageBox, HandlerAnswersAndIsRestored) {
  std::vector<platform::MessageBoxRequest> seen;
  auto previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
    seen.push_back(r);
    return platform::MessageBoxResult::Cancel;
  });
  EXPECT_EQ(platform::ShowMessageBox("启动失败", "OpenZip失败"),
            platform::MessageBoxResult::Cancel);
  EXPECT_EQ(platform::ShowMessageBox("t", "q", platform::MessageBoxButtons::OkCancel),
            platform::MessageBoxResult::Cancel);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, "启动失败");
  EXPECT_EQ(seen[0].text, "OpenZip失败");
  EXPECT_EQ(seen[0].buttons, platform::MessageBoxButtons::Ok);
  EXPECT_EQ(seen[1].buttons, platform::MessageBoxButtons::OkCancel);
  // The previous handler is put back before nullptr is installed to check the default path.
  platform::SetMessageBoxHandler(previous);
  // Without a handler the text goes to stderr and the answer is Ok.
  platform::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(platform::ShowMessageBox("c", "t"), platform::MessageBoxResult::Ok);
}

// ProgramBaseName drops the directory and the extension. "/opt/game.d/Launcher.exe" gives
// "Launcher", so a dot in a directory name is not taken as an extension.
TEST(Paths, NamesAndDirectories) {
  EXPECT_EQ(platform::PathSeparator(), '/');
  EXPECT_FALSE(platform::CurrentDirectory().empty());
  const std::string self = platform::ProgramPath();
  EXPECT_NE(self.find("platform_services_test"), std::string::npos) << self;
  EXPECT_EQ(platform::ProgramBaseName("/opt/game/Launcher"), "Launcher");
  EXPECT_EQ(platform::ProgramBaseName("/opt/game.d/Launcher.exe"), "Launcher");
  EXPECT_EQ(platform::ProgramBaseName("Launcher"), "Launcher");
}

// An absolute XDG_STATE_HOME is used as is; otherwise the result is $HOME/.local/state. homeState
// is computed by that same rule and is empty when HOME is unset or relative.
TEST(Paths, UserStateFolder) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  // The value is copied because setenv may invalidate the pointer getenv returned.
  const std::string keep = saved ? saved : "";
  const char* home = std::getenv("HOME");
  const std::string homeState = home && home[0] == '/' ? std::string(home) + "/.local/state" : "";
  setenv("XDG_STATE_HOME", "/srv/state", 1);
  EXPECT_EQ(platform::UserStateFolder(), "/srv/state");
  // A relative setting is ignored, as the base directory rules say.
  setenv("XDG_STATE_HOME", "state", 1);
  EXPECT_EQ(platform::UserStateFolder(), homeState);
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(platform::UserStateFolder(), homeState);
  // Only a variable that was set is restored; otherwise it stays removed, as it was at the
  // unsetenv above.
  if (saved) setenv("XDG_STATE_HOME", keep.c_str(), 1);

  char pattern[] = "/tmp/launcher-paths-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  EXPECT_TRUE(platform::IsWritableFolder(pattern));
  EXPECT_FALSE(platform::IsWritableFolder(std::string(pattern) + "/absent"));
  rmdir(pattern);
}

TEST(Fonts, CharactersWithoutFont) {
  // The machine's fonts (a CJK font among them) draw the program's Chinese texts.
  EXPECT_EQ(platform::CharactersWithoutFont(U"启动失败 Launcher 龙域传说"), U"");
  // With no font at all, every character is named once, in order.
  char pattern[] = "/tmp/launcher-fonts-XXXXXX";
  // The generated fonts.conf names one font directory that does not exist, so fontconfig finds no
  // font for any character.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  std::ofstream(folder + "/fonts.conf")
      << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << folder << "/none</dir><cachedir>" << folder
      << "/cache</cachedir></fontconfig>\n";
  const char* saved = std::getenv("FONTCONFIG_FILE");
  const std::string keep = saved ? saved : "";
  setenv("FONTCONFIG_FILE", (folder + "/fonts.conf").c_str(), 1);
  // With input "启动启a" the expected result is "启动a": the repeated character is named once, at its
  // first position.
  const std::u32string missing = platform::CharactersWithoutFont(U"启动启a");
  if (saved) {
    setenv("FONTCONFIG_FILE", keep.c_str(), 1);
  } else {
    unsetenv("FONTCONFIG_FILE");
  }
  // The whole folder goes, including any cache fontconfig wrote under it.
  std::system(("rm -rf '" + folder + "'").c_str());
  EXPECT_EQ(missing, U"启动a");
}

}  // namespace
