// Tests of the XML event scanner: event streams recorded as strings and compared whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/Cp1252.h"
#include "formats/XmlScanner.h"

using formats::TAttrList;
using formats::TXmlScanner;

namespace {

// Lists attributes in the list's own index order. The scanner keeps that order sorted by name, so
// expected strings show names alphabetically, not in document order.
std::string attrsText(const TAttrList& a) {
  std::string s = "[";
  for (int i = 0; i < a.Count(); ++i) {
    if (i > 0) s += ",";
    s += a.Name(i) + "=" + a.Value(i);
  }
  return s + "]";
}

// Binds every event and writes one line per event.
struct Recorder {
  // One line per event, appended in the order the scanner fires them.
  std::string log;
  // Every handler captures this, so the Recorder must outlive any Run that can fire them. A test
  // that assigns a handler afterwards replaces the recording one.
  explicit Recorder(TXmlScanner& s) {
    // The arguments are the declared version, the declared encoding, and whether standalone was
    // "yes".
    s.OnXmlProlog = [this](TXmlScanner&, std::string_view v, std::string_view e, bool sa) {
      log += "prolog(" + std::string(v) + "," + std::string(e) + "," + (sa ? "yes" : "no") + ")\n";
    };
    s.OnComment = [this](TXmlScanner&, std::string_view t) { log += "comment(" + std::string(t) + ")\n"; };
    // The target, the raw content after it, and the content read as attributes.
    s.OnPI = [this](TXmlScanner&, std::string_view t, std::string_view c, const TAttrList& a) {
      log += "pi(" + std::string(t) + "|" + std::string(c) + ")" + attrsText(a) + "\n";
    };
    s.OnDtdRead = [this](TXmlScanner&, std::string_view n) { log += "dtd(" + std::string(n) + ")\n"; };
    s.OnStartTag = [this](TXmlScanner&, std::string_view n, const TAttrList& a) {
      log += "start(" + std::string(n) + ")" + attrsText(a) + "\n";
    };
    s.OnEmptyTag = [this](TXmlScanner&, std::string_view n, const TAttrList& a) {
      log += "empty(" + std::string(n) + ")" + attrsText(a) + "\n";
    };
    s.OnEndTag = [this](TXmlScanner&, std::string_view n) { log += "end(" + std::string(n) + ")\n"; };
    s.OnContent = [this](TXmlScanner&, std::string_view t) { log += "text(" + std::string(t) + ")\n"; };
    s.OnCData = [this](TXmlScanner&, std::string_view t) { log += "cdata(" + std::string(t) + ")\n"; };
  }
};

std::string scan(std::string_view doc, bool normalize = true) {
  TXmlScanner s;
  EXPECT_TRUE(s.LoadText(doc));
  // SetNormalize must come after LoadText, because loading resets normalisation to on (see
  // LoadingResetsAndStopsAtNul).
  s.SetNormalize(normalize);
  Recorder r(s);
  s.Run();
  return r.log;
}

struct Row {
  const char* what;
  std::string input;
  std::string expected;
};

// The normalize flag applies to every row of one table.
void runTable(const std::vector<Row>& rows, bool normalize = true) {
  for (const Row& row : rows) {
    EXPECT_EQ(scan(row.input, normalize), row.expected) << row.what;
  }
}

// The owner lookup's reply: a root holding one owner record, Norwegian letters in UTF-8.
const std::string kOwnerReply =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<root>\r\n"
    "  <deltaker startnummer=\"1234\" fornavn=\"Bj\xC3\xB8rn \xC3\x85ge\" etternavn=\"S\xC3\xA6ther\" "
    "klubbnavn=\"Fr\xC3\xB8ya &amp; Hitra OK\" erstafettdeltaker=\"1\" sortering=\"3\" "
    "etappenavn=\"Etappe 3\"/>\r\n"
    "</root>\r\n";

// The owner record's attributes sorted by name, with UTF-8 letters turned into single Windows-1252
// bytes and "&amp;" into "&".
const std::string kOwnerAttrs =
    "[erstafettdeltaker=1,etappenavn=Etappe 3,etternavn=S\xE6ther,fornavn=Bj\xF8rn \xC5ge,"
    "klubbnavn=Fr\xF8ya & Hitra OK,sortering=3,startnummer=1234]";

}  // namespace

