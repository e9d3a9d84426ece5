// libFuzzer target for the XML event scanner: every event bound, every attribute read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/XmlScanner.h"

using formats::TAttrList;
using formats::TXmlScanner;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads every attribute by index and by name and checks the list's promises: sorted by name,
// empty strings out of range, and the by-name value is that of the last equal name in order.
void readAttributes(const TAttrList& a, std::string& log) {
  const int n = a.Count();
  check(a.Name(-1).empty() && a.Value(-1).empty() && a.Name(n).empty() && a.Value(n).empty());
  for (int i = 0; i < n; ++i) {
    const std::string& name = a.Name(i);
    if (i > 0) check(a.Name(i - 1) <= name);
    int last = i;
    while (last + 1 < n && a.Name(last + 1) == name) ++last;
    check(a.Value(name) == a.Value(last));
    const int first = a.IndexOf(name);
    check(first >= 0 && first <= i && a.Name(first) == name);
    log += name;
    log += '=';
    log += a.Value(i);
    log += ',';
  }
}

void checkTagName(std::string_view name) {
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    check(!isBlank(c) && c != '/' && c != '>');
  }
}

struct Session {
  std::string log;
  int events = 0;
  int stopAfter = -1;
  bool normalized = true;

  void note(TXmlScanner& s, char kind, std::string_view text) {
    log += kind;
    log.append(text);
    log += '\n';
    if (++events == stopAfter) s.SetStopRequested(true);
  }

  void bind(TXmlScanner& s) {
    s.OnXmlProlog = [this](TXmlScanner& x, std::string_view v, std::string_view e, bool sa) {
      note(x, 'X', std::string(v) + "|" + std::string(e) + (sa ? "|y" : "|n"));
    };
    s.OnComment = [this](TXmlScanner& x, std::string_view t) {
      check(t.substr(0, 4) == "<!--");
      note(x, 'C', t);
    };
    s.OnPI = [this](TXmlScanner& x, std::string_view t, std::string_view c, const TAttrList& a) {
      readAttributes(a, log);
      note(x, 'P', std::string(t) + "|" + std::string(c));
    };
    s.OnDtdRead = [this](TXmlScanner& x, std::string_view n) { note(x, 'D', n); };
    s.OnStartTag = [this](TXmlScanner& x, std::string_view n, const TAttrList& a) {
      checkTagName(n);
      readAttributes(a, log);
      note(x, 'S', n);
    };
    s.OnEmptyTag = [this](TXmlScanner& x, std::string_view n, const TAttrList& a) {
      checkTagName(n);
      readAttributes(a, log);
      note(x, 'E', n);
    };
    s.OnEndTag = [this](TXmlScanner& x, std::string_view n) {
      checkTagName(n);
      note(x, '/', n);
    };
    s.OnContent = [this](TXmlScanner& x, std::string_view t) {
      if (normalized) {
        // Normalised text: no empty event, no blank at either end, no other whitespace, no pairs.
        check(!t.empty() && t.front() != ' ' && t.back() != ' ');
        for (std::size_t i = 0; i < t.size(); ++i) {
          check(t[i] != '\t' && t[i] != '\n' && t[i] != '\r');
          if (i > 0) check(!(t[i] == ' ' && t[i - 1] == ' '));
        }
      }
      note(x, 'T', t);
    };
    s.OnCData = [this](TXmlScanner& x, std::string_view t) { note(x, 'A', t); };
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // One scanner for all inputs, as in the station: reused attribute nodes and buffers included.
  static TXmlScanner scanner;

  Session first;
  first.bind(scanner);
  check(scanner.LoadText(text));
  scanner.Run();
  check(!scanner.StopRequested());

  // Running again reports the same parts.
  Session second;
  second.bind(scanner);
  scanner.Run();
  check(second.log == first.log);

  // A stop after the n-th event ends the run right there.
  Session stopped;
  stopped.bind(scanner);
  stopped.stopAfter = size > 0 ? data[0] % 8 + 1 : 1;
  scanner.Run();
  check(stopped.events == (first.events < stopped.stopAfter ? first.events : stopped.stopAfter));
  check(first.log.compare(0, stopped.log.size(), stopped.log) == 0);

  // Without normalising every character data part fires, whitespace included.
  Session raw;
  raw.normalized = false;
  raw.bind(scanner);
  scanner.SetNormalize(false);
  scanner.Run();
  check(raw.events >= first.events);
  return 0;
}
