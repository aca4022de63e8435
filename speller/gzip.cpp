#include "speller/gzip.h"

#include <zlib.h>

namespace speller {
namespace {

base::Result<std::string> gzipError(std::string message) {
  return base::fail(base::ErrorCode::kInvalidInput, "gzip: " + std::move(message));
}

// Owns a z_stream set up for gzip and ends it on every way out.
class Inflater {
 public:
  Inflater() { ok_ = inflateInit2(&zs_, 16 + MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&zs_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  bool ok() const { return ok_; }
  z_stream& stream() { return zs_; }

 private:
  z_stream zs_{};
  bool ok_ = false;
};

}  // namespace

base::Result<std::string> decodeGzip(std::string_view data) {
  if (data.size() < 2 || static_cast<unsigned char>(data[0]) != 0x1f ||
      static_cast<unsigned char>(data[1]) != 0x8b) {
    return gzipError("invalid header");
  }
  Inflater inflater;
  if (!inflater.ok()) return gzipError("cannot start decompressor");
  z_stream& zs = inflater.stream();
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buf[1 << 15];
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    int rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
    if (out.size() > kMaxUnpackedSize) return gzipError("unpacked data too large");
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) return out;
      // Another member follows; it must start with its own header.
      if (zs.avail_in < 2 || zs.next_in[0] != 0x1f || zs.next_in[1] != 0x8b) {
        return gzipError("invalid header");
      }
      inflateReset(&zs);
      continue;
    }
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR) {
      // No progress possible: the input ended inside a member.
      return gzipError("unexpected end of data");
    }
    return gzipError(zs.msg ? zs.msg : "corrupt data");
  }
}

}  // namespace speller