TEST(XmlScannerParts, DocumentsGiveTheirEventStreams) {
  // Some rows show rules that are easy to miss. Attributes come out sorted ("z" then "a" becomes
  // a=1,z=2). Text runs are trimmed and inner blanks collapse to one. "<?xml" needs a blank after
  // it to be a prolog. Comments are reported whole with their delimiters. Entity replacement is
  // one pass. A stray "&" is dropped, and only the bytes up to the next non-name byte go with it.
  runTable({
      {"empty text", "", ""},
      {"root and p with line breaks",
       "<root>\r\n  <p z=\"2\" a=\"1\"/>\n</root>\n",
       "start(root)[]\nempty(p)[a=1,z=2]\nend(root)\n"},
      {"lone empty root", "<root/>", "empty(root)[]\n"},
      {"owner reply",
       kOwnerReply,
       "prolog(1.0,UTF-8,no)\nstart(root)[]\nempty(deltaker)" + kOwnerAttrs + "\nend(root)\n"},
      {"every part kind",
       "<?xml version=\"1.0\" standalone=\"yes\"?><!-- c --><?style href=\"a.css\"?><!DOCTYPE root>"
       "<root>Hei<![CDATA[<x>&amp;]]></root>",
       "prolog(1.0,,yes)\ncomment(<!-- c -->)\npi(style|href=\"a.css\")[href=a.css]\ndtd(root)\n"
       "start(root)[]\ntext(Hei)\ncdata(<x>&amp;)\nend(root)\n"},
      {"byte-order mark skipped", "\xEF\xBB\xBF<r/>", "empty(r)[]\n"},
      {"text without any tag", "  just \t text  ", "text(just text)\n"},
      {"<?xml without a blank is a processing instruction", "<?xml?><r/>", "pi(xml|)[]\nempty(r)[]\n"},
      {"empty CDATA still fires", "<![CDATA[]]>", "cdata()\n"},
      {"comment text is whole and raw", "<!--a-b \xC3\xB8-->", "comment(<!--a-b \xC3\xB8-->)\n"},
      {"raw UTF-8 tag and attribute names",
       "<s\xC3\xB8k \xC3\xA6=\"\xC3\xB8\">x</s\xC3\xB8k>",
       "start(s\xC3\xB8k)[\xC3\xA6=\xF8]\ntext(x)\nend(s\xC3\xB8k)\n"},
      {"end tag ignores what follows its name", "</root a=\"1\" >", "end(root)\n"},
      {"one pass: &amp;lt; stays &lt;", "<p v=\"&amp;lt;\"/>&amp;lt;", "empty(p)[v=&lt;]\ntext(&lt;)\n"},
      // A stray "&" in text must not swallow the tags up to some later ";".
      {"stray & in text keeps the following markup",
       "<r>AT&T <p a=\"x&amp;y\"/></r>",
       "start(r)[]\ntext(ATT)\nempty(p)[a=x&y]\nend(r)\n"},
  });
}

TEST(XmlScannerParts, DoctypeIsOnePartAndDeclaresNothing) {
  // The internal subset is skipped as one part: brackets and ">" inside quotes or comments do not
  // end it. Declared entities never expand, so a reference gives its bare name, as in "&a;"
  // becoming "a".
  runTable({
      {"internal subset with brackets, quotes and comments",
       "<!DOCTYPE root [\n <!ENTITY a \"<p x='1'/>\">\n <!-- ] > -->\n <!ATTLIST p y CDATA \"]>\">\n]>\n"
       "<root>&a;</root>",
       "dtd(root)\nstart(root)[]\ntext(a)\nend(root)\n"},
      {"nested entities never expand",
       "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">"
       "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;\">]><lolz v=\"&lol3;\">&lol3;</lolz>",
       "dtd(lolz)\nstart(lolz)[v=lol3]\ntext(lol3)\nend(lolz)\n"},
      {"quoted system identifier may hold >",
       "<!DOCTYPE root SYSTEM \"a>b.dtd\"><root/>", "dtd(root)\nempty(root)[]\n"},
      {"unterminated subset runs to the end", "<!DOCTYPE r [ <!ENTITY x \"1\"> <r/>", "dtd(r)\n"},
  });
}

