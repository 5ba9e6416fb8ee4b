/*
 * Splits CSV text into rows of cell views, one row per ReadRow call, with pos_ and line_ carrying
 * the place in the text from call to call. A row is first recorded as offset spans, either into
 * the source text or, where quoting changes the content, into scratch_; the spans become views
 * once the row is complete. The header comes from the same row reader, and its names are then
 * indexed for lookup. The optional UTF-8 check runs last, on the finished cells.
 */
#include "platform/csv/CsvReader.h"

#include <cstring>

#include "platform/core/Utf8.h"

namespace platform {

CsvReader::CsvReader(std::string_view text, CsvOptions options) : text_(text), options_(options) {
  if (text_.size() >= 3 && text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  spans_.reserve(16);
  cells_.reserve(16);
}

bool CsvReader::ReadHeader() {
  if (headerRead_) return !header_.empty();
  headerRead_ = true;
  if (!options_.hasHeader) return true;
  if (!ReadRow()) return false;
  // Copied into owned strings, since a cell may view scratch_, which the next row overwrites.
  header_.assign(cells_.begin(), cells_.end());
  headerIndex_.reserve(header_.size());
  // The first of two equal names wins, as a lookup from the left would find it.
  for (size_t i = 0; i < header_.size(); ++i) headerIndex_.try_emplace(header_[i], i);
  return true;
}

bool CsvReader::Read() {
  if (!headerRead_) ReadHeader();
  return ReadRow();
}

std::optional<size_t> CsvReader::GetFieldIndex(std::string_view name) const {
  auto it = headerIndex_.find(name);
  if (it == headerIndex_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string_view> CsvReader::TryGetField(std::string_view name) const {
  auto index = GetFieldIndex(name);
  if (!index) return std::nullopt;
  return Cell(*index);
}

void CsvReader::SkipLineEnd() {
  // CRLF, a lone LF and a lone CR each count as one line end, so line_ goes up once for any of
  // them.
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  ++line_;
}

bool CsvReader::ReadRow() {
  const char* data = text_.data();
  const size_t size = text_.size();
  const char delimiter = options_.delimiter;
  const char quote = options_.quote;

  for (;;) {
    if (pos_ >= size) {
      cells_.clear();
      return false;
    }
    const char first = data[pos_];
    // Comments are recognised only at the start of a row; a quoted cell, or a later cell, may
    // begin with the comment character.
    if (options_.comment != '\0' && first == options_.comment) {
      // The comment ends at its line end, whichever of CR, LF or CRLF the file uses.
      while (pos_ < size && data[pos_] != '\n' && data[pos_] != '\r') ++pos_;
      SkipLineEnd();
      continue;
    }
    if (options_.skipBlankLines && (first == '\n' || first == '\r')) {
      SkipLineEnd();
      continue;
    }
    break;
  }

  // Set after comments and blank lines are passed, so it is the row's own first line even when a
  // quoted cell spans several.
  rowLine_ = line_;
  spans_.clear();
  scratch_.clear();

  for (;;) {
    // One cell starting at pos_.
    if (pos_ < size && data[pos_] == quote) {
      const size_t openLine = line_;
      size_t start = ++pos_;
      bool copied = false;
      size_t scratchStart = scratch_.size();
      for (;;) {
        const void* q = std::memchr(data + pos_, quote, size - pos_);
        if (!q) {
          throw CsvError("CSV: the quoted cell opened on line " + std::to_string(openLine) + " is not closed");
        }
        const size_t qpos = static_cast<size_t>(static_cast<const char*>(q) - data);
        for (size_t i = pos_; i < qpos; ++i) line_ += data[i] == '\n';
        // For "a""b" this pass appends a and one quote, then start moves past the pair; the
        // closing pass appends b, which gives a"b.
        if (qpos + 1 < size && data[qpos + 1] == quote) {
          // A doubled quote stands for one quote.
          scratch_.append(data + start, qpos + 1 - start);
          copied = true;
          pos_ = start = qpos + 2;
          continue;
        }
        pos_ = qpos + 1;
        // Characters between the closing quote and the delimiter are kept as written.
        size_t tail = pos_;
        while (tail < size && data[tail] != delimiter && data[tail] != '\n' && data[tail] != '\r') ++tail;
        // Unchanged content is viewed in place. After a merged pair, or with text behind the
        // closing quote, the pieces must be joined in scratch_: "ab"c reads as abc.
        if (!copied && tail == pos_) {
          spans_.push_back({start, qpos - start, false});
        } else {
          scratch_.append(data + start, qpos - start);
          scratch_.append(data + pos_, tail - pos_);
          spans_.push_back({scratchStart, scratch_.size() - scratchStart, true});
        }
        pos_ = tail;
        break;
      }
    } else {
      const size_t start = pos_;
      while (pos_ < size) {
        const char c = data[pos_];
        if (c == delimiter || c == '\n' || c == '\r') break;
        ++pos_;
      }
      spans_.push_back({start, pos_ - start, false});
    }

    if (pos_ >= size) break;
    if (data[pos_] == delimiter) {
      ++pos_;
      // A delimiter that ends the text still opens a cell: "a," has two cells, the second empty.
      if (pos_ >= size) {
        spans_.push_back({pos_, 0, false});
        break;
      }
      continue;
    }
    SkipLineEnd();
    break;
  }

  // Views are made only now, because appending to scratch_ can reallocate it and would leave
  // earlier views dangling.
  cells_.clear();
  for (const CellSpan& span : spans_) {
    cells_.emplace_back(span.inScratch ? std::string_view(scratch_).substr(span.offset, span.length)
                                       : std::string_view(data + span.offset, span.length));
  }
  if (options_.checkUtf8) CheckUtf8();
  return true;
}

void CsvReader::CheckUtf8() const {
  // Text that is not UTF-8 would later fail every save of the data it lands in; it stops here, where
  // its line and column are still known.
  for (size_t i = 0; i < cells_.size(); ++i) {
    const std::string problem = DescribeInvalidUtf8(cells_[i]);
    if (problem.empty()) continue;
    std::string column = "column " + std::to_string(i + 1);
    // While the header row itself is checked, header_ is still empty, so the message gives the
    // column number alone.
    if (i < header_.size()) column += " (" + header_[i] + ")";
    throw CsvError("CSV: line " + std::to_string(rowLine_) + ", " + column + ": the cell is not valid UTF-8 (" +
                   problem + " of the cell)");
  }
}

}  // namespace platform
