// TXmlScanner: a small, non-validating, event-driven XML scanner for the service replies.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "formats/TAttrList.h"

namespace formats {

// Walks a loaded document once from the beginning and reports each part (prolog, comment,
// processing instruction, document type declaration, start tag, empty-element tag, end tag,
// character data, CDATA section) through an event, in document order. It never reports an error
// and never stops on malformed input: a part without its closing sequence runs to the end of the
// document. Text handed to the events is Windows-1252; tag and attribute names are raw bytes.
//
// Strings and the attribute list passed to an event point into the scanner and are valid only
// during that event; a handler copies what it needs. The scanner is not re-entrant: while a run
// is under way, LoadText, SetFilename and Run called from a handler do nothing (and LoadText and
// SetFilename return false), so a handler cannot pull the document out from under the run.
//
// A document type declaration is passed over as one part: its internal subset is skipped, not
// interpreted, so no entity is ever declared and a reference never expands into more text than
// its own name.
class TXmlScanner {
 public:
  using TTextEvent = std::function<void(TXmlScanner& sender, std::string_view text)>;
  using TTagEvent =
      std::function<void(TXmlScanner& sender, std::string_view tagName, const TAttrList& attributes)>;

  // version, declared encoding (as written), standalone ("yes")
  std::function<void(TXmlScanner& sender, std::string_view version, std::string_view encoding,
                     bool standalone)>
      OnXmlProlog;
  TTextEvent OnComment;  // the whole comment, "<!--" and "-->" included
  std::function<void(TXmlScanner& sender, std::string_view target, std::string_view content,
                     const TAttrList& attributes)>
      OnPI;              // attributes: the pseudo-attributes of the content
  TTextEvent OnDtdRead;  // the root element name the declaration names
  TTagEvent OnStartTag;
  TTagEvent OnEmptyTag;
  TTextEvent OnEndTag;   // the tag name
  TTextEvent OnContent;  // character data, references replaced, normalised when Normalize is on
  TTextEvent OnCData;    // the text between the brackets, converted by the current encoding only

  TXmlScanner() = default;
  TXmlScanner(const TXmlScanner&) = delete;
  TXmlScanner& operator=(const TXmlScanner&) = delete;

  // Replaces the document with a copy of `text` up to its first NUL byte and forgets everything
  // read from the previous one; Normalize is switched back on and the source name becomes
  // "<MEM>". False, with the scanner empty, when the copy cannot be allocated.
  bool LoadText(std::string_view text);

  // The source name: "<MEM>" for a loaded text, else the name of the loaded file.
  const std::string& Filename() const { return sourceName_; }
  // Loads the whole file the same way as LoadText. False, with the scanner empty, when the file
  // cannot be read.
  bool SetFilename(const std::string& path);

  // Scans the loaded document from its beginning, one event per part, until the end or until a
  // handler has set StopRequested (tested after each part). Clears the stop flag, the current
  // attribute list and the current encoding first, so running twice reports the same parts twice.
  void Run();

  bool Normalize() const { return normalize_; }
  void SetNormalize(bool on) { normalize_ = on; }

  bool StopRequested() const { return stopRequested_; }
  void SetStopRequested(bool stop) { stopRequested_ = stop; }

  // What the last prolog (or a leading byte-order mark) declared.
  const std::string& XmlVersion() const { return xmlVersion_; }
  const std::string& XmlEncoding() const { return xmlEncoding_; }
  bool XmlStandalone() const { return xmlStandalone_; }
  // The encoding text is converted by: "UTF-8" until a prolog names another, upper-cased.
  const std::string& CurEncoding() const { return curEncoding_; }

 private:
  // Each returns the position where the next part starts.
  std::size_t ScanProlog(std::size_t p);
  std::size_t ScanPI(std::size_t p);
  std::size_t ScanComment(std::size_t p);
  std::size_t ScanDtd(std::size_t p);
  std::size_t ScanCData(std::size_t p);
  std::size_t ScanContent(std::size_t p);
  std::size_t ScanEndTag(std::size_t p);
  std::size_t ScanTag(std::size_t p);

  // Reads an attribute list from `pos` in `region` into attrs_, sorted; returns where the list
  // ended.
  std::size_t ReadAttributes(std::string_view region, std::size_t pos);
  std::size_t ReadAttributeList(std::string_view region, std::size_t pos);
  void SetCurEncoding(std::string_view declared);
  void Forget();

  std::string doc_;
  std::string sourceName_ = "<MEM>";
  std::string xmlVersion_;
  std::string xmlEncoding_;
  bool xmlStandalone_ = false;
  std::string curEncoding_ = "UTF-8";
  bool utf8_ = true;  // curEncoding_ == "UTF-8", tested once per text run
  bool normalize_ = true;
  bool stopRequested_ = false;
  bool running_ = false;

  TAttrList attrs_;
  std::string text_;  // converted text of the current part, reused between parts
};

}  // namespace formats
