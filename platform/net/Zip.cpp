/*
 * Reads zip archives through libzip while holding them to a ZipLimits. Open checks the archive and
 * its entry count, then hands the handle to a ZipReader. ReadEntry does all the inflating, and
 * ReadEntries and ExtractAll loop over it, stopping at the first failure. The running byte total
 * lives in Impl, so successive calls on one reader draw on the same budget.
 */
#include "platform/net/Zip.h"

#include <zip.h>

#include <fstream>
#include <system_error>

namespace platform {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

// Owns the libzip handle; zip_discard closes it without trying to write anything back.
struct ZipReader::Impl {
  zip_t* archive = nullptr;
  std::string path;
  ZipLimits limits;
  // Never reset: reading an entry twice counts it twice, and chunks of an entry that later fails
  // stay counted.
  std::uint64_t totalRead = 0;
  ~Impl() {
    if (archive) zip_discard(archive);
  }
};

// Works on the text alone and does not touch the disk. Backslashes are refused anywhere because
// some systems treat them as separators.
bool IsSafeZipEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  size_t start = 0;
  // Compares whole components, so "a/../b" is refused while "a..b/c" passes. A trailing slash
  // leaves start equal to the size, which gives one last empty part and ends the loop.
  while (start <= name.size()) {
    const size_t end = name.find('/', start);
    const std::string_view part =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

ZipReader::ZipReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

std::optional<ZipReader> ZipReader::Open(const std::filesystem::path& path, std::string* error, ZipLimits limits) {
  int code = 0;
  // ZIP_CHECKCONS adds consistency checks, so an archive whose structures disagree is refused here
  // rather than midway through reading.
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    SetError(error, "Zip: cannot open '" + path.string() + "': " + zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return std::nullopt;
  }
  // From here Impl owns the handle, so the early return below closes it too.
  auto impl = std::make_unique<Impl>();
  impl->archive = archive;
  impl->path = path.string();
  impl->limits = limits;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) {
    SetError(error, "Zip: '" + path.string() + "' has too many entries (" + std::to_string(count) + ")");
    return std::nullopt;
  }
  return ZipReader(std::move(impl));
}

std::uint64_t ZipReader::EntryCount() const {
  const zip_int64_t count = zip_get_num_entries(impl_->archive, 0);
  return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

// An entry whose name cannot be fetched yields an empty string, which IsDirectory treats as a file
// and ExtractAll rejects.
std::string ZipReader::EntryName(std::uint64_t index) const {
  const char* name = zip_get_name(impl_->archive, index, ZIP_FL_ENC_GUESS);
  return name ? std::string(name) : std::string();
}

bool ZipReader::IsDirectory(std::uint64_t index) const {
  const std::string name = EntryName(index);
  return !name.empty() && name.back() == '/';
}

std::optional<std::string> ZipReader::ReadEntry(std::uint64_t index, std::string* error) {
  const std::string name = EntryName(index);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(impl_->archive, index, 0, &st) != 0) {
    SetError(error, "Zip: cannot read entry " + std::to_string(index) + " of '" + impl_->path + "'");
    return std::nullopt;
  }
  const std::uint64_t cap = impl_->limits.maxEntryBytes;
  // Refuses on the declared size before any inflating, which also bounds the reserve below by the
  // cap.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > cap) {
    SetError(error, "Zip: entry '" + name + "' is larger than " + std::to_string(cap) + " bytes");
    return std::nullopt;
  }
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(impl_->archive, index, 0));
  if (!file) {
    SetError(error, "Zip: cannot open entry '" + name + "': " + zip_strerror(impl_->archive));
    return std::nullopt;
  }
  std::string contents;
  if (st.valid & ZIP_STAT_SIZE) contents.reserve(static_cast<size_t>(st.size));
  char buffer[64 * 1024];
  // The header's size may lie; the cap holds on what actually comes out.
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      SetError(error, "Zip: entry '" + name + "' is damaged: " + zip_file_strerror(file.get()));
      return std::nullopt;
    }
    if (got == 0) break;
    // Tested before appending, so contents never grows past the cap; reaching it exactly is
    // allowed.
    if (contents.size() + static_cast<std::uint64_t>(got) > cap) {
      SetError(error, "Zip: entry '" + name + "' is larger than " + std::to_string(cap) + " bytes");
      return std::nullopt;
    }
    impl_->totalRead += static_cast<std::uint64_t>(got);
    if (impl_->totalRead > impl_->limits.maxTotalBytes) {
      SetError(error, "Zip: '" + impl_->path + "' inflates to more than " +
                          std::to_string(impl_->limits.maxTotalBytes) + " bytes");
      return std::nullopt;
    }
    contents.append(buffer, static_cast<size_t>(got));
  }
  return contents;
}

// An empty accept takes every file. The filter runs before reading, so skipped entries cost
// nothing from the total budget.
std::optional<std::vector<ZipEntry>> ZipReader::ReadEntries(const std::function<bool(std::string_view)>& accept,
                                                            std::string* error) {
  std::vector<ZipEntry> entries;
  const std::uint64_t count = EntryCount();
  for (std::uint64_t i = 0; i < count; ++i) {
    if (IsDirectory(i)) continue;
    std::string name = EntryName(i);
    if (accept && !accept(name)) continue;
    auto contents = ReadEntry(i, error);
    if (!contents) return std::nullopt;
    entries.push_back({std::move(name), std::move(*contents)});
  }
  return entries;
}

bool ZipReader::ExtractAll(const std::filesystem::path& folder, std::string* error) {
  const std::uint64_t count = EntryCount();
  // Check every name first so that an archive with one bad name writes nothing.
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string name = EntryName(i);
    if (!IsSafeZipEntryName(name)) {
      SetError(error, "Zip: entry name '" + name + "' would leave the target folder");
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (std::uint64_t i = 0; i < count; ++i) {
    // relative_path drops any root, because joining a folder with a rooted path would discard the
    // folder.
    const std::filesystem::path target = folder / std::filesystem::path(EntryName(i)).relative_path();
    if (IsDirectory(i)) {
      std::filesystem::create_directories(target, ec);
      continue;
    }
    auto contents = ReadEntry(i, error);
    if (!contents) return false;
    // An archive may list a file without listing its folders, so the parent is created here.
    std::filesystem::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(contents->data(), static_cast<std::streamsize>(contents->size()));
    out.close();
    // Tested after close, which flushes, so this one check covers a failed open, write or flush.
    if (!out) {
      SetError(error, "Zip: cannot write '" + target.string() + "'");
      return false;
    }
  }
  return true;
}

}  // namespace platform
