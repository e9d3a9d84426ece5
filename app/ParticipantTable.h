// The in-memory participant table `mem`: the selected event's start list for local checks.
#pragma once

#include <array>
#include <functional>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app {

// Raised when the table is used while closed (no start list has been downloaded).
class ETableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ParticipantTable {
 public:
  enum Field : std::size_t { startnummer = 0, fornavn, etternavn, chip1, chip2, FieldCount };

  // Greatest number of characters each field holds; longer values are cut when stored.
  static constexpr std::array<std::size_t, FieldCount> kFieldSize = {8, 100, 100, 10, 10};

  using Record = std::array<std::string, FieldCount>;

  // Closing discards every record; opening gives an empty table.
  void close();
  void open();
  bool isOpen() const { return open_; }

  // Appends one record, values in field order, each cut to its field's size.
  void append(std::string_view startnr, std::string_view fornavn, std::string_view etternavn,
              std::string_view chip1, std::string_view chip2);

  // Finds the first appended record whose field equals `key` exactly and makes it current.
  // Raises ETableError on a closed table.
  bool locate(Field field, std::string_view key);

  // A field of the current record (empty when there is none).
  const std::string& fieldText(Field field) const;

  std::size_t recordCount() const { return records_.size(); }
  // The records in the order they were appended (for the start overview).
  const Record& record(std::size_t i) const { return records_[i]; }

 private:
  bool open_ = false;
  std::vector<Record> records_;
  // One index per field mapping a value to its first record, so a locate never scans the table
  // and the first-appended record wins as it does in a scan.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>;
  std::array<Index, FieldCount> index_;
  std::size_t current_ = 0;
};

}  // namespace app
