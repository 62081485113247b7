// The lookup list over two record files: the largest property file the
// four-digit codes allow (10,000 properties, listed with the program's own
// row text, as F4 on a code field lists them) and a file of 1,000,000 items
// under a lookup defined for the benchmark (a 4-byte binary key). Beside it,
// the same paging done with plain prepared SQLite statements on the same
// files: one statement per page that seeks past the last key shown (keyset
// paging), each row's text built and drawn on the console as the list does.
//
//   BM_ListOpen               open the list, Esc: the records read per open
//   BM_ListOpenAndPageDown100 open, PgDn 100 times, Esc
//   BM_SqliteFirstAnd100Pages the same 101 pages by SQL
//   BM_ListPageDown           one PgDn, near the start or near the end of
//   BM_SqlitePageDown         the file (100 of them, after paging there)
//
//   lookup_bench [--items=N] [Google Benchmark flags]
//
// The files are built in a folder under $TMPDIR (or /tmp), removed after.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/record_file.h"
#include "data/record_files.h"
#include "data/suite_records.h"
#include "forms/form_set.h"
#include "forms/validation.h"
#include "frame/session.h"
#include "lookup/lookup_list.h"
#include "lookup/lookup_pages.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/windows.h"
#include "util/dates.h"
#include "util/packed_digits.h"

namespace {

using namespace qav;

constexpr int kProperties = 10000;
constexpr int16_t kItemFile = 600;
constexpr int kItemLength = 40;
// The lists' window, as the installation's property list has it: 15 rows of
// 48 columns.
constexpr int kTop = 5, kLeft = 16, kBottom = 21, kRight = 65;
constexpr int kRows = kBottom - kTop - 1, kWidth = kRight - kLeft - 1;
constexpr int kPageDowns = 100;

constexpr char kForms[] =
    "2,4\r\n"
    "\"1b,d\",4,0,0,0,0,0\r\n"
    "2,3,\"A: \",10,0,0,0,0,0,\"\"\r\n3,3,\"B: \",10,0,0,0,0,0,\"\"\r\n"
    "4,3,\"C: \",4,0,0,0,0,1,\"\"\r\n5,3,\"D: \",4,0,0,0,0,1,\"\"\r\n"
    "\"1b,d\",1,0,0,0,0,0\r\n1,3,\"E: \",1,0,0,0,0,0,\"\"\r\n"
    "2\r\n"
    "511,0,5,16,21,65,0,\"Codi  Nom de la finca\",0\r\n"
    "600,0,5,16,21,65,0,\"Element\",0\r\n";

struct ListFile {
  const char* name;
  int16_t lookup;
  int16_t file;
  std::string path;  // of the .dat file
  int records;
};

std::string g_root;
int g_items = 1000000;
std::array<char, kItemLength> g_item{};
std::vector<ListFile> g_files;
int64_t g_records_read = 0;

std::string ItemText() { return std::string(g_item.data() + 4, kItemLength - 4); }

// The row text of each list, counted: every call is one record read.
std::string RowText(int16_t lookup) {
  ++g_records_read;
  return lookup == 1 ? LookupLineText(1) : ItemText();
}

LookupHooks Hooks() {
  LookupHooks hooks = ProgramLookupHooks();
  hooks.row_text = RowText;
  return hooks;
}

bool Failed(const char* what) {
  std::fprintf(stderr, "could not %s\n", what);
  return false;
}

bool Build() {
  std::filesystem::create_directories(g_root + "DADES");
  std::filesystem::create_directories(g_root + "work");
  const std::string properties = g_root + "DADES/FinquesH.dat";
  const std::string items = g_root + "DADES/Items.dat";
  if (RecordFile::Create(properties, PropertyFileDefinition(), true) != 0) {
    return Failed("create the property file");
  }
  {
    RecordFile f;
    std::vector<std::string> records;
    for (int code = 0; code < kProperties; ++code) {
      records.push_back(EncodeProperty({PackDigits(ZeroPad(code, 4)),
                                        "FINCA NUMERO " + ZeroPad(code, 4) + " DE PROVA"}));
    }
    if (f.Open(properties) != 0 || f.InsertAll(records) != 0) return Failed("fill the property file");
  }
  FileDefinition d;
  d.record_length = kItemLength;
  d.page_size = 4096;
  d.AddKey({{1, 4, kSegmentBinary}});
  if (RecordFile::Create(items, d, true) != 0) return Failed("create the item file");
  {
    RecordFile f;
    if (f.Open(items) != 0) return Failed("open the item file");
    constexpr int kChunk = 100000;
    for (int start = 0; start < g_items; start += kChunk) {
      std::vector<std::string> records;
      for (int id = start; id < std::min(g_items, start + kChunk); ++id) {
        std::string r(kItemLength, ' ');
        for (int b = 0; b < 4; ++b) r[static_cast<size_t>(b)] = static_cast<char>(id >> (8 * b));
        const std::string text = "Element " + ZeroPad(id, 7);
        r.replace(4, text.size(), text);
        records.push_back(r);
      }
      if (f.InsertAll(records) != 0) return Failed("fill the item file");
    }
  }
  SessionValues& s = MutableSessionForSettings();
  s.RootDir = g_root;
  s.WorkDir = g_root + "work/";
  s.SessionLanguage = "CAT";
  s.ColourTable = {{{15, 1}, {7, 0}, {0, 7}, {0, 3}, {14, 4}}};
  StartHeadlessConsole(80, 25);
  if (const Status forms = LoadFormSetFrom(kForms, "BENCH.QPN"); !forms.ok()) {
    return Failed(forms.message().c_str());
  }
  if (OpenRecordFile(kPropertyFile, g_root + "DADES\\FinquesH", PropertyBuffer(),
                     kPropertyRecordLength, &kPropertyLayout) != 0 ||
      OpenRecordFile(kItemFile, g_root + "DADES\\Items", g_item.data(), kItemLength) != 0) {
    return Failed("open the files for the lists");
  }
  g_files = {{"properties", 1, kPropertyFile, properties, kProperties},
             {"items", 2, kItemFile, items, g_items}};
  return true;
}

// A fresh console with the keys of one run: each key comes after the list
// has drawn (the empty events are what it finds when it looks for keys
// typed while it fetches), then Esc.
void Script(int page_downs) {
  HeadlessBackend& console = StartHeadlessConsole(80, 25);
  auto settle = [&console] {
    for (int i = 0; i < kRows + 2; ++i) console.Push(ConsoleEvent{});
  };
  for (int i = 0; i < page_downs; ++i) {
    settle();
    console.PushKey(ExtendedKey(scan::kPgDn));
  }
  settle();
  console.PushKey(27);
}

void RunList(benchmark::State& state, int page_downs) {
  const ListFile& f = g_files[static_cast<size_t>(state.range(0))];
  const LookupHooks hooks = Hooks();
  g_records_read = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Script(page_downs);
    state.ResumeTiming();
    if (RunLookup(f.lookup, hooks) != -1) std::abort();
  }
  state.SetLabel(f.name);
  state.counters["records_read"] =
      benchmark::Counter(static_cast<double>(g_records_read), benchmark::Counter::kAvgIterations);
}

