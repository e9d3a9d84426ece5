// Reads generated replies shaped like the start list (20,000 participants, about 5 MB) and the
// event list (99 events) and walks them the way the station does, with our reader, RapidJSON's
// DOM, nlohmann/json and simdjson's on-demand API doing the same work; simdjson, which builds no
// tree at all, stands for what this machine can do at best. Also measures the heap our reader and
// RapidJSON hold at their peak, and reads the worst reply a list's 32 MB bound lets in: a list of
// one-digit numbers, the most values per byte. At the end a summary gives, per document, the
// median CPU time of each reader over the repetitions and our reader's ratio to each of the others.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include "formats/Cp1252.h"
#include "formats/JsonDocument.h"
#include "formats/JsonNumberText.h"
#include "json/SimdjsonWalk.h"

// Every heap block made through operator new is counted, with its usable size, so that the
// benchmark can report how much memory a read holds at its peak.
namespace {
// gLive is the bytes currently held by counted blocks, measured as usable size, which can exceed
// the size asked for. gPeak is the highest gLive since it was last set. Each benchmark sets gPeak
// to gLive just before a read, so gPeak minus that starting value is the most the read added.
std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};

// Adds the block's usable size to gLive. The loop then raises gPeak to the new total unless
// another thread has already put a higher value there. A failed compare_exchange_weak reloads
// peak, so the test is repeated against the current maximum. A null block throws, which keeps
// operator new's contract.
void* counted(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t live = gLive += malloc_usable_size(p);
  std::size_t peak = gPeak.load();
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
  return p;
}
// The usable size must be read before free, because it is what counted added for this block.
void uncounted(void* p) {
  if (p != nullptr) gLive -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

// A zero-byte request is turned into one byte so that a null return from malloc(0) is not mistaken
// for exhausted memory.
void* operator new(std::size_t n) { return counted(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return counted(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
// The size given to sized delete is ignored: the usable size is subtracted, because that is what
// was added.
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

// RapidJSON takes its memory through malloc; this allocator counts it the same way.
struct CountingAllocator {
  // Tells RapidJSON that blocks must be handed back through Free rather than dropped.
  static const bool kNeedFree = true;
  void* Malloc(std::size_t n) { return n ? counted(std::malloc(n)) : nullptr; }
  // The old block's usable size comes off before realloc, since the block may move or change size.
  // counted then adds the new block's size. Asking for zero bytes frees the block and returns
  // null, as Malloc does.
  void* Realloc(void* p, std::size_t, std::size_t n) {
    if (n == 0) {
      uncounted(p);
      return nullptr;
    }
    if (p != nullptr) gLive -= malloc_usable_size(p);
    return counted(std::realloc(p, n));
  }
  // RapidDocument below uses this allocator both under its value pool and for its parse stack, so
  // all of RapidJSON's heap is counted.
  static void Free(void* p) { uncounted(p); }
};
using RapidDocument = rapidjson::GenericDocument<rapidjson::UTF8<>,
                                                 rapidjson::MemoryPoolAllocator<CountingAllocator>,
                                                 CountingAllocator>;
using RapidValue = RapidDocument::ValueType;

// Deterministic generator of names, clubs and numbers.
struct Random {
  // Each Random starts from this fixed state, so a fresh generator yields the same sequence every
  // time.
  std::uint32_t state = 12345;
  std::uint32_t next() {
    // A linear congruential step modulo 2^32. The low 8 bits are dropped and the upper 24 are
    // returned.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  template <std::size_t N>
  const char* pick(const char* const (&items)[N]) {
    return items[next() % N];
  }
};

// Several names hold non-ASCII UTF-8 letters, so the conversion to station text has real work to
// do.
const char* const kFirst[] = {"Kari", "Ola", "Åse", "Bjørn", "Ingrid", "Håkon", "Sigrid",
                              "Per", "Solveig", "Ørjan", "Marius", "Nora", "Jørgen", "Ragnhild"};
const char* const kLast[] = {"Nordmann", "Østby", "Hansen", "Bækkelund", "Johansen", "Aasen",
                             "Løvås", "Søreide", "Berg", "Haugland", "Kvåle", "Strøm"};
const char* const kClub[] = {"Bækkelagets SK", "IL Tyrving", "Lillomarka OL", "Nydalens Skiklub",
                             "Fossum IF", "Kristiansand OK", "Halden SK", "Byåsen IL"};
const char* const kClass[] = {"H 17", "D 17", "H 13-16", "D 13-16", "H 21", "D 21", "H 50",
                              "D 45", "N-åpen", "Direkte"};

// Builds a JSON array of participant objects, one per line, with a comma before every object but
// the first.
std::string startList(int participants) {
  Random r;
  std::string s = "[";
  char buf[512];
  for (int i = 0; i < participants; ++i) {
    // About one participant in five gets startnummer as quoted text instead of a number. chipid
    // falls between 1000000 and 8999999. About one in ten has a chipid2 string; the rest have
    // null.
    const bool numberAsText = r.next() % 5 == 0;
    const unsigned chip = 1000000 + r.next() % 8000000;
    const bool secondChip = r.next() % 10 == 0;
    std::snprintf(
        buf, sizeof buf,
        "%s{\"deltakerUID\":%d,\"startnummer\":%s%d%s,\"fornavn\":\"%s\",\"etternavn\":\"%s\","
        "\"chipid\":\"%u\",\"chipid2\":%s,\"klubbnavn\":\"%s\",\"klasse\":\"%s\","
        "\"fodselsaar\":%u,\"starttid\":\"10:%02u:%02u\",\"kontingent\":%u.5,\"betalt\":%s,"
        "\"leiebrikke\":%s,\"merknad\":%s,\"epost\":null}\n",
        i ? "," : "", 500000 + i, numberAsText ? "\"" : "", 100 + i, numberAsText ? "\"" : "",
        r.pick(kFirst), r.pick(kLast), chip, secondChip ? "\"7654321\"" : "null", r.pick(kClub),
        r.pick(kClass), 1940 + r.next() % 70, r.next() % 60, r.next() % 60, 150 + r.next() % 300,
        r.next() % 2 ? "true" : "false", r.next() % 3 ? "false" : "true",
        r.next() % 7 ? "null" : "\"Leier brikke, betaler p\\u00e5 stedet\"");
    s += buf;
  }
  s += "]";
  return s;
}

// Builds an object whose ClientUID member is the list of events. UIDs count up from 4700, and days
// cycle through 1 to 28.
std::string eventList(int events) {
  Random r;
  std::string s = "{\"ClientUID\":[";
  char buf[512];
  for (int i = 0; i < events; ++i) {
    std::snprintf(buf, sizeof buf,
                  "%s{\"UID\":%d,\"Name\":\"Kretsløp %d\",\"ArrangorName\":\"%s\","
                  "\"Dato\":\"2026-12-%02d\",\"Gren\":\"Orientering\",\"Publisert\":true}",
                  i ? "," : "", 4700 + i, i, r.pick(kClub), 1 + i % 28);
    s += buf;
  }
  s += "]}";
  return s;
}

// The text is built once on first use and kept, so later calls return the same string and no
// benchmark times its generation.
const std::string& startListText() {
  static const std::string text = startList(20000);
  return text;
}
const std::string& eventListText() {
  static const std::string text = eventList(99);
  return text;
}

// The members the walk reads in each element. chipid2 may be null, which gives empty text.
const char* const kParticipantMembers[] = {"startnummer", "fornavn", "etternavn", "chipid",
                                           "chipid2"};
const char* const kEventMembers[] = {"UID", "Name", "ArrangorName"};

// --- our reader ---

template <std::size_t N>
std::size_t walkOurs(const formats::JsonValue& root, const char* const (&members)[N]) {
  // The list is taken from the root's ClientUID member. The run aborts unless that yields a list,
  // so a wrong shape cannot be timed as a fast empty walk.
  const formats::JsonValue* list = root.member("ClientUID");
  if (list == nullptr || list->kind() != formats::JsonKind::List) std::abort();
  std::size_t bytes = 0;
  const auto n = static_cast<std::ptrdiff_t>(list->count());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const formats::JsonValue* element = list->at(i);
    for (const char* name : members) {
      const formats::JsonValue* v = element->member(name);
      if (v == nullptr) std::abort();
      // The sum of the text lengths is returned and passed to DoNotOptimize, which keeps the
      // conversions from being dropped.
      bytes += v->asText(',').size();
    }
  }
  return bytes;
}

// --- the same walk over the other readers: UTF-8 strings to station text, numbers in the same
// general decimal form, null as empty text.

template <std::size_t N>
std::size_t walkRapid(const RapidValue& root, const char* const (&members)[N]) {
  // The root is used as the list unless it is an object, in which case its ClientUID member is
  // used.
  const RapidValue* list = &root;
  if (root.IsObject()) {
    const auto it = root.FindMember("ClientUID");
    if (it == root.MemberEnd()) std::abort();
    list = &it->value;
  }
  if (!list->IsArray()) std::abort();
  std::size_t bytes = 0;
  for (const RapidValue& element : list->GetArray()) {
    for (const char* name : members) {
      const auto it = element.FindMember(name);
      if (it == element.MemberEnd()) std::abort();
      const RapidValue& v = it->value;
      std::string text;
      // Only strings and numbers produce text. Null, and any other kind, adds zero bytes. Numbers
      // go through a double and the same formatter with the same ',' argument.
      if (v.IsString()) {
        text = formats::utf8ToCp1252({v.GetString(), v.GetStringLength()});
      } else if (v.IsNumber()) {
        text = formats::jsonNumberText(v.GetDouble(), ',');
      }
      bytes += text.size();
    }
  }
  return bytes;
}

template <std::size_t N>
std::size_t walkNlohmann(const nlohmann::json& root, const char* const (&members)[N]) {
  const nlohmann::json* list = &root;
  // nlohmann's at throws when ClientUID is missing, instead of returning an end iterator.
  if (root.is_object()) list = &root.at("ClientUID");
  if (!list->is_array()) std::abort();
  std::size_t bytes = 0;
  for (const nlohmann::json& element : *list) {
    for (const char* name : members) {
      const auto it = element.find(name);
      if (it == element.end()) std::abort();
      std::string text;
      if (it->is_string()) {
        // get_ref hands over the stored string without copying it into a new one.
        text = formats::utf8ToCp1252(it->get_ref<const std::string&>());
      } else if (it->is_number()) {
        text = formats::jsonNumberText(it->get<double>(), ',');
      }
      bytes += text.size();
    }
  }
  return bytes;
}

template <std::size_t N>
void readSimd(benchmark::State& state, const std::string& text, const char* const (&members)[N]) {
  // The padded copy is made once, outside the timed loop.
  const SimdjsonText padded(text);
  for (auto _ : state) benchmark::DoNotOptimize(walkSimdjson(padded, members, N));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

template <std::size_t N>
void readOurs(benchmark::State& state, const std::string& text, const char* const (&members)[N]) {
  std::size_t peak = 0;
  std::size_t tree = 0;
  for (auto _ : state) {
    const std::size_t before = gLive;
    // Resetting the peak to the current total makes peak measure only what this read and walk add.
    gPeak = before;
    auto doc = formats::readJson(text);
    if (!doc) std::abort();
    benchmark::DoNotOptimize(walkOurs(doc->root(), members));
    // Read while doc is still alive. The peak covers the tree and the walk's short-lived text
    // strings. Only the last iteration's value is reported.
    peak = gPeak - before;
    // The tree's own account of its heap, reported next to the measured peak.
    tree = doc->heapBytes();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["input_bytes"] = static_cast<double>(text.size());
  state.counters["tree_bytes"] = static_cast<double>(tree);
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  // Peak heap per input byte. For example, a 15 MB peak on a 5 MB input gives 3.
  state.counters["peak_per_input"] = static_cast<double>(peak) / static_cast<double>(text.size());
}

template <std::size_t N>
void readRapid(benchmark::State& state, const std::string& text, const char* const (&members)[N]) {
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = gLive;
    gPeak = before;
    // The document is declared inside the loop, so its pools are freed at the end of each
    // iteration and each parse starts empty.
    RapidDocument doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) std::abort();
    benchmark::DoNotOptimize(walkRapid(doc, members));
    peak = gPeak - before;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["peak_per_input"] = static_cast<double>(peak) / static_cast<double>(text.size());
}

template <std::size_t N>
void readNlohmann(benchmark::State& state, const std::string& text,
                  const char* const (&members)[N]) {
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = gLive;
    gPeak = before;
    // Parses from the string's iterators and rebuilds the whole tree on every iteration.
    const auto doc = nlohmann::json::parse(text.begin(), text.end());
    benchmark::DoNotOptimize(walkNlohmann(doc, members));
    peak = gPeak - before;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["peak_per_input"] = static_cast<double>(peak) / static_cast<double>(text.size());
}

void BM_StartList_Ours(benchmark::State& s) { readOurs(s, startListText(), kParticipantMembers); }
void BM_StartList_RapidJson(benchmark::State& s) { readRapid(s, startListText(), kParticipantMembers); }
void BM_StartList_Nlohmann(benchmark::State& s) { readNlohmann(s, startListText(), kParticipantMembers); }
void BM_StartList_Simdjson(benchmark::State& s) { readSimd(s, startListText(), kParticipantMembers); }
void BM_EventList_Ours(benchmark::State& s) { readOurs(s, eventListText(), kEventMembers); }
void BM_EventList_RapidJson(benchmark::State& s) { readRapid(s, eventListText(), kEventMembers); }
void BM_EventList_Nlohmann(benchmark::State& s) { readNlohmann(s, eventListText(), kEventMembers); }
void BM_EventList_Simdjson(benchmark::State& s) { readSimd(s, eventListText(), kEventMembers); }

// "[1,2,...]" filling the lists' bound exactly: 16 Mi values in 32 MiB.
const std::string& worstListText() {
  // Built once by an immediately invoked lambda. s.reserve keeps reallocation from happening while
  // the text grows.
  static const std::string text = [] {
    constexpr std::size_t kBound = 32u * 1024u * 1024u;
    std::string s;
    s.reserve(kBound);
    s.push_back('[');
    // The loop stops when another comma, digit and the closing bracket no longer fit. With the
    // 33554432-byte bound it writes 16777215 digits, and with the bracket the text is 33554431
    // bytes.
    for (unsigned i = 0; s.size() + 3 <= kBound; ++i) {
      if (i) s.push_back(',');
      s.push_back(static_cast<char>('0' + i % 10));
    }
    s.push_back(']');
    return s;
  }();
  return text;
}

// Reading alone (no member walk: the elements are no objects); what counts is the peak.
void BM_WorstList32MiB_Ours(benchmark::State& state) {
  const std::string& text = worstListText();
  std::size_t peak = 0;
  std::size_t tree = 0;
  for (auto _ : state) {
    const std::size_t before = gLive;
    gPeak = before;
    auto doc = formats::readJson(text);
    // The root must be a list, since the count below is the only use of the tree.
    if (!doc || doc->root().kind() != formats::JsonKind::List) std::abort();
    benchmark::DoNotOptimize(doc->root().count());
    peak = gPeak - before;
    tree = doc->heapBytes();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["input_bytes"] = static_cast<double>(text.size());
  state.counters["tree_bytes"] = static_cast<double>(tree);
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["peak_per_input"] = static_cast<double>(peak) / static_cast<double>(text.size());
}
void BM_WorstList32MiB_RapidJson(benchmark::State& state) {
  const std::string& text = worstListText();
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = gLive;
    gPeak = before;
    RapidDocument doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) std::abort();
    // Size of the root array, kept so the parse cannot be discarded.
    benchmark::DoNotOptimize(doc.Size());
    peak = gPeak - before;
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["peak_per_input"] = static_cast<double>(peak) / static_cast<double>(text.size());
}
void BM_WorstList32MiB_Nlohmann(benchmark::State& state) {
  const std::string& text = worstListText();
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = gLive;
    gPeak = before;
    const auto doc = nlohmann::json::parse(text.begin(), text.end());
    benchmark::DoNotOptimize(doc.size());
    peak = gPeak - before;
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["peak_per_input"] = static_cast<double>(peak) / static_cast<double>(text.size());
}
void BM_WorstList32MiB_Simdjson(benchmark::State& state) {
  // The simdjson case reports no heap counters, so its summary line shows no peak.
  const SimdjsonText text(worstListText());
  for (auto _ : state) benchmark::DoNotOptimize(countSimdjsonList(text));
}

// The large documents report in milliseconds and the 99-event list in microseconds. The summary
// converts every run to seconds.
BENCHMARK(BM_StartList_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartList_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartList_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartList_Simdjson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventList_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventList_RapidJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventList_Nlohmann)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventList_Simdjson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstList32MiB_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstList32MiB_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstList32MiB_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstList32MiB_Simdjson)->Unit(benchmark::kMillisecond);

// Lookup in one object of n members whose names arrive in sorted order, the worst order for an
// unbalanced tree: with the balanced name index the time per lookup grows with log n.
void BM_MemberLookup(benchmark::State& state) {
  // Builds one object of n members named m00000000, m00000001 and so on, each holding its index.
  const auto n = static_cast<int>(state.range(0));
  std::string text = "{";
  char name[32];
  for (int i = 0; i < n; ++i) {
    // Zero-padding to eight digits makes string order equal numeric order, so the names arrive
    // sorted.
    std::snprintf(name, sizeof name, "\"m%08d\":%d,", i, i);
    text += name;
  }
  text += "}";
  const auto doc = formats::readJson(text);
  if (!doc) std::abort();
  int i = 0;
  // Cycles through every name in turn, so each member is looked up equally often. Formatting the
  // name is timed along with the lookup.
  for (auto _ : state) {
    std::snprintf(name, sizeof name, "m%08d", i);
    benchmark::DoNotOptimize(doc->root().member(name));
    if (++i == n) i = 0;
  }
}
BENCHMARK(BM_MemberLookup)->RangeMultiplier(100)->Range(10, 100000);

// The console report, and behind it a summary per document: each reader's median CPU time over the
// repetitions (or the one run), its peak heap where it was measured, and our reader's ratio to it.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Prints the usual console output first, then records each run for the summary.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregates such as the mean or median of repetitions are skipped, as are failed runs. With
      // repetitions, each repetition adds one time.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const auto split = name.rfind('_');
      // For BM_WorstList32MiB_RapidJson, split points at the last underscore, giving document
      // WorstList32MiB and reader RapidJson. BM_MemberLookup's only underscore is at index 2, so
      // it is left out.
      if (name.rfind("BM_", 0) != 0 || split == std::string::npos || split < 3) continue;
      Entry& e = entries_[name.substr(3, split - 3)][name.substr(split + 1)];
      // The adjusted time is per iteration, in the run's unit. Dividing by the unit's multiplier
      // gives seconds: 12.5 ms divided by 1e3 is 0.0125 s.
      e.cpuSeconds.push_back(run.GetAdjustedCPUTime() /
                             benchmark::GetTimeUnitMultiplier(run.time_unit));
      const auto peak = run.counters.find("peak_heap_bytes");
      // Only runs that set the counter replace the -1 default. With repetitions, the last one's
      // value stays.
      if (peak != run.counters.end()) e.peakBytes = peak->second.value;
      const auto perInput = run.counters.find("peak_per_input");
      if (perInput != run.counters.end()) e.peakPerInput = perInput->second.value;
    }
  }

  // Documents and readers come out in the maps' alphabetical order.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nSummary (median CPU time; ratio = the other reader's time / ours, above 1 "
                "when ours is faster)\n");
    for (auto& [document, readers] : entries_) {
      const auto ours = readers.find("Ours");
      // A document without a run of our reader, for example one left out by a filter, has nothing
      // to compare and is skipped.
      if (ours == readers.end()) continue;
      const double oursTime = median(ours->second.cpuSeconds);
      for (auto& [reader, e] : readers) {
        const double t = median(e.cpuSeconds);
        std::printf("  %-16s %-10s %10.3f ms", document.c_str(), reader.c_str(), t * 1e3);
        // For example, 30 ms for another reader against 10 ms for ours prints ratio 3.00.
        if (reader != "Ours") std::printf("   ratio %5.2f", t / oursTime);
        else std::printf("              ");
        // A negative value means no peak was measured, as for simdjson, and the peak column is
        // left out.
        if (e.peakBytes >= 0) {
          std::printf("   peak heap %9.3f MB = %5.2f x input", e.peakBytes / 1e6, e.peakPerInput);
        }
        std::printf("\n");
      }
    }
  }

 private:
  // The times of one reader on one document. An Entry is created only when a time is pushed into
  // it, so cpuSeconds is never empty when median reads it.
  struct Entry {
    std::vector<double> cpuSeconds;
    double peakBytes = -1;
    double peakPerInput = 0;
  };
  // Takes the vector by value, so sorting leaves the stored times in order. An even count averages
  // the two middle values: 1, 2, 3, 4 gives 2.5.
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  // Keyed by document, then reader.
  std::map<std::string, std::map<std::string, Entry>> entries_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Leftover arguments that the library did not recognise end the program with status 1 before
  // anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
