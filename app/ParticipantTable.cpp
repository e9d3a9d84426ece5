// The participant table with per-field first-record indexes.
#include "app/ParticipantTable.h"

#include "formats/Cp1252.h"

namespace app {

namespace {
const std::string kEmpty;
}

void ParticipantTable::close() {
  open_ = false;
  records_.clear();
  records_.shrink_to_fit();
  for (auto& idx : index_) idx.clear();
  current_ = 0;
}

void ParticipantTable::open() {
  close();
  open_ = true;
}

void ParticipantTable::append(std::string_view startnr, std::string_view fornavn,
                              std::string_view etternavn, std::string_view chip1v,
                              std::string_view chip2v) {
  if (!open_) throw ETableError(formats::W("Deltakertabellen er ikke åpen"));
  const std::array<std::string_view, FieldCount> values = {startnr, fornavn, etternavn, chip1v, chip2v};
  Record rec;
  for (std::size_t f = 0; f < FieldCount; ++f) rec[f] = std::string(values[f].substr(0, kFieldSize[f]));
  const std::size_t pos = records_.size();
  for (std::size_t f = 0; f < FieldCount; ++f) index_[f].try_emplace(rec[f], pos);
  records_.push_back(std::move(rec));
}

bool ParticipantTable::locate(Field field, std::string_view key) {
  if (!open_) {
    // Only a check with the local check switch already on gets here (turned on with Space, or a
    // download that failed), so the way out is the reload button beside the switch.
    throw ETableError(formats::W(
        "Ingen startliste er lastet ned. Last ned startlisten på nytt med knappen ved Lokalsjekk"));
  }
  // A key longer than the field can never equal a stored (cut) value.
  if (key.size() > kFieldSize[field]) return false;
  auto it = index_[field].find(key);
  if (it == index_[field].end()) return false;
  current_ = it->second;
  return true;
}

const std::string& ParticipantTable::fieldText(Field field) const {
  if (current_ >= records_.size()) return kEmpty;
  return records_[current_][field];
}

}  // namespace app