void BM_ListOpen(benchmark::State& state) { RunList(state, 0); }
void BM_ListOpenAndPageDown100(benchmark::State& state) { RunList(state, kPageDowns); }

// The SQL side: one connection to the same file and two statements.
class SqlPages {
 public:
  explicit SqlPages(const ListFile& f) : file_(f) {
    if (sqlite3_open_v2(f.path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT data, k0 FROM records ORDER BY k0 LIMIT ?1", -1, &first_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT data, k0 FROM records WHERE k0 > ?1 ORDER BY k0 LIMIT ?2",
                           -1, &after_, nullptr) != SQLITE_OK) {
      std::abort();
    }
  }
  ~SqlPages() {
    sqlite3_finalize(first_);
    sqlite3_finalize(after_);
    sqlite3_close(db_);
  }
  // The first page, then each page after the last key shown.
  void FirstPage() {
    sqlite3_bind_int(first_, 1, kRows);
    Draw(first_);
  }
  void NextPage() {
    sqlite3_bind_blob(after_, 1, last_key_.data(), static_cast<int>(last_key_.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(after_, 2, kRows);
    Draw(after_);
  }
  // Puts the last key shown at the record `index` (from 0) of the key order.
  void SkipTo(int index) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, "SELECT k0 FROM records ORDER BY k0 LIMIT 1 OFFSET ?1", -1, &s, nullptr);
    sqlite3_bind_int(s, 1, index);
    if (sqlite3_step(s) != SQLITE_ROW) std::abort();
    last_key_.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                     static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    sqlite3_finalize(s);
  }
  int64_t rows_read() const { return rows_read_; }

