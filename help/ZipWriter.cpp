/*
 * Builds a zip file from entry descriptions, in the order given and with times and attributes
 * taken from them, not from the clock or disk. WriteZip does all the file work; Deflate and Crc32
 * supply the compressed bytes and checksum a raw entry has to bring along, and DosDateTime packs
 * its time.
 */
#include "help/ZipWriter.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>

namespace Calyxon::Help {

uint32_t Crc32(const std::string& data) {
  const auto* bytes = reinterpret_cast<const Bytef*>(data.data());
  return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(data.size())));
}

std::string Deflate(const std::string& data) {
  z_stream stream{};
  // Negative window bits give a bare deflate stream, without zlib's header and trailer.
  if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // The bound is large enough for the single Z_FINISH call below to complete. Even empty input
  // yields a few bytes, so an empty result means failure.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second) {
  // Years count from 1980 in seven bits: 2025-12-01 gives 45 << 9 | 12 << 5 | 1 = 0x5B81. Seconds
  // are halved, so 59 is stored as 29 and reads back as 58.
  const auto date = static_cast<uint32_t>((year - 1980) << 9 | month << 5 | day);
  const auto time = static_cast<uint32_t>(hour << 11 | minute << 5 | second / 2);
  return date << 16 | time;
}

bool WriteZip(const std::string& path, const std::vector<ZipEntrySpec>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const ZipEntrySpec& entry : entries) {
    zip_fileinfo info{};
    info.dosDate = entry.dosDateTime;
    info.external_fa = entry.externalAttributes;
    const auto extraSize = static_cast<uInt>(entry.localExtra.size());
    if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info,
                                extraSize != 0 ? entry.localExtra.data() : nullptr, extraSize,
                                nullptr, 0, nullptr, entry.method, entry.level, entry.raw ? 1 : 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                entry.versionMadeBy, entry.flags, entry.zip64 ? 1 : 0) != ZIP_OK) {
      ok = false;
      break;
    }
    if (!entry.data.empty() &&
        zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) !=
            ZIP_OK) {
      ok = false;
    }
    // minizip sees only compressed bytes in a raw entry, so size and checksum must be passed in;
    // otherwise it works them out itself.
    const int closed = entry.raw ? zipCloseFileInZipRaw64(zip, entry.declaredSize, entry.crc)
                                 : zipCloseFileInZip(zip);
    if (closed != ZIP_OK) ok = false;
    if (!ok) break;
  }
  // Closing comes first even after a failure, as it releases the handle; then the incomplete file
  // is removed.
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace Calyxon::Help
