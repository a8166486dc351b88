/*
 * Reads zip archives straight from a memory block the caller owns. OpenZip finds the end record,
 * works out where the central directory lies and how many bytes come before the archive, and
 * returns a heap ZipHandle that only points into the block. FindZipEntry and GetZipEntry walk the
 * directory from its start on each call. UnzipEntry opens one member at a time through OpenMember,
 * which checks the local header against the central entry, then streams the data out either as a
 * plain copy or through zlib's raw inflater. The handle keeps that open member and a directory
 * cursor between calls, so repeated UnzipEntry calls on one index continue where the last one
 * stopped.
 */
#include "core/config/ZipReader.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
// Fixed parts of the end record, a central entry and a local header, which come before their
// variable-length fields; each bounds check adds one of these to an offset.
constexpr std::uint32_t kEndRecordSize = 22;
constexpr std::uint32_t kCentralFixedSize = 46;
constexpr std::uint32_t kLocalFixedSize = 30;
// The backward search for the end record covers at most this many final bytes of the block, in
// steps of kSearchStep.
constexpr std::uint32_t kMaxBack = 0xFFFF;
constexpr std::uint32_t kSearchStep = 1024;
constexpr std::size_t kMaxNameLength = 256;
// Flag bit 0 marks an encrypted member, which is refused. Bit 3 means the local header's CRC and
// sizes need not be filled in, so they are not compared.
constexpr std::uint16_t kFlagEncrypted = 0x1;
constexpr std::uint16_t kFlagDescriptor = 0x8;
// The inflater is fed its input in slices of at most this many bytes.
constexpr uInt kInputChunk = 16 * 1024;

// Little-endian reads; callers must already have checked that the bytes lie inside the block.
std::uint16_t Get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One central-directory record as parsed. `name` points into the block and has no terminator.
struct CentralEntry {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t modTime = 0;
  std::uint16_t modDate = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint32_t externalAttributes = 0;
  std::uint32_t localOffset = 0;
  const unsigned char* name = nullptr;
  std::uint16_t nameLength = 0;
  std::uint64_t next = 0;  // block offset of the following entry
};

}  // namespace

// State behind the opaque handle: where the directory sits in the block, a cursor for forward
// seeks, and the one member UnzipEntry is currently delivering.
struct ZipHandle {
  const unsigned char* base = nullptr;
  std::uint64_t size = 0;
  std::uint64_t prefix = 0;   // bytes in front of the archive, added to every stored offset
  std::uint64_t cdStart = 0;  // block offsets of the central directory
  std::uint64_t cdEnd = 0;
  // Taken from the end record; OpenZip refuses counts that the directory could not hold at 46
  // bytes per entry.
  int entryCount = 0;

  // Walking position in the central directory.
  int cursorIndex = 0;
  std::uint64_t cursorPos = 0;

  // The open (current) member, if any.
  int openIndex = -1;
  // True only between a successful inflateInit2 and CloseMember, so inflateEnd runs at most once
  // per init.
  bool inflating = false;
  z_stream stream{};
  const unsigned char* data = nullptr;  // the member's stored bytes inside the block
  std::uint32_t dataSize = 0;
  std::uint32_t consumed = 0;  // stored members: bytes copied so far
  std::uint32_t produced = 0;  // uncompressed bytes delivered so far
  // The declared size and CRC-32 from the central entry, compared once the data ends. `crc` is the
  // running CRC over the bytes delivered so far.
  std::uint32_t expectedSize = 0;
  std::uint32_t expectedCrc = 0;
  uLong crc = 0;
};

