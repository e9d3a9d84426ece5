// CheckedSet: which participants of the chosen event's start list have been checked today.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app {

// One check as the start overview reads it. Made from a check log record, whether the record
// was just written or read back from today's file, so that a station restarted mid-morning
// counts exactly what it counted before. Texts are UTF-8, as in the log.
struct CheckedLine {
  std::string time;  // the log's local time, e.g. "2026-05-17T10:03:05+02:00"
  std::string eventUid;
  std::string chip;
  std::string realNumber;
  std::string result;       // the verdict strip's text
  std::string valid;        // "Gyldig", "Ugyldig" or empty
  std::string ownerStartnr; // the start number the owner lookup showed, when it found one
  std::string registeredStartnr;  // the log's "Registrert startnr"
};

// The log record `record` read through its header row `header` (columns found by title, so
// columns added later or in another order do not shift the rest).
CheckedLine checkedLineFromRecord(const std::vector<std::string>& header,
                                  const std::vector<std::string>& record);

// The start number a registration put the chip on, when the registration reached the service;
// empty otherwise (and for every line that is not a registration). The one place that says
// which registration outcomes count as a check.
std::string registeredOn(const CheckedLine& line);

class CheckedSet {
 public:
  // One start list row (UTF-8).
  struct Participant {
    std::string startnr, fornavn, etternavn, chip1, chip2;
  };

  // What today's checks showed of one participant.
  struct Progress {
    bool checked = false;
    std::string firstTime;           // of the first check that counted
    std::vector<std::string> chips;  // every chip checked for the participant, first first
    std::string lastResult;          // the verdict of the last check
    std::string lastValid;
    bool chipDiffers = false;  // a chip was checked that is not the start list's chip
    bool sharedChip = false;   // a chip checked for this participant was checked for another too
  };

  // Starts over for `eventUid` with its start list; no participant is checked.
  void reset(std::string eventUid, std::vector<Participant> participants);

  // Counts one check. Returns the participants whose progress changed (each once).
  std::vector<std::size_t> add(const CheckedLine& line);

  const std::string& eventUid() const { return eventUid_; }
  std::size_t size() const { return participants_.size(); }
  std::size_t checkedCount() const { return checked_; }
  const Participant& participant(std::size_t i) const { return participants_[i]; }
  const Progress& progress(std::size_t i) const { return progress_[i]; }

 private:
  void touch(std::size_t who, const CheckedLine& line, const std::string& chip,
             std::vector<std::size_t>& changed);

  std::string eventUid_;
  std::vector<Participant> participants_;
  std::vector<Progress> progress_;
  std::size_t checked_ = 0;
  // Participants by each of their chips and by start number; an empty value is never a key.
  std::unordered_map<std::string, std::vector<std::size_t>> byChip_;
  std::unordered_map<std::string, std::vector<std::size_t>> byStartnr_;
  // The participants each checked chip was counted for.
  std::unordered_map<std::string, std::vector<std::size_t>> chipCheckedFor_;
};

}  // namespace app