TEST(XmlScannerParts, UnterminatedPartsRunToTheEnd) {
  // An unterminated part takes everything up to the end as its content. A lone "<" or "</" still
  // fires a tag event with an empty name.
  runTable({
      {"comment", "<r/><!-- abc", "empty(r)[]\ncomment(<!-- abc)\n"},
      {"CDATA", "<![CDATA[ab]]", "cdata(ab]])\n"},
      {"processing instruction", "<?pi a='1", "pi(pi|a='1)[a=1]\n"},
      {"prolog", "<?xml version=\"1.0\"", "prolog(1.0,,no)\n"},
      {"value without closing quote", "<root a='1 />", "start(root)[a=1 />]\n"},
      {"start tag without >", "<root", "start(root)[]\n"},
      {"empty tag without >", "<p a=\"1\"/", "empty(p)[a=1]\n"},
      {"end tag without >", "<r></r", "start(r)[]\nend(r)\n"},
      {"attribute cut after =", "<p a=", "start(p)[]\n"},
      {"lone <", "<", "start()[]\n"},
      {"lone </", "</", "end()\n"},
  });
}

TEST(XmlScannerAttributes, AreReadByTheListRules) {
  // An unquoted value is not read. Bytes after "=" are skipped up to the next quote, so "a=1
  // b=\"2\"" gives a=2 and loses b. A name with no "=" takes the next quoted value in the same
  // way.
  runTable({
      {"bytes between = and the quote are skipped", "<p a=1 b=\"2\"/>", "empty(p)[a=2]\n"},
      {"name without = takes the next quoted value", "<p b c=\"1\"/>", "empty(p)[b=1]\n"},
      {"no = before > drops the attribute", "<p a>", "start(p)[]\n"},
      {"both quote kinds", "<p a='x\"y' b=\"x'y\"/>", "empty(p)[a=x\"y,b=x'y]\n"},
      {"> inside a value", "<p a=\"v>w\"/>", "empty(p)[a=v>w]\n"},
      {"tabs and line breaks around names", "<p\ta = \"1\"\r\n/>", "empty(p)[a=1]\n"},
      {"no blank between attributes", "<p a=\"1\"b=\"2\"/>", "empty(p)[a=1,b=2]\n"},
      // A byte that cannot start a name ends the list, and only "/" makes the tag empty.
      {"digit cannot start a name", "<p 1=\"x\"/>", "start(p)[]\n"},
      {"name starting with : _ or a Latin-1 letter", "<p _a=\"1\" :b=\"2\" \xC3\xA5=\"3\"/>",
       "empty(p)[:b=2,_a=1,\xC3\xA5=3]\n"},
      {"0xD7 cannot start a name", "<p \xD7=\"1\"/>", "start(p)[]\n"},
      // The byte after "<" belongs to the tag name whatever it is.
      {"blank right after <", "< p a=\"1\"/>", "empty( p)[a=1]\n"},
  });
}

