/*
 * Builds help files from text sources. RunHelp calls BuildHelpFiles, which takes the folder's .txt
 * sources in name order and builds each into fixed-width records with BuildHelpRecords. It writes
 * nothing unless every source is free of problems. BuildHelpRecords splits a source into lines and
 * hands each line to LineRecord, which turns text into code page 850 and marks into control bytes.
 * Every line's problem is gathered rather than stopping at the first.
 */
#include "datatool/help_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "forms/help_format.h"
#include "platform/cp850.h"

namespace qav {
namespace {

namespace fs = std::filesystem;

struct Mark {
  char mark;
  char control;
  const char* name;
};
// A mark's index here is also its slot in LineRecord's open flags.
constexpr Mark kMarks[] = {
    {kMarkEmphasis, kHelpEmphasis, "emphasis"},
    {kMarkInput, kHelpInput, "input colour"},
    {kMarkReverse, kHelpReverse, "reverse"},
};

// At least four hex digits: a tab reads U+0009, and a code point above U+FFFF shows all its
// digits.
std::string CodeText(char32_t u) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(u));
  return text;
}

// One source line as a record (not yet padded); Corruption, saying why,
// when the line cannot be one.
Status LineRecord(std::string_view line, std::string* record) {
  record->clear();
  // Each mark toggles its flag; a flag still set after the line means that colour was switched on
  // and not off.
  bool open[std::size(kMarks)] = {};
  int shown = 0;
  size_t pos = 0;
  while (pos < line.size()) {
    char32_t u = 0;
    const size_t used = DecodeUtf8(line, pos, &u);
    if (used == 0) {
      return Status::Corruption("not UTF-8 text at byte " + std::to_string(pos + 1));
    }
    pos += used;
    const Mark* mark = std::find_if(std::begin(kMarks), std::end(kMarks),
                                    [u](const Mark& m) { return u == char32_t(m.mark); });
    if (mark != std::end(kMarks)) {
      // A mark becomes its control byte: it counts toward the record's bytes but not toward the
      // characters shown.
      record->push_back(mark->control);
      open[mark - kMarks] = !open[mark - kMarks];
      continue;
    }
    // Tabs get their own message ahead of the general control check, which would refuse them too.
    if (u == '\t') return Status::Corruption("a tab; align with blanks");
    if (u < 32 || u == 127) return Status::Corruption("control character " + CodeText(u));
    const int code = UnicodeToCp850(u);
    if (code < 0) {
      return Status::Corruption("character " + CodeText(u) + " has no code page 850 code");
    }
    record->push_back(static_cast<char>(code));
    ++shown;
  }
  // Both limits apply: a line within kHelpShownCharacters can still fail when its marks push it
  // past kHelpRecordWidth bytes. A line reports only its first problem.
  if (shown > kHelpShownCharacters) {
    return Status::Corruption(std::to_string(shown) + " characters; a help line shows at most " +
                              std::to_string(kHelpShownCharacters));
  }
  if (record->size() > static_cast<size_t>(kHelpRecordWidth)) {
    return Status::Corruption(std::to_string(record->size()) +
                              " bytes with its mark-up; a help record holds " +
                              std::to_string(kHelpRecordWidth));
  }
  for (size_t i = 0; i < std::size(kMarks); ++i) {
    if (open[i]) {
      return Status::Corruption(std::string(1, kMarks[i].mark) + " (" + kMarks[i].name +
                                ") switched on and not off in the line");
    }
  }
  return Status::OK();
}

bool ReadSource(const fs::path& path, std::string* text) {
  // Binary mode keeps the bytes as they are; BuildHelpRecords removes carriage returns line by
  // line.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

struct HelpFile {
  std::string topic;
  std::string records;
};

}  // namespace

