/*
 * Exercises the zip reader's open, find, unzip and close calls on archives built in memory by
 * ZipWriter, on archives written by other tools, and on a standard archive damaged one field at a
 * time. Handle ties OpenZip to CloseZip for a test's scope. ReadAll performs the call order a
 * caller needs: FindZipEntry for the index and sizes, then UnzipEntry repeated while it answers
 * ZR_MORE. The parameterized suite applies each BadCase's damage to a fresh StandardArchive and
 * checks whether it opens and which codes find and unzip return.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ZipFixtures.h"
#include "core/config/ZipReader.h"

using namespace zipfix;

namespace {

const std::string kText = "[global]\nlinkCount=1\ntitle=demo\n";

// Members keep their Add order as indices 0, 1 and 2. The damage cases rely on this: Central(z)
// and Local(z) hit config/cg.txt, n = 1 hits config/stored.bin, and 3 is the first index out of
// range.
std::string StandardArchive() {
  ZipWriter w;
  w.Add("config/cg.txt", kText, ZipWriter::Deflated);
  w.Add("config/stored.bin", Payload(5000, 2), ZipWriter::Stored);
  w.Add("config/deflated.bin", Payload(20000, 3), ZipWriter::Deflated);
  return w.Finish();
}

struct Handle {
  explicit Handle(const std::string& bytes)
      : h(OpenZip(bytes.data(), static_cast<unsigned>(bytes.size()), ZipSource::Memory)) {}
  // Also runs when OpenZip returned null, so CloseZip has to accept null, which BadArguments
  // checks directly.
  ~Handle() { CloseZip(h); }
  ZipHandle* h;
};

// Reads a whole member into `out`; returns the last result code.
unsigned ReadAll(ZipHandle* h, const char* name, std::string& out, unsigned chunk = 0) {
  int index = -1;
  ZipEntryInfo info;
  const unsigned found = FindZipEntry(h, name, false, index, info);
  // The find code is returned unchanged, so a missing member yields ZR_NOTFOUND rather than an
  // unzip code.
  if (found != ZR_OK) return found;
  // A chunk of 0 sizes the buffer to the whole member, so a normal read takes a single UnzipEntry
  // call.
  const unsigned size = chunk ? chunk : info.uncompressedSize;
  // The extra byte keeps data() pointing at allocated storage even for a zero-size member;
  // BadArguments shows that a null buffer gets ZR_ARGS.
  std::vector<char> buffer(size + 1);
  out.clear();
  unsigned rc;
  // Each ZR_MORE means the buffer was filled, so exactly `size` bytes are appended. With chunk 777
  // and the 5000-byte stored member, six rounds append 4662 bytes.
  while ((rc = UnzipEntry(h, index, buffer.data(), size, ZipSource::Memory)) == ZR_MORE)
    out.append(buffer.data(), size);
  // The closing ZR_OK call holds only the remainder, here 5000 - 4662 = 338 bytes.
  if (rc == ZR_OK) out.append(buffer.data(), info.uncompressedSize - out.size());
  return rc;
}

TEST(ZipReader, ReadsStoredAndDeflatedMembers) {
  const std::string zip = StandardArchive();
  Handle z(zip);
  ASSERT_NE(z.h, nullptr);
  std::string out;
  EXPECT_EQ(ReadAll(z.h, "config/cg.txt", out), ZR_OK);
  EXPECT_EQ(out, kText);
  EXPECT_EQ(ReadAll(z.h, "config/stored.bin", out), ZR_OK);
  EXPECT_EQ(out, Payload(5000, 2));
  EXPECT_EQ(ReadAll(z.h, "config/deflated.bin", out), ZR_OK);
  EXPECT_EQ(out, Payload(20000, 3));
  // Again, after the cursor moved past them.
  EXPECT_EQ(ReadAll(z.h, "config/cg.txt", out), ZR_OK);
  EXPECT_EQ(out, kText);
}

// An absent or unreadable file gives an empty string, which the caller turns into a failed
// assertion before opening.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Archives written by Info-ZIP (extra fields that differ between the local header and the
// directory, a folder entry, an archive comment) and by Python's zipfile.
TEST(ZipReader, ReadsArchivesOfOtherWriters) {
  // CONFIG_TEST_DATA has to expand to a string literal, since it is joined to the path by literal
  // concatenation.
  const std::string infozip = FileBytes(CONFIG_TEST_DATA "/infozip.zip");
  ASSERT_FALSE(infozip.empty());
  Handle z(infozip);
  ASSERT_NE(z.h, nullptr);
  std::string out;
  EXPECT_EQ(ReadAll(z.h, "config/cg.txt", out), ZR_OK);
  // This archive has CRLF line ends, so 21 bytes cover "[global]", the 2-byte line end and
  // "linkCount=1" (8 + 2 + 11).
  EXPECT_EQ(out.substr(0, 21), "[global]\r\nlinkCount=1");
  EXPECT_EQ(ReadAll(z.h, "config/logo.png", out), ZR_OK);
  EXPECT_EQ(out.size(), 3000u);
  EXPECT_EQ(out.substr(1500), std::string(1500, 'a'));
  // The folder entry is found and reads as zero bytes with ZR_OK.
  EXPECT_EQ(ReadAll(z.h, "config/", out), ZR_OK);
  EXPECT_EQ(out, "");

  for (const char* name :
       {"/package_deflated.zip", "/package_stored.zip", "/prefix_and_comment.zip"}) {
    // FUZZ_ZIP_CORPUS is wrapped in std::string because each name is appended at run time.
    const std::string bytes = FileBytes(std::string(FUZZ_ZIP_CORPUS) + name);
    Handle p(bytes);
    ASSERT_NE(p.h, nullptr) << name;
    EXPECT_EQ(ReadAll(p.h, "config/cg.txt", out), ZR_OK) << name;
    EXPECT_EQ(out.substr(0, 8), "[global]") << name;
  }
}

TEST(ZipReader, FindFillsTheEntryDescription) {
  const std::string zip = StandardArchive();
  Handle z(zip);
  int index = -1;
  ZipEntryInfo info;
  ASSERT_EQ(FindZipEntry(z.h, "config/deflated.bin", false, index, info), ZR_OK);
  // Both the output index and info.index are 2, matching the third Add in StandardArchive.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(info.index, 2);
  EXPECT_EQ(info.name, "config/deflated.bin");
  EXPECT_EQ(info.uncompressedSize, 20000u);
  // A value below the 20000 uncompressed bytes shows the member really was deflated rather than
  // stored.
  EXPECT_LT(info.compressedSize, 20000u);
}

TEST(ZipReader, SmallBufferContinuesWithMoreCodes) {
  const std::string zip = StandardArchive();
  Handle z(zip);
  for (const char* name : {"config/stored.bin", "config/deflated.bin"}) {
    std::string out;
    // 777 divides neither 5000 nor 20000, so both the stored and the deflated read end with a
    // partial piece after several ZR_MORE rounds.
    EXPECT_EQ(ReadAll(z.h, name, out, 777), ZR_OK) << name;
    EXPECT_EQ(out, std::string(name) == "config/stored.bin" ? Payload(5000, 2) : Payload(20000, 3));
  }
}

TEST(ZipReader, SwitchingMembersMidReadRestartsTheOther) {
  const std::string zip = StandardArchive();
  Handle z(zip);
  char buffer[100];
  // Leaves member 2 half read: 100 of its 20000 bytes fill the buffer, so the reader answers
  // ZR_MORE.
  EXPECT_EQ(UnzipEntry(z.h, 2, buffer, sizeof buffer, ZipSource::Memory), ZR_MORE);
  std::string out;
  EXPECT_EQ(ReadAll(z.h, "config/cg.txt", out), ZR_OK);
  EXPECT_EQ(out, kText);
  // Member 2 is then read in full from its first byte, after another member was read in between.
  EXPECT_EQ(ReadAll(z.h, "config/deflated.bin", out), ZR_OK);
  EXPECT_EQ(out, Payload(20000, 3));
}

TEST(ZipReader, LargerBufferThanTheMemberIsOneCall) {
  const std::string zip = StandardArchive();
  Handle z(zip);
  // Pre-filled with '#', so any write past the member's 32 bytes of text would show.
  std::vector<char> buffer(100000, '#');
  EXPECT_EQ(UnzipEntry(z.h, 0, buffer.data(), buffer.size(), ZipSource::Memory), ZR_OK);
  EXPECT_EQ(std::string(buffer.data(), kText.size()), kText);
  // Only uncompressedSize bytes are written, even though the buffer is far larger.
  EXPECT_EQ(buffer[kText.size()], '#');
}

TEST(ZipReader, BadArguments) {
  const std::string zip = StandardArchive();
  Handle z(zip);
  char buffer[16];
  int index = 0;
  ZipEntryInfo info;
  EXPECT_EQ(FindZipEntry(nullptr, "config/cg.txt", false, index, info), ZR_ARGS);
  EXPECT_EQ(FindZipEntry(z.h, nullptr, false, index, info), ZR_ARGS);
  EXPECT_EQ(UnzipEntry(nullptr, 0, buffer, sizeof buffer, ZipSource::Memory), ZR_ARGS);
  // -1 and 3 both fall outside the three members' indices 0 to 2.
  EXPECT_EQ(UnzipEntry(z.h, -1, buffer, sizeof buffer, ZipSource::Memory), ZR_ARGS);
  EXPECT_EQ(UnzipEntry(z.h, 3, buffer, sizeof buffer, ZipSource::Memory), ZR_ARGS);
  EXPECT_EQ(UnzipEntry(z.h, 0, nullptr, 10, ZipSource::Memory), ZR_ARGS);
  EXPECT_EQ(OpenZip(nullptr, 100, ZipSource::Memory), nullptr);
  // Nothing to compare; the call only has to return for a null handle.
  CloseZip(nullptr);
}

TEST(ZipReader, EmptyMemberAndEmptyArchive) {
  ZipWriter w;
  w.Add("empty.txt", "", ZipWriter::Deflated);
  w.Add("empty.bin", "", ZipWriter::Stored);
  const std::string zip = w.Finish();
  Handle z(zip);
  ASSERT_NE(z.h, nullptr);
  // Starts non-empty to show that ReadAll clears `out` even when nothing is appended.
  std::string out = "x";
  EXPECT_EQ(ReadAll(z.h, "empty.txt", out), ZR_OK);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadAll(z.h, "empty.bin", out), ZR_OK);

  // An archive with no members still opens; only the lookup fails.
  const std::string none = ZipWriter().Finish();
  Handle e(none);
  ASSERT_NE(e.h, nullptr);
  int index;
  ZipEntryInfo info;
  EXPECT_EQ(FindZipEntry(e.h, "config/cg.txt", false, index, info), ZR_NOTFOUND);
}

TEST(ZipReader, NamesAreCaseSensitiveUnlessAsked) {
  ZipWriter w;
  w.Add("Config/cg.txt", kText);
  const std::string zip = w.Finish();
  Handle z(zip);
  int index = -1;
  ZipEntryInfo info;
  EXPECT_EQ(FindZipEntry(z.h, "config/cg.txt", false, index, info), ZR_NOTFOUND);
  EXPECT_EQ(FindZipEntry(z.h, "Config/cg.txt", false, index, info), ZR_OK);
  // The third argument asks for a case-insensitive comparison.
  EXPECT_EQ(FindZipEntry(z.h, "CONFIG/CG.TXT", true, index, info), ZR_OK);
}

TEST(ZipReader, NamesOf256BytesOrMoreAreNeverFound) {
  // The 7 bytes of "config/" plus 248 make 255. name256 is 256 bytes and name300 is 300.
  const std::string name255 = "config/" + std::string(248, 'n');
  const std::string name256 = name255 + "x";
  const std::string name300 = "config/" + std::string(293, 'm');
  ZipWriter w;
  w.Add(name255, "a");
  w.Add(name256, "b");
  w.Add(name300, "c");
  const std::string zip = w.Finish();
  Handle z(zip);
  int index = -1;
  ZipEntryInfo info;
  EXPECT_EQ(FindZipEntry(z.h, name255.c_str(), false, index, info), ZR_OK);
  EXPECT_EQ(FindZipEntry(z.h, name256.c_str(), false, index, info), ZR_NOTFOUND);
  EXPECT_EQ(FindZipEntry(z.h, name300.c_str(), false, index, info), ZR_NOTFOUND);
}

TEST(ZipReader, PrefixDataInFrontOfTheArchive) {
  ZipWriter w;
  w.SetPrefix("MZ" + Payload(70000, 9));  // a self-extractor stub, longer than the search range
  w.Add("config/cg.txt", kText);
  w.Add("config/stored.bin", Payload(5000, 2), ZipWriter::Stored);
  const std::string zip = w.Finish();
  Handle z(zip);
  ASSERT_NE(z.h, nullptr);
  std::string out;
  // Reading the later stored member first checks an offset beyond the first entry with all 70002
  // prefix bytes in front.
  EXPECT_EQ(ReadAll(z.h, "config/stored.bin", out), ZR_OK);
  EXPECT_EQ(out, Payload(5000, 2));
  EXPECT_EQ(ReadAll(z.h, "config/cg.txt", out), ZR_OK);
  EXPECT_EQ(out, kText);
}

TEST(ZipReader, CommentUpTo65513BytesStillFindsTheEndRecord) {
  // Each case pairs a comment length and a prefix length with whether OpenZip succeeds. The limit
  // is where the 22-byte end record plus the comment reaches 65535 bytes: 65513 opens and 65514
  // does not, with or without a 100000-byte prefix.
  struct Case {
    std::size_t comment;
    std::size_t prefix;
    bool opens;
  } cases[] = {
      {0, 0, true},          {1023, 0, true},        {1024, 0, true},   {1025, 0, true},
      {4000, 0, true},       {65513, 0, true},       {65514, 0, false}, {65535, 0, false},
      {65513, 100000, true}, {65514, 100000, false},
  };
  for (const Case& c : cases) {
    ZipWriter w;
    w.SetPrefix(std::string(c.prefix, 'p'));
    w.Add("config/cg.txt", kText);
    w.SetComment(std::string(c.comment, 'c'));
    const std::string zip = w.Finish();
    Handle z(zip);
    EXPECT_EQ(z.h != nullptr, c.opens) << "comment " << c.comment << " prefix " << c.prefix;
    std::string out;
    // A failed open leaves nothing to read, and the Handle destructor still closes the null
    // handle.
    if (z.h) {
      EXPECT_EQ(ReadAll(z.h, "config/cg.txt", out), ZR_OK);
    }
  }
}

// Every damaged archive either fails to open or fails with a code; none crashes or reads past
// the block (the suite runs under the sanitizers in the fuzz build).
struct BadCase {
  const char* label;
  // Mutates a fresh StandardArchive in place before it is copied and opened.
  std::function<void(std::string&)> damage;
  bool opens;
  // A null member skips the lookup; it is used by the cases expected not to open.
  const char* member;
  unsigned findCode;
  // Checked only when findCode is ZR_OK, so it is 0 where the lookup itself is expected to fail.
  unsigned unzipCode;
};

class ZipReaderBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(ZipReaderBadInput, FailsCleanly) {
  const BadCase& c = GetParam();
  std::string zip = StandardArchive();
  c.damage(zip);
  // An exact-size copy on the heap so that any overrun is caught by the sanitizers.
  std::unique_ptr<char[]> block(new char[zip.size() ? zip.size() : 1]);
  std::copy(zip.begin(), zip.end(), block.get());
  ZipHandle* h = OpenZip(block.get(), static_cast<unsigned>(zip.size()), ZipSource::Memory);
  EXPECT_EQ(h != nullptr, c.opens);
  if (h && c.member) {
    int index = -1;
    ZipEntryInfo info;
    EXPECT_EQ(FindZipEntry(h, c.member, false, index, info), c.findCode);
    if (c.findCode == ZR_OK) {
      // A declared size above kMaxZipMemberSize gets a 64-byte buffer instead, so cases declaring
      // about 4 GB never allocate that much.
      std::vector<char> buffer(info.uncompressedSize <= kMaxZipMemberSize ? info.uncompressedSize
                                                                          : 64);
      EXPECT_EQ(UnzipEntry(h, index, buffer.data(), static_cast<unsigned>(buffer.size()),
                           ZipSource::Memory),
                c.unzipCode);
    }
  }
  // Called even when h is null, the same as Handle's destructor.
  CloseZip(h);
}

// kCg is member 0 and kStored is member 1, matching which Central/Local occurrence each damage
// patches.
const char kCg[] = "config/cg.txt";
const char kStored[] = "config/stored.bin";

INSTANTIATE_TEST_SUITE_P(
    Damaged, ZipReaderBadInput,
    ::testing::Values(
        BadCase{"ZeroBytes", [](std::string& z) { z.clear(); }, false, nullptr, 0, 0},
        BadCase{"NotAZip", [](std::string& z) { z = Payload(3000, 5); }, false, nullptr, 0, 0},
        BadCase{"TruncatedHalf", [](std::string& z) { z.resize(z.size() / 2); }, false, nullptr,
                0, 0},
        BadCase{"EndRecordCutShort", [](std::string& z) { z.resize(z.size() - 5); }, false,
                nullptr, 0, 0},
        BadCase{"DirectoryOffsetOutside",
                [](std::string& z) { Set32(z, End(z) + kEndCdOffset, 0xFFFFFF00u); }, false,
                nullptr, 0, 0},
        BadCase{"DirectorySizeOutside",
                [](std::string& z) { Set32(z, End(z) + kEndCdSize, 0x7FFFFFFFu); }, false,
                nullptr, 0, 0},
        BadCase{"DirectoryOffsetTooSmall",  // the difference is taken for prefix data
                [](std::string& z) { Set32(z, End(z) + kEndCdOffset, 10); }, true, kCg,
                ZR_OK, ZR_CORRUPT},
        BadCase{"EntryCountTooLargeForDirectory",
                [](std::string& z) {
                  // 500 entries cannot fit in the directory's byte size, so the open fails.
                  Set16(z, End(z) + kEndEntries, 500);
                  Set16(z, End(z) + kEndEntriesHere, 500);
                },
                false, nullptr, 0, 0},
        BadCase{"EntryCountOneTooMany",
                [](std::string& z) {
                  // One more than the three real entries still opens. A search for an absent name
                  // then walks past the third entry and reports ZR_CORRUPT instead of ZR_NOTFOUND.
                  Set16(z, End(z) + kEndEntries, 4);
                  Set16(z, End(z) + kEndEntriesHere, 4);
                },
                true, "config/missing", ZR_CORRUPT, 0},
        BadCase{"EntryCountsDisagree", [](std::string& z) { Set16(z, End(z) + kEndEntries, 2); },
                false, nullptr, 0, 0},
        BadCase{"SecondDisk", [](std::string& z) { Set16(z, End(z) + kEndDisk, 1); }, false,
                nullptr, 0, 0},
        BadCase{"DirectoryOnSecondDisk", [](std::string& z) { Set16(z, End(z) + kEndCdDisk, 1); },
                false, nullptr, 0, 0},
        BadCase{"FirstEntrySignatureBroken", [](std::string& z) { z[Central(z)] = 'X'; }, false,
                nullptr, 0, 0},
        BadCase{"EntryNameLengthLeavesDirectory",
                [](std::string& z) { Set16(z, Central(z, 2) + 28, 0xFFFF); }, true,
                "config/missing", ZR_CORRUPT, 0},
        BadCase{"LocalHeaderOffsetOutside",
                [](std::string& z) { Set32(z, Central(z) + kCentralLocalOffset, 0xFFFFFFF0u); },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"LocalHeaderOffsetIntoDirectory",
                [](std::string& z) {
                  // Points cg.txt's local-header offset at the end record, so no local header is
                  // found there.
                  Set32(z, Central(z) + kCentralLocalOffset, static_cast<std::uint32_t>(End(z)));
                },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"LocalSignatureBroken", [](std::string& z) { z[Local(z)] = 'X'; }, true, kCg,
                ZR_OK, ZR_CORRUPT},
        BadCase{"LocalMethodDiffers", [](std::string& z) { Set16(z, Local(z) + kLocalMethod, 0); },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"LocalCrcDiffers", [](std::string& z) { Set32(z, Local(z) + kLocalCrc, 1234); },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"LocalSizeDiffers", [](std::string& z) { Set32(z, Local(z) + kLocalSize, 12); },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"LocalNameLengthDiffers",
                [](std::string& z) { Set16(z, Local(z) + kLocalNameLength, 12); }, true, kCg,
                ZR_OK, ZR_CORRUPT},
        BadCase{"UnknownMethod",
                [](std::string& z) {
                  // Set in both headers so they agree, which leaves the unsupported method as the
                  // only cause of failure.
                  Set16(z, Central(z) + kCentralMethod, 12);
                  Set16(z, Local(z) + kLocalMethod, 12);
                },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"EncryptedMember",
                [](std::string& z) {
                  // Flag bit 0 is set in both headers. Find still succeeds, and only the unzip
                  // refuses the member.
                  Set16(z, Central(z) + kCentralFlags, 1);
                  Set16(z, Local(z) + kLocalFlags, 1);
                },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"Declares4GB",
                [](std::string& z) {
                  // Both stored.bin headers claim 0xFFFFFFFF bytes, which is above
                  // kMaxZipMemberSize, so the test passes a 64-byte buffer.
                  Set32(z, Central(z, 1) + kCentralSize, 0xFFFFFFFFu);
                  Set32(z, Local(z, 1) + kLocalSize, 0xFFFFFFFFu);
                },
                true, kStored, ZR_OK, ZR_CORRUPT},
        BadCase{"DeflatedDeclares4GB",
                [](std::string& z) {
                  Set32(z, Central(z) + kCentralSize, 0xFFFFFFFFu);
                  Set32(z, Local(z) + kLocalSize, 0xFFFFFFFFu);
                },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"CompressedSizeLeavesTheBlock",
                [](std::string& z) {
                  // Compressed and uncompressed sizes stay equal, as a stored member needs, so
                  // only the data running past the block's end can fail.
                  Set32(z, Central(z, 1) + kCentralCompressed, 0x7FFFFFF0u);
                  Set32(z, Local(z, 1) + kLocalCompressed, 0x7FFFFFF0u);
                  Set32(z, Central(z, 1) + kCentralSize, 0x7FFFFFF0u);
                  Set32(z, Local(z, 1) + kLocalSize, 0x7FFFFFF0u);
                },
                true, kStored, ZR_OK, ZR_CORRUPT},
        BadCase{"StoredSizesDisagree",
                [](std::string& z) {
                  // Only the uncompressed size drops to 4000 while 5000 compressed bytes remain, a
                  // mismatch a stored member cannot have.
                  Set32(z, Central(z, 1) + kCentralSize, 4000);
                  Set32(z, Local(z, 1) + kLocalSize, 4000);
                },
                true, kStored, ZR_OK, ZR_CORRUPT},
        BadCase{"CorruptDeflateStream",
                [](std::string& z) {
                  // Overwrites the first 8 bytes of cg.txt's deflate data, so inflating fails with
                  // ZR_FLATE rather than a size or CRC code.
                  for (std::size_t i = 0; i < 8; ++i) z[Data(z) + i] = '\xFF';
                },
                true, kCg, ZR_OK, ZR_FLATE},
        BadCase{"DeflateStreamCutShort",
                [](std::string& z) {
                  // The stream ends after 5 bytes, so inflating runs out of input before the
                  // 32-byte text is complete.
                  Set32(z, Central(z) + kCentralCompressed, 5);
                  Set32(z, Local(z) + kLocalCompressed, 5);
                },
                true, kCg, ZR_OK, ZR_FLATE},
        BadCase{"DeflateYieldsMoreThanDeclared",
                [](std::string& z) {
                  // kText inflates to 32 bytes (lines of 9, 12 and 11), more than the declared 10,
                  // and the test's buffer is only 10 bytes.
                  Set32(z, Central(z) + kCentralSize, 10);
                  Set32(z, Local(z) + kLocalSize, 10);
                },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"DeflateYieldsLessThanDeclared",
                [](std::string& z) {
                  // Declaring 1000 against the 32 bytes the stream yields also has to fail rather
                  // than return a short member.
                  Set32(z, Central(z) + kCentralSize, 1000);
                  Set32(z, Local(z) + kLocalSize, 1000);
                },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"CrcMismatchDeflated",
                [](std::string& z) {
                  // The two CRC fields agree with each other but not with the data.
                  Set32(z, Central(z) + kCentralCrc, 0xDEADBEEF);
                  Set32(z, Local(z) + kLocalCrc, 0xDEADBEEF);
                },
                true, kCg, ZR_OK, ZR_CORRUPT},
        BadCase{"CrcMismatchStored", [](std::string& z) { z[Data(z, 1) + 100] ^= 1; }, true,
                kStored, ZR_OK, ZR_CORRUPT},
        BadCase{"DescriptorFlagSkipsLocalComparison",
                [](std::string& z) {
                  // With flag bit 3 in both headers, the zeroed local CRC and sizes are not
                  // compared against the directory, so the member still unzips with ZR_OK.
                  Set16(z, Central(z) + kCentralFlags, 8);
                  Set16(z, Local(z) + kLocalFlags, 8);
                  Set32(z, Local(z) + kLocalCrc, 0);
                  Set32(z, Local(z) + kLocalCompressed, 0);
                  Set32(z, Local(z) + kLocalSize, 0);
                },
                true, kCg, ZR_OK, ZR_OK}),
    [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.label); });

}  // namespace
