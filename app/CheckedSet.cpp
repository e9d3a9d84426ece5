// CheckedSet: matching today's checks to the start list by chip, owner and registration.
#include "app/CheckedSet.h"

#include <algorithm>

namespace app {

namespace {

void addKey(std::unordered_map<std::string, std::vector<std::size_t>>& index, const std::string& key,
            std::size_t who) {
  // An empty chip or start number says nothing about who was checked: a typed check has no real
  // number, and many participants have no second chip.
  if (key.empty()) return;
  std::vector<std::size_t>& list = index[key];
  if (std::find(list.begin(), list.end(), who) == list.end()) list.push_back(who);
}

const std::vector<std::size_t>* find(const std::unordered_map<std::string, std::vector<std::size_t>>& index,
                                     const std::string& key) {
  if (key.empty()) return nullptr;
  const auto it = index.find(key);
  return it == index.end() ? nullptr : &it->second;
}

}  // namespace

CheckedLine checkedLineFromRecord(const std::vector<std::string>& header,
                                  const std::vector<std::string>& record) {
  auto column = [&](std::string_view title) -> std::string {
    for (std::size_t i = 0; i < header.size() && i < record.size(); ++i) {
      if (header[i] == title) return record[i];
    }
    return {};
  };
  CheckedLine line;
  line.time = column("Tidspunkt");
  line.eventUid = column("Arrangement");
  line.chip = column("Brikke");
  line.realNumber = column("Ektebrikkenr");
  line.result = column("Resultat");
  line.valid = column("Gyldig");
  // The log names an owner only when the lookup found one, so a filled start number is a find.
  const std::string source = column("Eier funnet");
  if (source == "Tjenesten" || source == "Lokal liste") line.ownerStartnr = column("Startnr");
  line.registeredStartnr = column("Registrert startnr");
  return line;
}

std::string registeredOn(const CheckedLine& line) {
  // The log fills the column only when the service took the registration (it answered something
  // other than "unknown start number").
  return line.registeredStartnr;
}

void CheckedSet::reset(std::string eventUid, std::vector<Participant> participants) {
  eventUid_ = std::move(eventUid);
  participants_ = std::move(participants);
  progress_.assign(participants_.size(), Progress{});
  checked_ = 0;
  byChip_.clear();
  byStartnr_.clear();
  chipCheckedFor_.clear();
  byChip_.reserve(participants_.size() * 2);
  byStartnr_.reserve(participants_.size());
  for (std::size_t i = 0; i < participants_.size(); ++i) {
    addKey(byChip_, participants_[i].chip1, i);
    addKey(byChip_, participants_[i].chip2, i);
    addKey(byStartnr_, participants_[i].startnr, i);
  }
}

std::vector<std::size_t> CheckedSet::add(const CheckedLine& line) {
  std::vector<std::size_t> changed;
  if (eventUid_.empty() || line.eventUid != eventUid_) return changed;

  std::vector<std::size_t> who;
  auto take = [&who](const std::vector<std::size_t>* found) {
    if (found == nullptr) return;
    for (std::size_t i : *found) {
      if (std::find(who.begin(), who.end(), i) == who.end()) who.push_back(i);
    }
  };
  take(find(byChip_, line.chip));
  take(find(byChip_, line.realNumber));
  take(find(byStartnr_, line.ownerStartnr));
  take(find(byStartnr_, registeredOn(line)));
  if (who.empty()) return changed;

  // The chip as the operator saw it; a typed check of an empty field still has its real number.
  const std::string& chip = line.chip.empty() ? line.realNumber : line.chip;
  for (std::size_t i : who) touch(i, line, chip, changed);

  if (!chip.empty()) {
    std::vector<std::size_t>& holders = chipCheckedFor_[chip];
    for (std::size_t i : who) {
      if (std::find(holders.begin(), holders.end(), i) == holders.end()) holders.push_back(i);
    }
    if (holders.size() > 1) {
      for (std::size_t i : holders) {
        if (progress_[i].sharedChip) continue;
        progress_[i].sharedChip = true;
        if (std::find(changed.begin(), changed.end(), i) == changed.end()) changed.push_back(i);
      }
    }
  }
  return changed;
}

void CheckedSet::touch(std::size_t who, const CheckedLine& line, const std::string& chip,
                       std::vector<std::size_t>& changed) {
  const Participant& p = participants_[who];
  Progress& progress = progress_[who];
  if (!progress.checked) {
    progress.checked = true;
    progress.firstTime = line.time;
    ++checked_;
  }
  if (!chip.empty() && std::find(progress.chips.begin(), progress.chips.end(), chip) == progress.chips.end()) {
    progress.chips.push_back(chip);
  }
  auto listed = [&p](const std::string& number) {
    return !number.empty() && (number == p.chip1 || number == p.chip2);
  };
  if (!listed(line.chip) && !listed(line.realNumber)) progress.chipDiffers = true;
  progress.lastResult = line.result;
  progress.lastValid = line.valid;
  changed.push_back(who);
}

}  // namespace app
