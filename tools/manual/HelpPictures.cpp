// calyxon_help_pictures <skin.pack> <folder>: the manual's pictures of the panel, one PNG
// per page: the header strip above the page's background, as the panel paints them, and
// the header alone. Written with zlib alone, so that the pictures depend only on the skin.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "res/ResourceIds.h"
#include "res/SkinPack.h"

namespace {

using Calyxon::Res::SkinPackEntry;

struct Picture {
  const char* file;
  int background;  // 0: the header alone
};

constexpr Picture kPictures[] = {
    {"header.png", 0},
    {"inputs.png", Calyxon::Res::kBitmapInputPage},
    {"outputs.png", Calyxon::Res::kBitmapOutputPage},
    {"mixes.png", Calyxon::Res::kBitmapMixPage},
    {"adat.png", Calyxon::Res::kBitmapAdatPage},
    {"diagram.png", Calyxon::Res::kBitmapDiagramPage},
};

// PNG stores its integers with the highest byte first: 640 becomes 00 00 02 80.
void PutBE32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

// Type must have four characters. The length counts the data alone, while the checksum covers type
// and data, which is why the two are joined in body. IEND has no data: its length is 0 and its
// checksum covers just the four letters.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  const auto* bytes = reinterpret_cast<const Bytef*>(body.data());
  PutBE32(out, static_cast<uint32_t>(
                   crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(body.size()))));
}

// An 8-bit RGB PNG of rows of 0xffRRGGBB pixels.
bool WritePng(const std::string& path, uint32_t width, const std::vector<uint32_t>& pixels) {
  // The height follows from the pixel count, so pixels must hold whole rows of a non-zero width:
  // 12 pixels at width 4 make 3 rows.
  const uint32_t height = static_cast<uint32_t>(pixels.size() / width);
  std::string raw;
  // Three bytes for each pixel and one filter byte for each row: a 2 by 2 picture takes 14 bytes.
  raw.reserve(pixels.size() * 3 + height);
  for (uint32_t y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[y * width + x];
      // The top byte of the pixel is dropped: 0xff102030 is written as 10 20 30.
      raw += static_cast<char>(p >> 16 & 0xFF);
      raw += static_cast<char>(p >> 8 & 0xFF);
      raw += static_cast<char>(p & 0xFF);
    }
  }
  // size goes into compress2 as the room available and comes back as the length used, so packed
  // must be cut to it before it becomes a chunk.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                9) != Z_OK) {
    return false;
  }
  packed.resize(size);
  std::string header;
  PutBE32(header, width);
  PutBE32(header, height);
  // The explicit length 5 keeps the zero bytes; without it the string would end after the second
  // byte.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  std::ofstream out(path, std::ios::binary);
  out << png;
  return static_cast<bool>(out.flush());
}

// Adds the entry's rows below those already there. Nothing marks where one bitmap ends, so entries
// joined this way must share one width.
void Append(std::vector<uint32_t>& pixels, const SkinPackEntry& entry) {
  pixels.insert(pixels.end(), entry.pixels, entry.pixels + entry.width * entry.height);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: calyxon_help_pictures <skin.pack> <folder>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  // The pack's offsets are 16-byte aligned from its start; keep that in memory too.
  std::vector<uint32_t> words((bytes.size() + 3) / 4);
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(words.data()));
  // The span takes the byte count, not the word count, so padding from rounding up stays outside
  // it: 5 bytes occupy 2 words, but the span ends after 5.
  const std::span<const uint8_t> pack(reinterpret_cast<const uint8_t*>(words.data()), bytes.size());

  SkinPackEntry header{};
  // Looked up once before the loop, because each picture starts with the header and takes its
  // width from it.
  if (!Calyxon::Res::FindSkinPackEntry(pack, Calyxon::Res::kBitmapHeader, header)) {
    std::fprintf(stderr, "calyxon_help_pictures: %s has no header bitmap\n", argv[1]);
    return 1;
  }
  for (const Picture& picture : kPictures) {
    std::vector<uint32_t> pixels;
    Append(pixels, header);
    if (picture.background != 0) {
      SkinPackEntry page{};
      // A background of another width is refused, as its rows would no longer line up under the
      // header.
      if (!Calyxon::Res::FindSkinPackEntry(pack, static_cast<uint32_t>(picture.background), page) ||
          page.width != header.width) {
        std::fprintf(stderr, "calyxon_help_pictures: no page background for %s\n", picture.file);
        return 1;
      }
      Append(pixels, page);
    }
    const std::string path = std::string(argv[2]) + "/" + picture.file;
    // The folder must already exist, since opening the file does not create it. Pictures written
    // before a failure stay there.
    if (!WritePng(path, header.width, pixels)) {
      std::fprintf(stderr, "calyxon_help_pictures: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