namespace {

// Reads the central directory entry at `pos`; false when it is damaged or leaves the directory.
bool ReadCentral(const ZipHandle& h, std::uint64_t pos, CentralEntry& e) {
  // Bounds are checked against cdEnd, which equals the end record's offset, so a walk never reads
  // into the end record.
  if (pos + kCentralFixedSize > h.cdEnd) return false;
  const unsigned char* p = h.base + pos;
  if (Get32(p) != kCentralSignature) return false;
  e.flags = Get16(p + 8);
  e.method = Get16(p + 10);
  e.modTime = Get16(p + 12);
  e.modDate = Get16(p + 14);
  e.crc = Get32(p + 16);
  e.compressedSize = Get32(p + 20);
  e.uncompressedSize = Get32(p + 24);
  e.nameLength = Get16(p + 28);
  const std::uint16_t extraLength = Get16(p + 30);
  const std::uint16_t commentLength = Get16(p + 32);
  e.externalAttributes = Get32(p + 38);
  e.localOffset = Get32(p + 42);
  // Whether all nameLength bytes fit is settled by the check on `next` below, which covers name,
  // extra field and comment together.
  e.name = p + kCentralFixedSize;
  e.next = pos + kCentralFixedSize + e.nameLength + extraLength + commentLength;
  return e.next <= h.cdEnd;
}

// Can be called whether or not a member is open. It leaves the directory cursor alone, so the next
// Seek still starts from there.
void CloseMember(ZipHandle& h) {
  if (h.inflating) inflateEnd(&h.stream);
  h.inflating = false;
  h.openIndex = -1;
  h.data = nullptr;
}

// Moves the cursor to entry `index`, rewinding when it lies behind.
bool Seek(ZipHandle& h, int index, CentralEntry& e) {
  // The cursor only moves forward, so an earlier index restarts from the first entry. Example:
  // with the cursor at 5, seeking 3 rewinds and reads entries 0 to 3.
  if (index < h.cursorIndex) {
    h.cursorIndex = 0;
    h.cursorPos = h.cdStart;
  }
  while (true) {
    if (!ReadCentral(h, h.cursorPos, e)) return false;
    if (h.cursorIndex == index) return true;
    h.cursorPos = e.next;
    ++h.cursorIndex;
  }
}

// Case folding touches only ASCII A to Z; every other byte must match exactly.
bool EqualNames(const unsigned char* stored, std::size_t storedLength, const char* name,
                std::size_t length, bool ignoreCase) {
  if (storedLength != length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char a = stored[i];
    unsigned char b = static_cast<unsigned char>(name[i]);
    if (ignoreCase) {
      if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
    }
    if (a != b) return false;
  }
  return true;
}

// Deflate's best case: 258 bytes from one length/distance code of a little over 2 bits.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// Rejects declared sizes that the stored bytes cannot produce, so a caller can allocate the
// uncompressed size up front. Example: 100 compressed bytes allow at most 100*1032+64 = 103264
// deflated bytes, and a stored member must declare two equal sizes.
bool SizesPlausible(std::uint64_t blockSize, std::uint16_t method, std::uint32_t compressed,
                    std::uint32_t uncompressed) {
  if (uncompressed > kMaxZipMemberSize || compressed > blockSize) return false;
  if (method == 0) return compressed == uncompressed;
  // kMaxDeflateRatio is 64-bit, so the product cannot wrap even for the largest 32-bit compressed
  // size.
  return uncompressed <= compressed * kMaxDeflateRatio + 64;
}

// The local header must agree with the central entry on method and name length. It must also agree
// on CRC and sizes, unless either header sets the descriptor flag.
unsigned OpenMember(ZipHandle& h, int index) {
  CentralEntry e;
  if (!Seek(h, index, e)) return ZR_CORRUPT;
  if (e.flags & kFlagEncrypted) return ZR_CORRUPT;
  if (e.method != 0 && e.method != 8) return ZR_CORRUPT;
  if (!SizesPlausible(h.size, e.method, e.compressedSize, e.uncompressedSize)) return ZR_CORRUPT;

  // Stored offsets count from the archive's start, so the prefix that OpenZip found is added.
  const std::uint64_t local = h.prefix + e.localOffset;
  if (local + kLocalFixedSize > h.size) return ZR_CORRUPT;
  const unsigned char* p = h.base + local;
  if (Get32(p) != kLocalSignature) return ZR_CORRUPT;
  const std::uint16_t localFlags = Get16(p + 6);
  if (Get16(p + 8) != e.method) return ZR_CORRUPT;
  if (((e.flags | localFlags) & kFlagDescriptor) == 0 &&
      (Get32(p + 14) != e.crc || Get32(p + 18) != e.compressedSize ||
       Get32(p + 22) != e.uncompressedSize))
    return ZR_CORRUPT;
  if (Get16(p + 26) != e.nameLength) return ZR_CORRUPT;
  // The data follows the local header's own name and extra field. These lengths are read here
  // because the local extra length may differ from the central one.
  const std::uint64_t dataStart = local + kLocalFixedSize + Get16(p + 26) + Get16(p + 28);
  if (dataStart + e.compressedSize > h.size) return ZR_CORRUPT;

  h.data = h.base + dataStart;
  h.dataSize = e.compressedSize;
  h.consumed = 0;
  h.produced = 0;
  h.expectedSize = e.uncompressedSize;
  h.expectedCrc = e.crc;
  h.crc = crc32(0L, Z_NULL, 0);
  if (e.method == 8) {
    // Negative window bits select raw deflate with no zlib header. avail_in starts at 0 so that
    // the first Refill supplies the first slice.
    h.stream = z_stream{};
    if (inflateInit2(&h.stream, -MAX_WBITS) != Z_OK) return ZR_FLATE;
    h.inflating = true;
    h.stream.next_in = const_cast<Bytef*>(h.data);
    h.stream.avail_in = 0;
  }
  h.openIndex = index;
  return ZR_OK;
}

// Feeds the inflater its next slice of input; the input never reaches past the member's data.
void Refill(ZipHandle& h) {
  // Tops up only once the previous slice is used up. The position comes from next_in, so no
  // separate counter is needed. Example: 40000 bytes of data give slices of 16384, 16384 and 7232,
  // and after that avail_in stays 0.
  if (h.stream.avail_in > 0) return;
  const std::uint32_t used = static_cast<std::uint32_t>(h.stream.next_in - h.data);
  const std::uint32_t left = h.dataSize - used;
  h.stream.avail_in = left < kInputChunk ? left : kInputChunk;
}

// Inflates into out[0..want); sets `ended` when the stream ended. Returns ZR_OK or an error.
unsigned InflateInto(ZipHandle& h, unsigned char* out, std::uint32_t want, bool& ended) {
  h.stream.next_out = out;
  h.stream.avail_out = want;
  // Z_STREAM_END can leave avail_out above 0; the caller reads the shortfall from avail_out.
  while (h.stream.avail_out > 0) {
    Refill(h);
    const uInt before = h.stream.avail_out;
    const uInt inBefore = h.stream.avail_in;
    const int rc = inflate(&h.stream, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      ended = true;
      break;
    }
    if (rc == Z_OK) continue;
    // Z_BUF_ERROR with progress on either side is not fatal. With no progress, the input ran out
    // before the stream ended.
    if (rc == Z_BUF_ERROR && (before != h.stream.avail_out || inBefore != h.stream.avail_in))
      continue;
    return ZR_FLATE;  // data error, or input ran out before the stream ended
  }
  return ZR_OK;
}

void FillEntryInfo(const CentralEntry& e, int index, ZipEntryInfo& entry) {
  entry.index = index;
  entry.name.assign(reinterpret_cast<const char*>(e.name), e.nameLength);
  entry.attributes = e.externalAttributes;
  entry.modTime = e.modTime;
  entry.modDate = e.modDate;
  entry.compressedSize = e.compressedSize;
  entry.uncompressedSize = e.uncompressedSize;
  entry.method = e.method;
  entry.flags = e.flags;
  entry.crc32 = e.crc;
}

}  // namespace

