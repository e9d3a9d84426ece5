// Reading a check log file back: its CSV records, and the checks the start overview counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/CheckedSet.h"

namespace app {

// The records of a ";"-separated CSV text as the check log writes it (RFC 4180 quoting, CR LF
// or LF line ends, an optional UTF-8 byte order mark). A field's formula guard ("'" before "=")
// is taken off again. Never fails: a record cut short by a power loss, a quote left open
// included, gives what it holds.
std::vector<std::vector<std::string>> readCsvRecords(std::string_view text);

// The checks of a log file's text: the first record is the header row, every later record one
// check. Records too short to name an event are left out.
std::vector<CheckedLine> checkedLinesFromLog(std::string_view text);

}  // namespace app
