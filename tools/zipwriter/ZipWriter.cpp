/*
 * Builds a Zip archive in memory. Add records a member's name, CRC-32 and uncompressed size, and
 * stores either a raw-deflated or a verbatim copy of the data. Finish writes, after prefix_, each
 * member's local header and data, then the central directory, then the end record with comment_.
 * The local and central headers share one field writer, so the two always agree. WriteFile saves
 * the finished bytes to a file.
 */
#include "ZipWriter.h"

#include <zlib.h>

#include <cstdio>

namespace {

// The bytes are written low byte first, as Zip requires; Put32 with 0x12345678 appends 78 56 34
// 12.
void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

constexpr std::uint16_t kDosTime = (12 << 11) | (0 << 5);                // 12:00:00
constexpr std::uint16_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;  // 2024-01-01

}  // namespace

// The fields local and central headers share: version needed up to the extra length.
void ZipWriter::PutMemberFields(std::string& out, const Member& m) {
  // The version needed is 20 for deflate and 10 for stored. The general-purpose flags are 0, so no
  // data descriptor follows a member.
  Put16(out, m.method == Deflated ? 20 : 10);
  Put16(out, 0);
  Put16(out, m.method);
  Put16(out, kDosTime);
  Put16(out, kDosDate);
  Put32(out, m.crc);
  Put32(out, static_cast<std::uint32_t>(m.compressed.size()));
  Put32(out, m.size);
  Put16(out, static_cast<std::uint32_t>(m.name.size()));
  Put16(out, 0);
}

// zlib's crc32 takes a uInt length, so the data is fed in chunks of at most 0x40000000 bytes; 3
// GiB takes three calls. Chunking does not change the result.
std::uint32_t ZipWriter::Crc32(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* p = reinterpret_cast<const Bytef*>(data.data());
  std::size_t left = data.size();
  while (left > 0) {
    const uInt chunk = left > 0x40000000u ? 0x40000000u : static_cast<uInt>(left);
    crc = crc32(crc, p, chunk);
    p += chunk;
    left -= chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

std::string ZipWriter::RawDeflate(std::string_view data) {
  z_stream zs{};
  // Negative window bits give raw deflate with no zlib header or trailer, which is the form a Zip
  // member holds.
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::string();
  std::string out;
  // Sizing the output from deflateBound lets one Z_FINISH call complete the stream, and the 16
  // spare bytes add margin. Any other outcome returns an empty string.
  out.resize(deflateBound(&zs, static_cast<uLong>(data.size())) + 16);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return rc == Z_STREAM_END ? out : std::string();
}

void ZipWriter::Add(const std::string& name, std::string_view data, Method method) {
  // The CRC and the size always come from the uncompressed data. Only the compressed field depends
  // on the method.
  Member m{name, method, Crc32(data), static_cast<std::uint32_t>(data.size()), std::string()};
  m.compressed = method == Deflated ? RawDeflate(data) : std::string(data);
  members_.push_back(std::move(m));
}

std::string ZipWriter::Finish() const {
  // prefix_ comes before the archive. Member offsets and the directory offset are counted from the
  // first local header, not from the start of the output.
  std::string out = prefix_;
  std::string archive;
  std::vector<std::uint32_t> offsets;
  for (const Member& m : members_) {
    offsets.push_back(static_cast<std::uint32_t>(archive.size()));
    Put32(archive, 0x04034B50);
    PutMemberFields(archive, m);
    archive += m.name;
    archive += m.compressed;
  }
  // The central directory starts right after the last member's data.
  const std::uint32_t cdOffset = static_cast<std::uint32_t>(archive.size());
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const Member& m = members_[i];
    Put32(archive, 0x02014B50);
    // This is the "version made by" field, which the local header does not have.
    Put16(archive, 20);
    PutMemberFields(archive, m);
    // The comment length, disk number, internal attributes and external attributes follow, all
    // zero, and then the offset of the member's local header.
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, 0);
    Put32(archive, 0);
    Put32(archive, offsets[i]);
    archive += m.name;
  }
  const std::uint32_t cdSize = static_cast<std::uint32_t>(archive.size()) - cdOffset;
  // The comment length field is 16 bits, so a longer comment is cut to 65535 bytes.
  const std::size_t commentSize = comment_.size() > 0xFFFF ? 0xFFFF : comment_.size();
  Put32(archive, 0x06054B50);
  Put16(archive, 0);
  Put16(archive, 0);
  // Both the count on this disk and the total count are the member count, as a single-disk archive
  // requires; the field is 16 bits.
  Put16(archive, static_cast<std::uint32_t>(members_.size()));
  Put16(archive, static_cast<std::uint32_t>(members_.size()));
  Put32(archive, cdSize);
  Put32(archive, cdOffset);
  Put16(archive, static_cast<std::uint32_t>(commentSize));
  archive.append(comment_, 0, commentSize);
  return out + archive;
}

// The result is true only when every byte was written and the close succeeded. The file is closed
// even after a short write.
bool ZipWriter::WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
