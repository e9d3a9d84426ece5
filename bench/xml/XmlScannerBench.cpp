// The XML event scanner against expat and pugixml on an owner reply and on a large document.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "formats/XmlScanner.h"

using formats::TAttrList;
using formats::TXmlScanner;

namespace {

using Collected = std::vector<std::pair<std::string, std::string>>;

// Shared by the owner reply and the large document: one empty tag with seven attributes, several
// of whose values hold multi-byte UTF-8 sequences, so every parser meets non-ASCII text.
const std::string kOwnerTag =
    "<deltaker startnummer=\"1234\" fornavn=\"Bj\xC3\xB8rn \xC3\x85ge\" etternavn=\"S\xC3\xA6ther-L\xC3\xB8v\xC3\xA5s\" "
    "klubbnavn=\"Fr\xC3\xB8ya og Hitra Orienteringsklubb\" erstafettdeltaker=\"1\" sortering=\"3\" "
    "etappenavn=\"Tredje etappe, lang l\xC3\xB8ype gjennom skogen\"/>";

// The owner lookup's reply as the service sends it: about 300 bytes.
const std::string& ownerReply() {
  // Built once, on the first call, and reused by every benchmark; the CRLF line ends and the XML
  // declaration are part of the measured bytes.
  static const std::string reply =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<root>\r\n  " + kOwnerTag + "\r\n</root>\r\n";
  return reply;
}

// A few megabytes of owner records with text between them.
const std::string& largeDocument() {
  // Each of the 12000 rounds adds one post element (one attribute, text with an entity reference)
  // and one owner tag (seven attributes): 12000 × 8 = 96000 collected pairs, since root has none.
  static const std::string doc = [] {
    std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
    for (int i = 0; i < 12000; ++i) {
      d += "  <post nr=\"" + std::to_string(i) + "\">Deltaker p\xC3\xA5 etappe " + std::to_string(i % 7) +
           " &amp; mer</post>\n  " + kOwnerTag + "\n";
    }
    return d + "</root>\n";
  }();
  return doc;
}

// One tag with 100 000 distinct attributes written in descending name order: the list must not
// cost n squared when it is built.
const std::string& manyAttributes() {
  static const std::string doc = [] {
    std::string d = "<root";
    // Counting down gives the names a99999 to a0, all distinct, so the tag yields 100000 pairs.
    for (int i = 99999; i >= 0; --i) d += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return d + "/>";
  }();
  return doc;
}

// --- the station's scanner -------------------------------------------------------------------

void bindScanner(TXmlScanner& s, Collected& out) {
  // Start and empty tags share one handler, which copies every attribute name and value into out
  // in list order, matching what the expat and pugixml runs collect.
  auto collect = [&out](TXmlScanner&, std::string_view, const TAttrList& a) {
    for (int i = 0; i < a.Count(); ++i) out.emplace_back(a.Name(i), a.Value(i));
  };
  s.OnStartTag = collect;
  s.OnEmptyTag = collect;
  // End tags carry no attributes, so nothing is collected, as with expatEnd.
  s.OnEndTag = [](TXmlScanner&, std::string_view) {};
}

// As the station runs it: one scanner for the window's lifetime, a new text per reply.
void runScannerReused(benchmark::State& state, const std::string& doc) {
  // The scanner and its bindings outlive the loop; each round only loads the text again, so
  // binding cost is outside the measurement.
  TXmlScanner s;
  Collected out;
  bindScanner(s, out);
  for (auto _ : state) {
    // clear keeps the vector's capacity, so from the second round on the pairs do not regrow the
    // vector.
    out.clear();
    s.LoadText(doc);
    s.Run();
    benchmark::DoNotOptimize(out.data());
  }
  // Set after the loop from the last round: 7 for the owner reply, 96000 for the large document,
  // 100000 for many attributes; equal counts across parsers show they saw the same attributes.
  state.counters["attrs"] = static_cast<double>(out.size());
  state.counters["doc_bytes"] = static_cast<double>(doc.size());
  // Gives a bytes-per-second figure, e.g. 1000 rounds over a 300-byte reply count 300000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

// Scanner created, bound and loaded per document, like the expat parser below.
void runScannerFresh(benchmark::State& state, const std::string& doc) {
  Collected out;
  for (auto _ : state) {
    out.clear();
    // Constructed, bound and loaded inside the loop, so the per-document setup is timed too.
    TXmlScanner s;
    bindScanner(s, out);
    s.LoadText(doc);
    s.Run();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["attrs"] = static_cast<double>(out.size());
  state.counters["doc_bytes"] = static_cast<double>(doc.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

// --- expat -----------------------------------------------------------------------------------

void XMLCALL expatStart(void* user, const XML_Char*, const XML_Char** atts) {
  // user is the vector handed to XML_SetUserData; atts holds name, value pairs ended by a null
  // pointer, so i steps by two.
  auto& out = *static_cast<Collected*>(user);
  for (int i = 0; atts[i]; i += 2) out.emplace_back(atts[i], atts[i + 1]);
}

void XMLCALL expatEnd(void*, const XML_Char*) {}

void runExpat(benchmark::State& state, const std::string& doc) {
  Collected out;
  for (auto _ : state) {
    out.clear();
    // The parser is created and freed each round, so its setup is part of the time.
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, &out);
    XML_SetElementHandler(p, expatStart, expatEnd);
    // The whole document goes in one call marked final.
    if (XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) != XML_STATUS_OK) {
      state.SkipWithError("expat rejected the document");
    }
    XML_ParserFree(p);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["attrs"] = static_cast<double>(out.size());
  state.counters["doc_bytes"] = static_cast<double>(doc.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

// --- pugixml ---------------------------------------------------------------------------------

void collectPugi(const pugi::xml_node& node, Collected& out) {
  // Walks depth first in document order; text and other non-element nodes are skipped, but their
  // element children would not be reached either.
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
      out.emplace_back(a.name(), a.value());
    }
    collectPugi(child, out);
  }
}

void runPugixml(benchmark::State& state, const std::string& doc) {
  Collected out;
  for (auto _ : state) {
    out.clear();
    // A new document each round; its tree is released when d leaves scope at the end of the round.
    pugi::xml_document d;
    if (!d.load_buffer(doc.data(), doc.size())) state.SkipWithError("pugixml rejected the document");
    collectPugi(d, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["attrs"] = static_cast<double>(out.size());
  state.counters["doc_bytes"] = static_cast<double>(doc.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

// Each wrapper pairs one parser with one document so each shows as its own benchmark.
void BM_OwnerReply_Scanner(benchmark::State& s) { runScannerReused(s, ownerReply()); }
void BM_OwnerReply_ScannerPerDocument(benchmark::State& s) { runScannerFresh(s, ownerReply()); }
void BM_OwnerReply_Expat(benchmark::State& s) { runExpat(s, ownerReply()); }
void BM_OwnerReply_Pugixml(benchmark::State& s) { runPugixml(s, ownerReply()); }
void BM_Large_Scanner(benchmark::State& s) { runScannerReused(s, largeDocument()); }
void BM_Large_ScannerPerDocument(benchmark::State& s) { runScannerFresh(s, largeDocument()); }
void BM_Large_Expat(benchmark::State& s) { runExpat(s, largeDocument()); }
void BM_Large_Pugixml(benchmark::State& s) { runPugixml(s, largeDocument()); }
void BM_ManyAttributes_Scanner(benchmark::State& s) { runScannerReused(s, manyAttributes()); }
void BM_ManyAttributes_Expat(benchmark::State& s) { runExpat(s, manyAttributes()); }
void BM_ManyAttributes_Pugixml(benchmark::State& s) { runPugixml(s, manyAttributes()); }

}  // namespace

BENCHMARK(BM_OwnerReply_Scanner);
BENCHMARK(BM_OwnerReply_ScannerPerDocument);
BENCHMARK(BM_OwnerReply_Expat);
BENCHMARK(BM_OwnerReply_Pugixml);
// The multi-megabyte and many-attribute runs report in milliseconds; the owner reply keeps the
// default unit.
BENCHMARK(BM_Large_Scanner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_ScannerPerDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_Expat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_Pugixml)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ManyAttributes_Scanner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyAttributes_Expat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyAttributes_Pugixml)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