 private:
  void Draw(sqlite3_stmt* s) {
    int row = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      char* buffer = file_.file == kPropertyFile ? PropertyBuffer() : g_item.data();
      const size_t length = file_.file == kPropertyFile ? kPropertyRecordLength : kItemLength;
      std::memcpy(buffer, sqlite3_column_blob(s, 0),
                  std::min(length, static_cast<size_t>(sqlite3_column_bytes(s, 0))));
      last_key_.assign(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                       static_cast<size_t>(sqlite3_column_bytes(s, 1)));
      std::string text = file_.file == kPropertyFile ? LookupLineText(1) : ItemText();
      text.resize(kWidth, ' ');
      PutCursor(kTop + 1 + row++, kLeft + 1);
      WriteText(text);
      ++rows_read_;
    }
    sqlite3_reset(s);
  }

  const ListFile& file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* first_ = nullptr;
  sqlite3_stmt* after_ = nullptr;
  std::string last_key_;
  int64_t rows_read_ = 0;
};

void BM_SqliteFirstAnd100Pages(benchmark::State& state) {
  const ListFile& f = g_files[static_cast<size_t>(state.range(0))];
  SqlPages pages(f);
  for (auto _ : state) {
    pages.FirstPage();
    for (int i = 0; i < kPageDowns; ++i) pages.NextPage();
  }
  state.SetLabel(f.name);
  state.counters["records_read"] = benchmark::Counter(static_cast<double>(pages.rows_read()),
                                                      benchmark::Counter::kAvgIterations);
}

// Where the timed PgDns start: on the first page, or this many pages
// before the last.
constexpr int kPagesBeforeTheEnd = 150;

int PagesToSkip(const ListFile& f, bool near_end) {
  return near_end ? f.records / kRows - kPagesBeforeTheEnd : 0;
}

void BM_ListPageDown(benchmark::State& state) {
  const ListFile& f = g_files[static_cast<size_t>(state.range(0))];
  const bool near_end = state.range(1) != 0;
  StartHeadlessConsole(80, 25);
  OpenWindow(kTop, kLeft, kBottom, kRight);
  DrawFrame(2);
  SetColour("h");
  const LookupHooks hooks = Hooks();
  LookupSource source{f.file, 0, "", "", [&hooks, &f] { return hooks.row_text(f.lookup); }};
  auto pages = std::make_unique<LookupPages>(std::move(source), kRows, kWidth, "");
  pages->Open(Session().WorkDir + "Browse.tmp");
  for (int i = PagesToSkip(f, near_end); i > 0; --i) pages->PageDown();
  for (auto _ : state) pages->PageDown();
  pages->Close();
  CloseWindow();
  state.SetLabel(std::string(f.name) + (near_end ? ", near the end" : ", near the start"));
}

void BM_SqlitePageDown(benchmark::State& state) {
  const ListFile& f = g_files[static_cast<size_t>(state.range(0))];
  const bool near_end = state.range(1) != 0;
  SqlPages pages(f);
  pages.FirstPage();
  if (near_end) pages.SkipTo(PagesToSkip(f, true) * kRows - 1);
  for (auto _ : state) pages.NextPage();
  state.SetLabel(std::string(f.name) + (near_end ? ", near the end" : ", near the start"));
}

BENCHMARK(BM_ListOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListOpenAndPageDown100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFirstAnd100Pages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPageDown)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(kPageDowns)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqlitePageDown)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(kPageDowns)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--items=", 8) == 0) g_items = std::atoi(argv[i] + 8);
  }
  benchmark::Initialize(&argc, argv);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp ? tmp : "/tmp") + "/lookup_bench_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  g_root = pattern + "/";
  std::fprintf(stderr, "building %d properties and %d items in %s\n", kProperties, g_items,
               g_root.c_str());
  const bool built = Build();
  if (built) benchmark::RunSpecifiedBenchmarks();
  ResetRecordFiles();
  std::filesystem::remove_all(g_root);
  return built ? 0 : 1;
}