TEST(XmlScannerAttributes, ValuesAreTurnedIntoWindows1252Text) {
  struct ValueRow {
    const char* raw;
    std::string expected;
  };
  // CR and LF in a value each become one blank without collapsing, while "&#10;" keeps a line
  // break. An unknown named reference keeps its name without "&" and ";". Character references are
  // decimal or lower-case "x" hexadecimal only.
  const std::vector<ValueRow> rows = {
      {"&#248;", "\xF8"},
      {"\xC3\xB8", "\xF8"},
      {"&#8364;", "\x80"},
      {"&#x20AC;", "\x80"},
      {"\xE2\x82\xAC", "\x80"},
      {"&#x4E2D;", "\xBF"},
      {"\xE4\xB8\xAD", "\xBF"},
      {"&#65;&#x41;&#x61;", "AAa"},
      {"&#x81;", "\x81"},
      {"&#0065;", "A"},
      // Unreadable numbers give "¿" in values.
      {"&#xZZ;", "\xBF"},
      {"&#12a;", "\xBF"},
      {"&#;", "\xBF"},
      {"&#x;", "\xBF"},
      {"&#X41;", "\xBF"},
      {"&#-1;", "\xBF"},
      {"&#99999999999999999999;", "\xBF"},
      {"a\r\nb", "a  b"},
      {"a\tb\nc", "a b c"},
      {"&#10;", "\n"},
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"&amp;lt;", "&lt;"},
      {"&nbsp;x", "nbspx"},
      {"&bl\xC3\xA5;", "bl\xE5"},
      {"a&b", "ab"},
      {"a&", "a"},
      {"&;", ";"},
      {"a&b;c&d", "abcd"},
      // Ill-formed UTF-8: one "¿" per sequence, never swallowing the byte that broke it.
      {"\xC3" "A", "\xBF" "A"},
      {"\xE2\x82" "A", "\xBF" "A"},
      {"\x80\x80", "\xBF\xBF"},
      {"\xC0\x80", "\xBF"},
      {"\xE0\x80\x80", "\xBF"},
      {"\xF0\x9F\x98\x80x", "\xBFx"},
      {"\xFFz", "\xBFz"},
      {"x\xC3", "x\xBF"},
  };
  // Each value is wrapped as the v attribute of an empty tag. got keeps "(no event)" if no empty
  // tag fires.
  for (const ValueRow& row : rows) {
    TXmlScanner s;
    std::string got = "(no event)";
    s.OnEmptyTag = [&](TXmlScanner&, std::string_view, const TAttrList& a) { got = a.Value("v"); };
    s.LoadText(std::string("<p v=\"") + row.raw + "\"/>");
    s.Run();
    EXPECT_EQ(got, row.expected) << "value " << row.raw;
  }
}

TEST(XmlScannerAttributes, ListIsSortedAndIndexedSafely) {
  TXmlScanner s;
  int events = 0;
  // A failing ASSERT inside the handler returns only from the lambda. The events counter shows
  // that the checks ran at all.
  s.OnEmptyTag = [&](TXmlScanner&, std::string_view, const TAttrList& a) {
    ++events;
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a.Name(0), "a");
    EXPECT_EQ(a.Value(0), "1");
    EXPECT_EQ(a.Name(1), "z");
    EXPECT_EQ(a.Value(1), "2");
    // Indices outside 0..Count()-1 give empty text. Name lookup is case-sensitive, and the empty
    // name finds nothing.
    EXPECT_EQ(a.Name(2), "");
    EXPECT_EQ(a.Value(2), "");
    EXPECT_EQ(a.Name(-1), "");
    EXPECT_EQ(a.Value(-1), "");
    EXPECT_EQ(a.Value("z"), "2");
    EXPECT_EQ(a.Value("Z"), "");
    EXPECT_EQ(a.Value(""), "");
    EXPECT_EQ(a.IndexOf("z"), 1);
    EXPECT_EQ(a.IndexOf("b"), -1);
  };
  s.LoadText("<p z=\"2\" a=\"1\"/>");
  s.Run();
  EXPECT_EQ(events, 1);
}

TEST(XmlScannerAttributes, LaterDuplicateComesFirst) {
  TXmlScanner s;
  std::string walked, byName, listed;
  s.OnEmptyTag = [&](TXmlScanner&, std::string_view, const TAttrList& a) {
    listed = attrsText(a);
    // What the owner lookup does: walk the indices, keep the last value met for a name.
    for (int i = 0; i < a.Count(); ++i) {
      if (a.Name(i) == "n") walked = a.Value(i);
    }
    byName = a.Value("n");
  };
  s.LoadText("<p n=\"first\" m=\"x\" n=\"second\" o=\"y\" n=\"third\"/>");
  s.Run();
  // Sorting puts equal names next to each other, latest first, and Value("n") agrees with the
  // walk.
  EXPECT_EQ(listed, "[m=x,n=third,n=second,n=first,o=y]");
  EXPECT_EQ(walked, "first");
  EXPECT_EQ(byName, "first");
}

