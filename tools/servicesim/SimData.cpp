// The simulated services' data, loaded from a JSON fixture and answering the five endpoints.
#include "SimData.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace servicesim {

namespace {

// Replaces the five characters XML reserves, so fixture text can sit inside the double-quoted
// attribute values that ownerXml builds.
std::string xmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

const nlohmann::json& arrayOf(const nlohmann::json& object, const char* key) {
  // A missing key or a non-array value yields this shared empty array, so callers' loops run zero
  // times and a fixture may leave out any list.
  static const nlohmann::json empty = nlohmann::json::array();
  auto it = object.find(key);
  return (it != object.end() && it->is_array()) ? *it : empty;
}

bool carries(const nlohmann::json& participant, const std::string& chip) {
  for (const char* key : {"chipid", "chipid2"}) {
    auto it = participant.find(key);
    // The emptiness test matters because a null chipid2 has text "": without it, an empty chip
    // query would match every participant lacking a second chip.
    if (it != participant.end() && !SimData::text(*it).empty() && SimData::text(*it) == chip) {
      return true;
    }
  }
  return false;
}

// A missing key and a null value both give "".
std::string member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? std::string() : SimData::text(*it);
}

}  // namespace

SimData::SimData(nlohmann::json root) : root_(std::move(root)) {
  // A missing "wrapInClientUID" means false; nlohmann's value() throws if the key is present with
  // a non-boolean type.
  if (!root_.is_object()) throw std::runtime_error("Simulator fixture: the top level must be an object");
  wrapLists_ = root_.value("wrapInClientUID", false);
}

// parse throws on malformed JSON, so a broken fixture stops construction.
SimData SimData::fromText(const std::string& json) { return SimData(nlohmann::json::parse(json)); }

SimData SimData::fromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Simulator fixture not readable: " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return fromText(text.str());
}

std::string SimData::text(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  // Any other type is dumped as compact JSON, e.g. 4711 gives "4711" and true gives "true".
  return value.dump();
}

bool SimData::credentialsAccepted(const std::string& username, const std::string& password) const {
  for (const auto& user : arrayOf(root_, "users")) {
    // Both sides are compared as text, so a numeric fixture password 1234 matches the request
    // "1234".
    if (member(user, "username") == username && member(user, "password") == password) return true;
  }
  return false;
}

std::string SimData::wrap(nlohmann::json list) const {
  // For example, an empty list becomes {"ClientUID":[]}.
  if (wrapLists_) return nlohmann::json{{"ClientUID", std::move(list)}}.dump();
  return list.dump();
}

std::string SimData::eventListJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& event : arrayOf(root_, "events")) {
    nlohmann::json item = nlohmann::json::object();
    for (const char* key : {"UID", "Name", "ArrangorName"}) {
      // A missing key becomes null rather than being left out, so every item has all three keys;
      // present values keep their JSON types.
      item[key] = event.contains(key) ? event[key] : nlohmann::json();
    }
    list.push_back(std::move(item));
  }
  return wrap(std::move(list));
}

const nlohmann::json* SimData::findEvent(const std::string& eventUid) const {
  for (const auto& event : arrayOf(root_, "events")) {
    // UIDs are compared in text form, so a numeric UID 4711 matches the request "4711"; the first
    // match wins, and the pointer is into root_.
    if (member(event, "UID") == eventUid) return &event;
  }
  return nullptr;
}

nlohmann::json* SimData::findEvent(const std::string& eventUid) {
  // The non-const overload reuses the const search and drops const from its result, which setChip
  // needs for editing.
  return const_cast<nlohmann::json*>(std::as_const(*this).findEvent(eventUid));
}

std::string SimData::startListJson(const std::string& eventUid) const {
  nlohmann::json list = nlohmann::json::array();
  // An unknown event yields an empty list, which is still wrapped when wrapping is on.
  if (const nlohmann::json* event = findEvent(eventUid)) {
    for (const auto& participant : arrayOf(*event, "participants")) {
      nlohmann::json item = nlohmann::json::object();
      for (const char* key : {"startnummer", "fornavn", "etternavn", "chipid", "chipid2"}) {
        item[key] = participant.contains(key) ? participant[key] : nlohmann::json();
      }
      list.push_back(std::move(item));
    }
  }
  return wrap(std::move(list));
}

std::string SimData::ownerXml(const std::string& eventUid, const std::string& chip) const {
  const nlohmann::json* owner = nullptr;
  // The owner is searched only in the requested event, and the first carrier found is taken.
  if (const nlohmann::json* event = findEvent(eventUid)) {
    for (const auto& participant : arrayOf(*event, "participants")) {
      if (carries(participant, chip)) {
        owner = &participant;
        break;
      }
    }
  }
  bool known = owner != nullptr;
  // Whether the chip is known spans knownChips and participants of every event; a chip carried
  // only in another event gives a root with no deltaker tag.
  for (const auto& value : arrayOf(root_, "knownChips")) known = known || text(value) == chip;
  for (const auto& event : arrayOf(root_, "events")) {
    for (const auto& participant : arrayOf(event, "participants")) {
      known = known || carries(participant, chip);
    }
  }
  if (!known) return {};

  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>";
  if (owner) {
    xml += "<deltaker";
    for (const char* key : {"startnummer", "fornavn", "etternavn", "klubbnavn",
                            "erstafettdeltaker", "sortering", "etappenavn"}) {
      std::string value = member(*owner, key);
      // A missing or empty erstafettdeltaker is written as "0"; other missing fields become empty
      // attributes, in the order of this key list.
      if (value.empty() && std::string_view(key) == "erstafettdeltaker") value = "0";
      xml += ' ';
      xml += key;
      xml += "=\"" + xmlEscape(value) + "\"";
    }
    xml += "/>";
  }
  xml += "</root>";
  return xml;
}

bool SimData::setChip(const std::string& eventUid, const std::string& bib, const std::string& chip) {
  nlohmann::json* event = findEvent(eventUid);
  // An unknown event or one without participants returns false and changes nothing.
  if (!event || !event->contains("participants")) return false;
  for (auto& participant : (*event)["participants"]) {
    // Only the first participant whose start number text equals bib is changed; chipid2 is
    // overwritten even when already set, and chipid is left alone.
    if (member(participant, "startnummer") == bib) {
      participant["chipid2"] = chip;
      return true;
    }
  }
  return false;
}

std::string SimData::journalText(const std::string& chip) const {
  for (const auto& value : arrayOf(root_, "replacedChips")) {
    // Chips listed in replacedChips get two fixed entries; any other chip, known or not, gets "No
    // entries".
    if (text(value) == chip) {
      return "Journal for " + chip + "\n2024-04-17 Replaced battery\n2024-04-17 Checked OK\n";
    }
  }
  return "Journal for " + chip + "\nNo entries\n";
}

}  // namespace servicesim