Status BuildHelpRecords(std::string_view source, const std::string& name, std::string* records) {
  records->clear();
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Drops a leading UTF-8 byte order mark so it is not read as text of the first line.
  if (source.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    source.remove_prefix(kByteOrderMark.size());
  }
  std::string problems;
  int line_number = 0;
  size_t pos = 0;
  // A final newline ends the last line without starting another, so "a\nb\n" and "a\nb" both give
  // two records; an empty line between gives a blank record.
  while (pos < source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string record;
    if (const Status status = LineRecord(line, &record); !status.ok()) {
      if (!problems.empty()) problems += '\n';
      problems += name + ":" + std::to_string(line_number) + ": " + status.message();
      continue;
    }
    record.resize(kHelpRecordWidth, ' ');
    records->append(record);
  }
  // An empty source, or one holding only a byte order mark, has no lines at all.
  if (line_number == 0) return Status::Corruption(name + ": no lines of help");
  if (!problems.empty()) {
    // On any problem no records are returned, so no part of a file can be written.
    records->clear();
    return Status::Corruption(problems);
  }
  return Status::OK();
}

Status BuildHelpFiles(const std::string& sources, const std::string& root,
                      std::vector<std::string>* written) {
  written->clear();
  std::error_code error;
  if (!fs::is_directory(root, error)) {
    return Status::NotFound("the suite root " + root + " is not a folder");
  }
  std::vector<fs::path> paths;
  // Takes only the folder's own regular files ending in .txt, without searching subfolders; the
  // first error ends the loop and is reported below.
  for (fs::directory_iterator it(sources, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".txt") paths.push_back(it->path());
  }
  if (error) return Status::IOError("cannot read the folder " + sources + ": " + error.message());
  if (paths.empty()) return Status::NotFound("no help sources (<topic>.txt) in " + sources);
  // Sorting gives the same order of writing and of messages on every run, whatever order the
  // folder lists.
  std::sort(paths.begin(), paths.end());

  std::vector<HelpFile> files;
  std::string problems;
  // Every source is built before any is written, and all problems are gathered, so one bad source
  // stops the run yet every problem is named.
  for (const fs::path& path : paths) {
    HelpFile file{path.stem().string(), {}};
    std::string text;
    Status status;
    // The topic becomes the file name, so it must be representable in code page 850 too.
    if (!IsCp850Representable(file.topic)) {
      status = Status::Corruption(path.string() + ": the topic " + file.topic +
                                  " has a character outside code page 850");
    } else if (!ReadSource(path, &text)) {
      status = Status::IOError("cannot read " + path.string());
    } else {
      status = BuildHelpRecords(text, path.string(), &file.records);
    }
    if (!status.ok()) {
      if (!problems.empty()) problems += '\n';
      problems += status.message();
      continue;
    }
    files.push_back(std::move(file));
  }
  if (!problems.empty()) return Status::Corruption(problems);

  const fs::path folder = fs::path(root) / "AJUDA";
  fs::create_directories(folder, error);
  if (error) return Status::IOError("cannot create " + folder.string() + ": " + error.message());
  for (const HelpFile& file : files) {
    const std::string path = (folder / (file.topic + ".HLP")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.records.data(), static_cast<std::streamsize>(file.records.size()));
    out.close();
    // Checking the stream after close catches a failed flush too. Writing stops at the first
    // failure; the files before it stay written and listed.
    if (!out) return Status::IOError("cannot write " + path);
    written->push_back(path);
  }
  return Status::OK();
}

int RunHelp(const std::string& sources, const std::string& root) {
  std::vector<std::string> written;
  const Status status = BuildHelpFiles(sources, root, &written);
  if (!status.ok()) {
    std::fprintf(stderr, "%s\n", status.message().c_str());
    // A problem in the sources writes no file; *written is non-empty only when a write failed
    // partway.
    if (written.empty()) {
      std::fputs("qavdata: no help file written\n", stderr);
    } else {
      std::fprintf(stderr, "qavdata: only %zu help files written\n", written.size());
    }
    return 1;
  }
  for (const std::string& path : written) {
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    // Lines are the file size over the record width; 0 when the size cannot be read.
    std::printf("%s: %ju lines\n", path.c_str(), error ? uintmax_t{0} : size / kHelpRecordWidth);
  }
  return 0;
}

}  // namespace qav