TEST(XmlScannerAttributes, ManyDuplicatesKeepReverseDocumentOrder) {
  // Enough attributes that sorting takes its general path rather than a short insertion sort.
  std::string tag = "<p";
  // The names cycle c, a, b: i=0 is "c", i=1 is "a", i=2 is "b". That gives 20 attributes of each
  // name.
  for (int i = 0; i < 60; ++i) tag += " " + std::string(1, "cab"[i % 3]) + "=\"" + std::to_string(i) + "\"";
  tag += "/>";
  std::string listed;
  std::string byName;
  TXmlScanner s;
  s.OnEmptyTag = [&](TXmlScanner&, std::string_view, const TAttrList& a) {
    listed = attrsText(a);
    byName = a.Value("a") + "," + a.Value("b") + "," + a.Value("c");
  };
  s.LoadText(tag);
  s.Run();
  std::string expected = "[";
  for (char name : std::string("abc")) {
    // The first index at which each name occurs in the c, a, b cycle. Its last occurrence is 57 +
    // first, for example 58 for "a".
    const int first = name == 'c' ? 0 : name == 'a' ? 1 : 2;
    for (int i = 57 + first; i >= first; i -= 3) expected += std::string(1, name) + "=" + std::to_string(i) + ",";
  }
  // Turns the trailing comma into the closing bracket.
  expected.back() = ']';
  EXPECT_EQ(listed, expected);
  // Each name answers with its first document occurrence: a=1, b=2, c=0.
  EXPECT_EQ(byName, "1,2,0");
}

TEST(XmlScannerAttributes, BinarySearchFindsEveryOwnerAttribute) {
  TAttrList list;
  const std::vector<std::string> names = {"startnummer", "fornavn", "etternavn", "klubbnavn",
                                          "erstafettdeltaker", "sortering", "etappenavn", "a", "zz"};
  // The same list twice: Clear keeps its nodes, and reuse must not leak old entries.
  for (int round = 0; round < 2; ++round) {
    list.Clear();
    for (const std::string& n : names) list.Add(n, n + std::to_string(round));
    ASSERT_EQ(list.Count(), static_cast<int>(names.size()));
    for (int i = 1; i < list.Count(); ++i) EXPECT_LT(list.Name(i - 1), list.Name(i));
    for (const std::string& n : names) EXPECT_EQ(list.Value(n), n + std::to_string(round)) << n;
    EXPECT_EQ(list.Value("fornavnx"), "");
    EXPECT_EQ(list.Value("b"), "");
  }
}

TEST(XmlScannerText, CharacterDataIsConvertedAndNormalised) {
  struct TextRow {
    const char* raw;
    const char* expected;  // nullptr: no content event
  };
  // In text an unreadable character reference gives a blank, whereas a value gives a replacement
  // byte. A run that normalises to nothing, such as a lone "&#32;", fires no content event.
  const std::vector<TextRow> rows = {
      {"  one \r\n   two  ", "one two"},
      {" \t\r\n ", nullptr},
      {"x&#abc;y", "x y"},
      {"x&#;y", "x y"},
      {"x&#248;y", "x\xF8y"},
      {"\xC3\xB8l", "\xF8l"},
      {"&#x4E2D;", "\xBF"},
      {"&amp;lt;", "&lt;"},
      {"a&#32;&#9;b", "a b"},
      {"&#32;", nullptr},
      {"&quot;hei&quot;", "\"hei\""},
      {"a&b", "ab"},
  };
  for (const TextRow& row : rows) {
    // An empty expectation means the run must produce only the start and end lines.
    const std::string expected = row.expected ? std::string("text(") + row.expected + ")\n" : "";
    EXPECT_EQ(scan(std::string("<r>") + row.raw + "</r>"), "start(r)[]\n" + expected + "end(r)\n")
        << row.raw;
  }
}

TEST(XmlScannerText, NormalizeOffKeepsEveryRun) {
  // With normalisation off, whitespace between tags is reported as its own run, blanks inside text
  // stay as written, and a text that is only a dropped "&" still fires an empty run.
  runTable({
      {"whitespace between tags", "<r>\n <p/> </r>", "start(r)[]\ntext(\n )\nempty(p)[]\ntext( )\nend(r)\n"},
      {"blanks kept inside text", "<r> a \t b </r>", "start(r)[]\ntext( a \t b )\nend(r)\n"},
      {"dropped & leaves an empty run", "&", "text()\n"},
  },
           false);
}

