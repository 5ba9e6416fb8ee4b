/*
 * Builds small zip archives for the tests with libzip and moves whole files between disk and
 * strings. WriteZip does the archiving; MakeZipBytes runs it on a scratch file, reads the result
 * back and deletes the file, so a test can damage the bytes before writing them out again.
 */
#include "tests/platform/net/TestZip.h"

#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_net {

void WriteZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) throw std::runtime_error("WriteZip: cannot create " + path.string());
  for (const auto& [name, contents] : entries) {
    // The final 0 leaves the data owned by the caller, so the strings in `entries` must outlive
    // zip_close. A successful zip_file_add hands the source to the archive; after a failed one it
    // must be freed here.
    zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      if (source) zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("WriteZip: cannot add " + name);
    }
  }
  // Buffers are read at close, while `entries` is still alive.
  if (zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open, so it is discarded before throwing.
    zip_discard(archive);
    throw std::runtime_error("WriteZip: cannot write " + path.string());
  }
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string MakeZipBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Process id plus counter keeps scratch names apart between parallel test processes and between
  // calls.
  static std::atomic<int> counter{0};
  const auto path = std::filesystem::temp_directory_path() /
                    ("tintora-zip-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".zip");
  WriteZip(path, entries);
  std::string bytes = ReadFileBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace testing_net
