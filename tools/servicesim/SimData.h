// The simulated services' data (events, start lists, users, chips, battery journal), loaded from
// a JSON fixture and answering the five endpoints. All text is UTF-8, as on the wire.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace servicesim {

// Fixture shape:
// { "wrapInClientUID": false,
//   "users": [ {"username": "...", "password": "..."} ],
//   "events": [ {"UID": 4711, "Name": "...", "ArrangorName": "...",
//                "participants": [ {"startnummer": 101, "fornavn": "...", "etternavn": "...",
//                                   "klubbnavn": "...", "chipid": "...", "chipid2": null,
//                                   "erstafettdeltaker": "0", "sortering": "1",
//                                   "etappenavn": ""} ] } ],
//   "knownChips": [ "..." ],      chips the service has a record of, but no owner
//   "replacedChips": [ "..." ] }  chips whose battery was replaced
// Values keep their JSON types on the wire (a numeric UID stays a number).
class SimData {
public:
  static SimData fromFile(const std::filesystem::path& file);
  static SimData fromText(const std::string& json);

  bool wrapLists() const { return wrapLists_; }
  void setWrapLists(bool wrap) { wrapLists_ = wrap; }

  bool credentialsAccepted(const std::string& username, const std::string& password) const;

  // The event list reply: a list of {"UID", "Name", "ArrangorName"}, bare or under "ClientUID".
  std::string eventListJson() const;

  // The start list of an event (an empty list for an unknown event), bare or under "ClientUID".
  std::string startListJson(const std::string& eventUid) const;

  // "" when no record of the chip exists anywhere; a "root" without an owner tag when the chip is
  // known but nobody in the event carries it; otherwise "root" holding one empty owner tag.
  std::string ownerXml(const std::string& eventUid, const std::string& chip) const;

  // Puts `chip` as the second chip of the participant with start number `bib`. False when the
  // event has no such participant.
  bool setChip(const std::string& eventUid, const std::string& bib, const std::string& chip);

  // The journal reply for a chip.
  std::string journalText(const std::string& chip) const;

  // The text form of a fixture value: a string as it is, a number in decimal, null as "".
  static std::string text(const nlohmann::json& value);

private:
  explicit SimData(nlohmann::json root);
  nlohmann::json* findEvent(const std::string& eventUid);
  const nlohmann::json* findEvent(const std::string& eventUid) const;
  std::string wrap(nlohmann::json list) const;

  nlohmann::json root_;
  bool wrapLists_ = false;
};

}  // namespace servicesim
