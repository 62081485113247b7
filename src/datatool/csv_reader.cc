/*
 * Parses CSV from a byte buffer filled in 1 MiB chunks. Peek tops up the buffer, Get consumes a
 * byte and counts line feeds, and Next builds one row. Next copies runs of plain bytes in one
 * piece and walks quoted fields byte by byte. Every byte of a row counts toward kMaxRowBytes. A
 * fault is kept in status_ and returned as kError.
 */
#include "datatool/csv_reader.h"

namespace qav {
namespace {

constexpr size_t kChunk = 1 << 20;

std::string TooLong() {
  return "row longer than " + std::to_string(CsvReader::kMaxRowBytes) + " bytes";
}

}  // namespace

bool CsvReader::Open(const std::string& host_path) {
  owned_.reset(std::fopen(host_path.c_str(), "rb"));
  stream_ = owned_.get();
  return stream_ != nullptr;
}

void CsvReader::Attach(std::FILE* stream) {
  owned_.reset();
  stream_ = stream;
}

int CsvReader::Peek(size_t ahead) {
  // This loops because one chunk may not reach the byte asked for. Bytes before at_ are dropped
  // first, so the buffer holds only the unread tail plus one chunk.
  while (at_ + ahead >= buffer_.size()) {
    if (stream_ == nullptr || read_error_ || std::feof(stream_)) return -1;
    buffer_.erase(0, at_);
    at_ = 0;
    const size_t kept = buffer_.size();
    buffer_.resize(kept + kChunk);
    const size_t n = std::fread(buffer_.data() + kept, 1, kChunk, stream_);
    buffer_.resize(kept + n);
    // A read of zero bytes is end of file or an error, and ferror tells which. read_error_ then
    // stays set, and every later Peek gives -1 at once.
    if (n == 0) {
      read_error_ = std::ferror(stream_) != 0;
      return -1;
    }
  }
  // The cast keeps bytes of 0x80 and above positive, so they are never taken for the -1 of end of
  // file.
  return static_cast<unsigned char>(buffer_[at_ + ahead]);
}

int CsvReader::Get() {
  const int c = Peek();
  if (c >= 0) {
    ++at_;
    // Only LF counts as a line; a lone CR does not start one.
    if (c == '\n') ++line_;
  }
  return c;
}

CsvReader::Result CsvReader::Fail(const std::string& message) {
  status_ = Status::Corruption(message);
  return kError;
}

CsvReader::Result CsvReader::ReadFailed() {
  status_ = Status::IOError("read error");
  return kError;
}

CsvReader::Result CsvReader::Next(std::vector<std::string>* fields) {
  fields->clear();
  if (!started_) {
    started_ = true;
    // The UTF-8 byte order mark is skipped only before the first row.
    if (Peek(0) == 0xEF && Peek(1) == 0xBB && Peek(2) == 0xBF) at_ += 3;
  }
  // Empty lines carry no row.
  while (Peek() == '\n' || (Peek() == '\r' && Peek(1) == '\n')) {
    // CR LF is taken as one pair. A CR without an LF after it is not an empty line, so it starts a
    // row.
    if (Get() == '\r') Get();
  }
  row_line_ = line_;
  // End of file with no row data is kEnd, unless a read error caused it.
  if (Peek() < 0) return read_error_ ? ReadFailed() : kEnd;

  size_t row_bytes = 0;
  std::string field;
  bool field_start = true;
  while (true) {
    if (!field_start || Peek() != '"') {
      // The plain bytes of an unquoted field, taken from the buffer in one
      // piece rather than byte by byte: most of a file is such bytes.
      const char* begin = buffer_.data() + at_;
      const char* end = buffer_.data() + buffer_.size();
      const char* stop = begin;
      while (stop < end && *stop != ',' && *stop != '\n' && *stop != '\r' && *stop != '"') ++stop;
      const size_t run = static_cast<size_t>(stop - begin);
      if (run > 0) {
        row_bytes += run;
        // The run is counted before it is appended, so an overlong run is refused before it is
        // copied.
        if (row_bytes > kMaxRowBytes) return Fail(TooLong());
        field.append(begin, run);
        at_ += run;
        field_start = false;
      }
    }
    int c = Get();
    // Commas, quotes and line-end bytes count toward the limit too.
    if (++row_bytes > kMaxRowBytes) return Fail(TooLong());
    if (c == '"' && field_start) {
      // A quoted field runs to the quote that is not written twice.
      while (true) {
        c = Get();
        if (++row_bytes > kMaxRowBytes) return Fail(TooLong());
        // A quoted field may span lines: Get counts its line feeds in line_, but row_line_ stays
        // on the line where the row began.
        if (c < 0) return read_error_ ? ReadFailed() : Fail("quoted field not closed");
        if (c == '"') {
          // A doubled quote gives one quote: the second is consumed here and the first is appended
          // below.
          if (Peek() != '"') break;
          Get();
        }
        field.push_back(static_cast<char>(c));
      }
      c = Get();
      if (c == '\r' && Peek() == '\n') c = Get();
      // After a closing quote only a comma, LF, CR LF or end of file may follow. For example,
      // "ab"x is refused.
      if (c >= 0 && c != ',' && c != '\n') return Fail("text after a closing quote");
    } else if (c == '"') {
      return Fail("quote inside an unquoted field");
    } else if (c == '\r' && Peek() == '\n') {
      c = Get();
    }
    if (c == ',') {
      fields->push_back(std::move(field));
      field.clear();
      field_start = true;
      continue;
    }
    // End of file also ends a row, so the last row needs no line end. A trailing comma, as in
    // "a,", gives an empty last field: two fields.
    if (c == '\n' || c < 0) {
      if (read_error_) return ReadFailed();
      fields->push_back(std::move(field));
      return kRow;
    }
    field.push_back(static_cast<char>(c));
    field_start = false;
  }
}

}  // namespace qav
