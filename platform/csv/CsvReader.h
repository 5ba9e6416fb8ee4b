#pragma once
/// A CSV reader (RFC 4180): quoted cells, doubled quotes, line breaks inside quotes, CRLF or LF.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

/// Raised for text that is not CSV (a quoted cell that never closes).
class CsvError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CsvOptions {
  char delimiter = ',';
  char quote = '"';
  /// A row whose first character is this one is skipped; '\0' turns comments off.
  char comment = '#';
  /// Lines with no characters at all are skipped rather than read as one empty cell.
  bool skipBlankLines = true;
  /// The first row names the columns (see `ReadHeader`).
  bool hasHeader = true;
  /// Every cell must be well-formed UTF-8; a bad one is a `CsvError` naming its line and column.
  bool checkUtf8 = true;
};

/// Reads rows one at a time from a text it does not own; the text must outlive the reader.
/// Cell views stay valid until the next `Read`. A leading UTF-8 byte-order mark is skipped.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text, CsvOptions options = {});

  /// Moves to the next row; false at the end of the text. Throws `CsvError` on an unclosed quote or
  /// (with `checkUtf8`) a cell that is not UTF-8.
  [[nodiscard]] bool Read();
  /// Reads the first row as the header (when `hasHeader`); false when the text has no rows.
  /// Called by the first `Read` when not called before.
  bool ReadHeader();

  [[nodiscard]] size_t CellCount() const { return cells_.size(); }
  /// The cell at `index` of the current row; a missing trailing cell reads as empty.
  [[nodiscard]] std::string_view Cell(size_t index) const {
    return index < cells_.size() ? cells_[index] : std::string_view{};
  }
  [[nodiscard]] const std::vector<std::string_view>& Cells() const { return cells_; }

  [[nodiscard]] const std::vector<std::string>& Header() const { return header_; }
  /// The column index of a header name (exact, case-sensitive); empty when there is no such column.
  [[nodiscard]] std::optional<size_t> GetFieldIndex(std::string_view name) const;
  /// The text of a named column in the current row; empty when there is no such column.
  [[nodiscard]] std::optional<std::string_view> TryGetField(std::string_view name) const;

  /// The 1-based line on which the current row starts.
  [[nodiscard]] size_t LineNumber() const { return rowLine_; }

 private:
  struct CellSpan {
    size_t offset;
    size_t length;
    bool inScratch;
  };
  bool ReadRow();
  void SkipLineEnd();
  void CheckUtf8() const;

  std::string_view text_;
  CsvOptions options_;
  size_t pos_ = 0;
  size_t line_ = 1;
  size_t rowLine_ = 0;
  bool headerRead_ = false;
  std::vector<CellSpan> spans_;
  std::vector<std::string_view> cells_;
  std::string scratch_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::string> header_;
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> headerIndex_;
};

}  // namespace platform
