/*
 * Tests LoadImageFromPackage and LoadBitmapFromPackage against a zip package built in memory for
 * each test. Both loaders decode PNG members into premultiplied ARGB images. When a member is
 * missing, each shows a message with its own caption; when an image's header size fails
 * IsImageSizeAccepted, both refuse it with the same message. A PNG that cannot be decoded is
 * reported only by the bitmap loader. The tests read back what was shown through box.messages.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "ZipWriter.h"
#include "core/config/LauncherConfig.h"
#include "skin/PackageImage.h"

namespace {

// A 4x3 half-transparent red image with an opaque blue pixel at (0,0), encoded as PNG in memory.
// The tests check that alpha 128 and the blue pixel survive.
std::string Png() {
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 0, 128));
  image.setPixelColor(0, 0, QColor(0, 0, 255, 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// A small PNG whose header claims width x height: decoders size their buffers from it.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  std::string png = Png();
  // After the "IHDR" type field, width sits at offset 4 and height at offset 8, each big-endian.
  // The loop writes the most significant byte first: i=0 shifts by 24.
  const std::size_t ihdr = png.find("IHDR");
  for (int i = 0; i < 4; ++i) {
    png[ihdr + 4 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[ihdr + 8 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  // The IHDR CRC covers the 4 type bytes plus 13 data bytes, 17 in all, and is stored right after
  // them. It is recomputed so decoders reach the size check instead of failing on a bad checksum.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + ihdr), 17);
  for (int i = 0; i < 4; ++i) png[ihdr + 17 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

class PackageImage : public ::testing::Test {
 protected:
  void SetUp() override {
    ZipWriter w;
    // Stored and Deflated members cover both ways a zip holds data.
    w.Add("config/main1.png", Png(), ZipWriter::Stored);
    w.Add("config/style.png", Png(), ZipWriter::Deflated);
    w.Add("config/broken.png", "not a picture at all", ZipWriter::Deflated);
    // One side of 8193 is over the limit.
    w.Add("config/wide.png", PngClaiming(8193, 1), ZipWriter::Deflated);
    w.Add("config/tall.png", PngClaiming(1, 100000), ZipWriter::Deflated);
    // 5790 x 5790 is 33,524,100 pixels, over the 4096 x 4096 = 16,777,216 area limit, though each
    // side is under 8192.
    w.Add("config/huge.png", PngClaiming(5790, 5790), ZipWriter::Deflated);
    // 8192 x 2048 is exactly 16,777,216 pixels, on the area limit.
    w.Add("config/side.png", PngClaiming(8192, 2048), ZipWriter::Deflated);
    zip = w.Finish();
    ASSERT_TRUE(config.OpenPackageFromMemory(zip.data(), static_cast<unsigned>(zip.size())));
  }
  std::string zip;
  CLauncherConfig config;
  RecordingMessages box;
};

// The opaque pixel reads back unchanged because premultiplying by full alpha leaves its colour as
// it was.
TEST_F(PackageImage, DecodesPremultiplied) {
  QImage image;
  ASSERT_TRUE(LoadImageFromPackage(config, "config/style.png", image));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(image.size(), QSize(4, 3));
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 128);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 255, 255));
  QImage bitmap;
  ASSERT_TRUE(LoadBitmapFromPackage(config, "config/main1.png", bitmap));
  EXPECT_EQ(bitmap.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_TRUE(box.messages.empty());
}

// "config/Main1.png" differs from the stored "config/main1.png" only in case and is still not
// found. The two messages come in call order, one per loader, and their captions differ.
TEST_F(PackageImage, MissingMembersShowTheirCaptions) {
  QImage image;
  EXPECT_FALSE(LoadImageFromPackage(config, "config/logo.png", image));
  EXPECT_FALSE(LoadBitmapFromPackage(config, "config/Main1.png", image));
  EXPECT_EQ(box.messages, (std::vector<RecordedMessage>{{"启动失败", "读取图片失败"},
                                                        {"启动失败！", "读取图片失败"}}));
}

// LoadImageFromPackage fails silently on data it cannot decode, while LoadBitmapFromPackage
// reports it.
TEST_F(PackageImage, UndecodableIsFalse) {
  QImage image;
  EXPECT_FALSE(LoadImageFromPackage(config, "config/broken.png", image));
  EXPECT_TRUE(box.messages.empty());
  // The launcher's artwork cannot be done without: a damaged one is reported like a missing one.
  EXPECT_FALSE(LoadBitmapFromPackage(config, "config/broken.png", image));
  EXPECT_EQ(box.messages, (std::vector<RecordedMessage>{{"启动失败！", "读取图片失败"}}));
}

// Unlike undecodable data, an oversized header is reported by both loaders, and the output image
// stays null after all three refusals.
TEST_F(PackageImage, OversizedImagesAreRefusedWithTheImageMessage) {
  QImage image;
  EXPECT_FALSE(LoadImageFromPackage(config, "config/wide.png", image));
  EXPECT_FALSE(LoadImageFromPackage(config, "config/tall.png", image));
  EXPECT_FALSE(LoadBitmapFromPackage(config, "config/huge.png", image));
  EXPECT_EQ(box.messages, (std::vector<RecordedMessage>{{"启动失败", "读取图片失败"},
                                                        {"启动失败", "读取图片失败"},
                                                        {"启动失败！", "读取图片失败"}}));
  EXPECT_TRUE(image.isNull());
}

// Each side must be between 1 and 8192 and the area at most 4096 x 4096. 4097 x 4096 goes over
// that area by 4096 pixels.
TEST(ImageBounds, SidesAndArea) {
  EXPECT_TRUE(IsImageSizeAccepted(1, 1));
  EXPECT_TRUE(IsImageSizeAccepted(8192, 2048));
  EXPECT_TRUE(IsImageSizeAccepted(4096, 4096));
  EXPECT_FALSE(IsImageSizeAccepted(4097, 4096));
  EXPECT_FALSE(IsImageSizeAccepted(8193, 1));
  EXPECT_FALSE(IsImageSizeAccepted(1, 8193));
  EXPECT_FALSE(IsImageSizeAccepted(0, 10));
  EXPECT_FALSE(IsImageSizeAccepted(-5, 10));
}

}  // namespace