// Only memory sources are accepted, and the block must hold at least a whole end record.
ZipHandle* OpenZip(const void* data, unsigned size, ZipSource source) {
  if (!data || source != ZipSource::Memory || size < kEndRecordSize) return nullptr;
  const auto* base = static_cast<const unsigned char*>(data);

  // Backwards search in windows of 1028 bytes stepping 1024, within the last 65535 bytes.
  const std::uint32_t maxBack = size < kMaxBack ? size : kMaxBack;
  // Example: for a 3000-byte block, windows start at size-1028, size-2052 and then 0 (clamped).
  // Each window is scanned from its end backwards, so the first match is the one nearest the
  // block's end.
  std::uint64_t found = 0;
  bool haveRecord = false;
  std::uint32_t backRead = 4;
  while (backRead < maxBack && !haveRecord) {
    backRead = backRead + kSearchStep > maxBack ? maxBack : backRead + kSearchStep;
    const std::uint32_t readPos = size - backRead;
    const std::uint32_t window =
        kSearchStep + 4 < size - readPos ? kSearchStep + 4 : size - readPos;
    // i starts at window-4, so p[3] is the window's last byte; the 4-byte overlap between windows
    // catches a signature that straddles a step.
    for (std::uint32_t i = window - 3; i-- > 0;) {
      const unsigned char* p = base + readPos + i;
      if (p[0] == 'P' && p[1] == 'K' && p[2] == 5 && p[3] == 6) {
        found = readPos + i;
        haveRecord = true;
        break;
      }
    }
  }
  // The fixed 22 bytes of the record must fit after the match.
  if (!haveRecord || found + kEndRecordSize > size) return nullptr;

  const unsigned char* r = base + found;
  if (Get32(r) != kEndSignature) return nullptr;
  const std::uint16_t disk = Get16(r + 4);
  const std::uint16_t cdDisk = Get16(r + 6);
  const std::uint16_t entriesHere = Get16(r + 8);
  const std::uint16_t entries = Get16(r + 10);
  const std::uint32_t cdSize = Get32(r + 12);
  const std::uint32_t cdOffset = Get32(r + 16);
  // Archives that span several disks are refused.
  if (disk != 0 || cdDisk != 0 || entriesHere != entries) return nullptr;
  // The directory must end at or before the end record.
  if (static_cast<std::uint64_t>(cdOffset) + cdSize > found) return nullptr;
  // Every entry needs at least its fixed part: a count the directory cannot hold is a lie.
  if (static_cast<std::uint64_t>(entries) * kCentralFixedSize > cdSize) return nullptr;

  auto* h = new ZipHandle;
  h->base = base;
  h->size = size;
  // Whatever lies between the directory's declared end and the record's real position counts as a
  // prefix. Example: record at 1500, cdOffset 1000 and cdSize 300 give prefix 200, cdStart 1200
  // and cdEnd 1500.
  h->prefix = found - (static_cast<std::uint64_t>(cdOffset) + cdSize);
  h->cdStart = h->prefix + cdOffset;
  h->cdEnd = h->cdStart + cdSize;
  h->entryCount = entries;
  h->cursorPos = h->cdStart;
  CentralEntry first;
  // Reads the first entry once, so a directory that does not start with a valid record is refused
  // at open time.
  if (entries > 0 && !ReadCentral(*h, h->cdStart, first)) {
    delete h;
    return nullptr;
  }
  return h;
}