TEST(XmlScannerText, EncodingComesFromTheProlog) {
  runTable({
      {"ISO-8859-1 leaves bytes unchanged",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p v=\"\xF8 \xC3\xB8 &#248;\"/>\xE6<![CDATA[\xC3\xB8]]>",
       "prolog(1.0,ISO-8859-1,no)\nempty(p)[v=\xF8 \xC3\xB8 \xF8]\ntext(\xE6)\ncdata(\xC3\xB8)\n"},
      {"lower-case utf-8 counts as UTF-8",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?><p v=\"\xC3\xB8\"/>",
       "prolog(1.0,utf-8,no)\nempty(p)[v=\xF8]\n"},
      {"empty encoding means UTF-8",
       "<?xml version=\"1.0\" encoding=\"\"?><![CDATA[\xC3\xA6]]>", "prolog(1.0,,no)\ncdata(\xE6)\n"},
      {"CDATA is converted, nothing more", "<![CDATA[ \xC3\xB8 &amp;\r\n x ]]>", "cdata( \xF8 &amp;\r\n x )\n"},
  });

  TXmlScanner s;
  s.LoadText("<?xml version=\"1.1\" encoding=\"windows-1252\" standalone=\"yes\"?><r/>");
  s.Run();
  EXPECT_EQ(s.XmlVersion(), "1.1");
  EXPECT_EQ(s.XmlEncoding(), "windows-1252");
  EXPECT_TRUE(s.XmlStandalone());
  // CurEncoding is the declared name in upper case, while XmlEncoding keeps it as written.
  EXPECT_EQ(s.CurEncoding(), "WINDOWS-1252");

  // A new document forgets what the previous one declared.
  s.LoadText("\xEF\xBB\xBF<r/>");
  // LoadText clears the declared version and standalone flag and sets the current encoding to
  // UTF-8 before any run. After a run with no prolog, XmlEncoding reads "UTF-8".
  EXPECT_EQ(s.XmlVersion(), "");
  EXPECT_FALSE(s.XmlStandalone());
  EXPECT_EQ(s.CurEncoding(), "UTF-8");
  s.Run();
  EXPECT_EQ(s.XmlEncoding(), "UTF-8");
}

TEST(XmlScannerRun, StopRequestedEndsTheRunAndRunStartsAfresh) {
  TXmlScanner s;
  Recorder r(s);
  bool stopAtEmpty = true;
  // This replaces the Recorder's empty-tag handler, so these lines carry no attribute list.
  s.OnEmptyTag = [&](TXmlScanner& sender, std::string_view n, const TAttrList&) {
    r.log += "empty(" + std::string(n) + ")\n";
    if (stopAtEmpty) sender.SetStopRequested(true);
  };
  s.LoadText("<root><p/><q/></root>");
  s.Run();
  // The run ends right after the handler that asked to stop. The request stays readable
  // afterwards.
  EXPECT_EQ(r.log, "start(root)[]\nempty(p)\n");
  EXPECT_TRUE(s.StopRequested());

  r.log.clear();
  stopAtEmpty = false;
  // Run starts again from the beginning of the document, and the stop request left by the last run
  // does not end this one.
  s.Run();
  EXPECT_EQ(r.log, "start(root)[]\nempty(p)\nempty(q)\nend(root)\n");
}

TEST(XmlScannerRun, RunningTwiceReportsTheSameParts) {
  // The second p follows a prolog that changes the encoding; a second run must not start in it.
  const std::string doc =
      "<p v=\"\xC3\xB8\"/>text &amp; more<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
      "<p v=\"\xC3\xB8\"/><![CDATA[x]]><!-- c -->";
  TXmlScanner s;
  Recorder r(s);
  // The prolog in the middle switches the encoding for the rest of the run.
  s.LoadText(doc);
  s.Run();
  const std::string first = r.log;
  r.log.clear();
  s.Run();
  EXPECT_EQ(r.log, first);
  // The first p is converted from UTF-8. The second comes after the switch, so its bytes stay raw.
  EXPECT_EQ(first,
            "empty(p)[v=\xF8]\ntext(text & more)\nprolog(1.0,ISO-8859-1,no)\nempty(p)[v=\xC3\xB8]\n"
            "cdata(x)\ncomment(<!-- c -->)\n");
}

