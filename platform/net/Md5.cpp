/*
 * Computes MD5 digests through OpenSSL's EVP interface and compares their hex text. Bytes and
 * files both take a context from NewMd5Context, feed it, and end in Finish, after which the
 * context takes no more data. On failure Md5Hex returns an empty string and Md5FileHex returns
 * nullopt; Md5Equal rejects empty text, so two failed digests do not count as a match.
 */
#include "platform/net/Md5.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <fstream>
#include <memory>

namespace platform {
namespace {

struct DigestContextDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

// Null when either allocation or initialisation fails, so callers need a single check.
DigestContext NewMd5Context() {
  DigestContext ctx(EVP_MD_CTX_new());
  if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) ctx.reset();
  return ctx;
}

std::string ToHex(const unsigned char* digest, unsigned int size, HexCase hexCase) {
  const char* digits = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    // High four bits first: the byte 0x3A becomes the digits 3 and A.
    hex.push_back(digits[digest[i] >> 4]);
    hex.push_back(digits[digest[i] & 0x0F]);
  }
  return hex;
}

std::optional<std::string> Finish(EVP_MD_CTX* ctx, HexCase hexCase) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx, digest.data(), &size) != 1) return std::nullopt;
  return ToHex(digest.data(), size, hexCase);
}

}  // namespace

std::string Md5Hex(std::span<const std::byte> bytes, HexCase hexCase) {
  DigestContext ctx = NewMd5Context();
  if (!ctx || EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) return {};
  return Finish(ctx.get(), hexCase).value_or(std::string{});
}

std::string Md5Hex(std::string_view text, HexCase hexCase) {
  return Md5Hex(std::as_bytes(std::span<const char>(text.data(), text.size())), hexCase);
}

std::optional<std::string> Md5FileHex(const std::filesystem::path& path, HexCase hexCase) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  DigestContext ctx = NewMd5Context();
  if (!ctx) return std::nullopt;
  std::array<char, 64 * 1024> buffer{};
  // The last, short read sets the stream's fail state but still delivers bytes, so gcount is used
  // before the loop tests the stream. A file of 100000 bytes arrives as 65536 and then 34464; an
  // empty file feeds nothing and yields the digest of no bytes.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize got = in.gcount();
    if (got > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(got)) != 1) return std::nullopt;
  }
  // Separates a real read error from the ordinary end of file, which also ends the loop.
  if (in.bad()) return std::nullopt;
  return Finish(ctx.get(), hexCase);
}

bool Md5Equal(std::string_view a, std::string_view b) {
  if (a.empty() || a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace platform