void CloseZip(ZipHandle* handle) {
  if (!handle) return;
  CloseMember(*handle);
  delete handle;
}

// A linear scan from the directory's start that touches neither the cursor nor the open member.
// `index` and `entry` are written only on a match.
unsigned FindZipEntry(ZipHandle* handle, const char* name, bool ignoreCase, int& index,
                      ZipEntryInfo& entry) {
  if (!handle || !name) return ZR_ARGS;
  const std::size_t length = std::strlen(name);
  // Names this long are reported as not found without scanning.
  if (length >= kMaxNameLength) return ZR_NOTFOUND;
  std::uint64_t pos = handle->cdStart;
  for (int i = 0; i < handle->entryCount; ++i) {
    CentralEntry e;
    if (!ReadCentral(*handle, pos, e)) return ZR_CORRUPT;
    if (EqualNames(e.name, e.nameLength, name, length, ignoreCase)) {
      index = i;
      FillEntryInfo(e, i, entry);
      return ZR_OK;
    }
    pos = e.next;
  }
  return ZR_NOTFOUND;
}

int ZipEntryCount(const ZipHandle* handle) { return handle ? handle->entryCount : 0; }

unsigned GetZipEntry(ZipHandle* handle, int index, ZipEntryInfo& entry) {
  // The index is range-checked here, so the loop below stops either at that index or at a damaged
  // entry.
  if (!handle || index < 0 || index >= handle->entryCount) return ZR_ARGS;
  std::uint64_t pos = handle->cdStart;
  for (int i = 0;; ++i) {
    CentralEntry e;
    if (!ReadCentral(*handle, pos, e)) return ZR_CORRUPT;
    if (i == index) {
      FillEntryInfo(e, i, entry);
      return ZR_OK;
    }
    pos = e.next;
  }
}

