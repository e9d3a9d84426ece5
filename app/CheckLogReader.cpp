// Reading a check log file back for the start overview.
#include "app/CheckLogReader.h"

namespace app {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The writer's formula guard: a leading "'" before a character a spreadsheet would run.
std::string unguarded(std::string field) {
  if (field.size() >= 2 && field[0] == '\'') {
    const char next = field[1];
    if (next == '=' || next == '+' || next == '@' || next == '-' || static_cast<unsigned char>(next) < 0x20) {
      field.erase(0, 1);
    }
  }
  return field;
}

}  // namespace

std::vector<std::vector<std::string>> readCsvRecords(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;      // inside a quoted field
  bool fieldStarted = false;
  auto endField = [&] {
    record.push_back(unguarded(std::move(field)));
    field.clear();
    fieldStarted = false;
  };
  auto endRecord = [&] {
    endField();
    records.push_back(std::move(record));
    record.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        // Only a quote that opens a field quotes it; a stray one is kept as text.
        if (!fieldStarted && field.empty()) {
          quoted = true;
          fieldStarted = true;
        } else {
          field += c;
        }
        break;
      case ';':
        endField();
        break;
      case '\r':
        break;
      case '\n':
        endRecord();
        break;
      default:
        field += c;
        fieldStarted = true;
    }
  }
  if (fieldStarted || !field.empty() || !record.empty()) endRecord();
  return records;
}

std::vector<CheckedLine> checkedLinesFromLog(std::string_view text) {
  const std::vector<std::vector<std::string>> records = readCsvRecords(text);
  std::vector<CheckedLine> lines;
  if (records.empty()) return lines;
  const std::vector<std::string>& header = records.front();
  lines.reserve(records.size() - 1);
  for (std::size_t i = 1; i < records.size(); ++i) {
    // A cut line closed by the writer may hold only its time; it names no check.
    if (records[i].size() < 3) continue;
    lines.push_back(checkedLineFromRecord(header, records[i]));
  }
  return lines;
}

}  // namespace app