TEST(XmlScannerRun, LoadingResetsAndStopsAtNul) {
  TXmlScanner s;
  Recorder r(s);
  s.SetNormalize(false);
  // The length includes the embedded NUL. Scanning ends at that NUL, so "<c/>" is never reported.
  EXPECT_TRUE(s.LoadText(std::string_view("<a/> <b/>\0<c/>", 14)));
  // LoadText turned normalisation back on, which is why the blank between the two tags fires no
  // text event.
  EXPECT_TRUE(s.Normalize());
  EXPECT_EQ(s.Filename(), "<MEM>");
  s.Run();
  EXPECT_EQ(r.log, "empty(a)[]\nempty(b)[]\n");

  // Unbound events are read and passed over.
  TXmlScanner quiet;
  quiet.LoadText(kOwnerReply);
  quiet.Run();
  EXPECT_FALSE(quiet.StopRequested());
}

TEST(XmlScannerRun, FilenameLoadsTheWholeFile) {
  const std::string path = ::testing::TempDir() + "xml_scanner_reply.xml";
  {
    std::ofstream out(path, std::ios::binary);
    out << kOwnerReply;
  }
  TXmlScanner s;
  Recorder r(s);
  // SetFilename reads the file when it is called. The file is removed before the second call,
  // which then fails.
  EXPECT_TRUE(s.SetFilename(path));
  EXPECT_EQ(s.Filename(), path);
  s.Run();
  EXPECT_EQ(r.log, "prolog(1.0,UTF-8,no)\nstart(root)[]\nempty(deltaker)" + kOwnerAttrs + "\nend(root)\n");
  std::remove(path.c_str());

  r.log.clear();
  // A failed load leaves no document behind, so the following Run reports nothing from the earlier
  // file.
  EXPECT_FALSE(s.SetFilename(path));
  s.Run();
  EXPECT_EQ(r.log, "");
  // Loading text afterwards succeeds and sets the name back to "<MEM>".
  EXPECT_TRUE(s.LoadText("<x/>"));
  EXPECT_EQ(s.Filename(), "<MEM>");
}

TEST(XmlScannerRun, HandlersCannotReplaceTheDocumentMidRun) {
  TXmlScanner s;
  Recorder r(s);
  int nested = 0;
  s.OnStartTag = [&](TXmlScanner& sender, std::string_view n, const TAttrList&) {
    r.log += "start(" + std::string(n) + ")\n";
    // While a run is in progress LoadText refuses, and Run returns without scanning, so the
    // handler fires once and the document is unchanged.
    EXPECT_FALSE(sender.LoadText("<other/>"));
    sender.Run();  // ignored while running
    ++nested;
  };
  s.LoadText("<root><p/></root>");
  s.Run();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(r.log, "start(root)\nempty(p)[]\nend(root)\n");
}

TEST(XmlScannerRun, HandlerErrorLeavesTheScannerUsable) {
  TXmlScanner s;
  s.OnEmptyTag = [](TXmlScanner&, std::string_view, const TAttrList&) { throw std::runtime_error("x"); };
  s.LoadText("<p/>");
  EXPECT_THROW(s.Run(), std::runtime_error);
  s.OnEmptyTag = nullptr;
  Recorder r(s);
  EXPECT_TRUE(s.LoadText("<q/>"));
  s.Run();
  EXPECT_EQ(r.log, "empty(q)[]\n");
}

TEST(XmlScannerRun, EveryPrefixOfTheOwnerReply) {
  // The owner record becomes an empty tag as soon as its "/" is in the text, and then it
  // carries all seven attributes; before that no empty tag may appear.
  const std::size_t slash = kOwnerReply.find("/>");
  ASSERT_NE(slash, std::string::npos);
  // k runs from 0 to the full size inclusive. slash is the index of "/" in "/>", so a prefix
  // contains it exactly when k > slash.
  for (std::size_t k = 0; k <= kOwnerReply.size(); ++k) {
    TXmlScanner s;
    Recorder r(s);
    s.LoadText(std::string_view(kOwnerReply).substr(0, k));
    s.Run();
    const bool hasEmpty = r.log.find("empty(") != std::string::npos;
    EXPECT_EQ(hasEmpty, k > slash) << "prefix " << k;
    if (k > slash) {
      EXPECT_NE(r.log.find("empty(deltaker)" + kOwnerAttrs + "\n"), std::string::npos) << "prefix " << k;
    }
  }
}