unsigned UnzipEntry(ZipHandle* handle, int index, void* buffer, unsigned length, ZipSource source) {
  if (!handle || source != ZipSource::Memory || index < 0 || index >= handle->entryCount ||
      (!buffer && length > 0))
    return ZR_ARGS;
  ZipHandle& h = *handle;
  // The same index continues the open member. Any other index closes it first, so alternating
  // between two members restarts each from its beginning.
  if (h.openIndex != index) {
    CloseMember(h);
    const unsigned rc = OpenMember(h, index);
    if (rc != ZR_OK) {
      CloseMember(h);
      return rc;
    }
  }

  // Never deliver more than the member declares: excess data is damage, not output.
  const std::uint32_t remaining = h.expectedSize - h.produced;
  // Example: expected 1000, produced 900 and length 256 give want 100.
  const std::uint32_t want = length < remaining ? length : remaining;
  auto* out = static_cast<unsigned char*>(buffer);
  bool ended = false;
  if (!h.inflating) {
    if (want > 0) std::memcpy(out, h.data + h.consumed, want);
    h.consumed += want;
    // A stored member ends once all of its bytes are copied, since its two sizes were checked to
    // be equal.
    ended = h.consumed == h.dataSize;
  } else if (want > 0) {
    const unsigned rc = InflateInto(h, out, want, ended);
    if (rc != ZR_OK) {
      CloseMember(h);
      return rc;
    }
  }
  // For deflate, the bytes written are want minus what inflate left unused in avail_out.
  const std::uint32_t got = h.inflating ? want - h.stream.avail_out : want;
  if (got > 0) h.crc = crc32(h.crc, out, got);
  h.produced += got;

  // Asks for one more byte. A stream that ends without writing it passes; one that writes it or
  // fails is rejected.
  if (!ended && h.produced == h.expectedSize && h.inflating) {
    // All declared bytes are out: the stream must end now, without a byte more.
    unsigned char probe = 0;
    const unsigned rc = InflateInto(h, &probe, 1, ended);
    if (rc != ZR_OK || !ended || h.stream.avail_out == 0) {
      CloseMember(h);
      return rc != ZR_OK ? rc : ZR_CORRUPT;
    }
  }
  // Not ended yet: a full caller buffer means more may follow, anything short means inflate
  // stopped early.
  if (!ended) {
    if (got == length) return ZR_MORE;
    CloseMember(h);  // stream ended early without saying so
    return ZR_FLATE;
  }
  // Success needs both the declared size and the CRC. The member is closed either way, so a
  // further call starts it again from the beginning.
  const bool intact =
      h.produced == h.expectedSize && static_cast<std::uint32_t>(h.crc) == h.expectedCrc;
  CloseMember(h);
  return intact ? ZR_OK : ZR_CORRUPT;
}

// False for a null handle; the compressed size is measured against the whole block, prefix
// included.
bool IsZipEntrySizePlausible(const ZipHandle* handle, const ZipEntryInfo& entry) {
  return handle != nullptr &&
         SizesPlausible(handle->size, entry.method, entry.compressedSize, entry.uncompressedSize);
}
