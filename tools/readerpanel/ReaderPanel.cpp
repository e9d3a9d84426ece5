// ReaderPanel: buttons for the demo chips, a free entry, plug and unplug, and line noise.
#include "tools/readerpanel/ReaderPanel.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>

#include "formats/Cp1252.h"
#include "tools/readerpanel/DemoChips.h"
#include "tools/readersim/ReaderSimulator.h"

namespace readerpanel {

namespace {

// Builds a QString from the bytes of a UTF-8 std::string, using its size, so no terminator is
// needed.
QString utf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The station reads 8-bit Windows-1252 text from the reader.
std::string readerText(const QString& text) { return formats::utf8ToCp1252(text.toStdString()); }

}  // namespace

// Seeds the noise generator once from std::random_device. Every widget made below is a child of
// this panel or of one of its group boxes, so Qt deletes them with it.
ReaderPanel::ReaderPanel(readersim::ReaderSimulator& reader, QWidget* parent)
    : QWidget(parent), reader_(reader), random_(std::random_device{}()) {
  setObjectName(QStringLiteral("ReaderPanel"));
  setWindowTitle(QStringLiteral("Simulert brikkeleser"));
  auto* layout = new QVBoxLayout(this);

  auto* chips = new QGroupBox(QStringLiteral("Legg en demobrikke på leseren"), this);
  auto* chipList = new QVBoxLayout(chips);
  // One button per demo chip, in the order of demoChips(). For the first chip the label is "Eier
  // funnet (4123451)" and the object name is "chip4123451".
  for (const DemoChip& chip : demoChips()) {
    auto* button = new QPushButton(utf8(chip.caption + " (" + chip.chipNumber + ")"), chips);
    button->setObjectName(utf8("chip" + chip.chipNumber));
    // The "chip" property marks the buttons that refresh() enables only while the reader is
    // plugged in. The Send and Støy buttons carry it as well.
    button->setProperty("chip", true);
    // Capturing `chip` by reference is valid because demoChips() returns a static vector that
    // lives until the program exits.
    connect(button, &QPushButton::clicked, this,
            [this, &chip] { sendChip(chip.chipNumber, chip.realNumber, chip.voltage); });
    chipList->addWidget(button);
  }
  auto* hint = new QLabel(QStringLiteral("Spenningen vises når «Batterispenning» står på Ja."), chips);
  hint->setWordWrap(true);
  chipList->addWidget(hint);
  layout->addWidget(chips);

  auto* free = new QGroupBox(QStringLiteral("Egen brikke"), this);
  auto* form = new QFormLayout(free);
  chipNumber_ = new QLineEdit(free);
  chipNumber_->setObjectName(QStringLiteral("chipNumber"));
  realNumber_ = new QLineEdit(free);
  realNumber_->setObjectName(QStringLiteral("realNumber"));
  realNumber_->setPlaceholderText(QStringLiteral("som brikkenummeret"));
  voltage_ = new QLineEdit(QStringLiteral("300"), free);
  voltage_->setObjectName(QStringLiteral("voltage"));
  form->addRow(QStringLiteral("Brikkenummer"), chipNumber_);
  form->addRow(QStringLiteral("Ekte nummer"), realNumber_);
  form->addRow(QStringLiteral("Spenning"), voltage_);
  auto* send = new QPushButton(QStringLiteral("Send"), free);
  send->setObjectName(QStringLiteral("send"));
  send->setProperty("chip", true);
  form->addRow(QString(), send);
  connect(send, &QPushButton::clicked, this, &ReaderPanel::sendEntered);
  for (QLineEdit* edit : {chipNumber_, realNumber_, voltage_}) {
    connect(edit, &QLineEdit::returnPressed, this, &ReaderPanel::sendEntered);
  }
  layout->addWidget(free);

  auto* line = new QHBoxLayout;
  unplug_ = new QPushButton(QStringLiteral("Koble fra"), this);
  unplug_->setObjectName(QStringLiteral("unplug"));
  plug_ = new QPushButton(QStringLiteral("Koble til"), this);
  plug_->setObjectName(QStringLiteral("plug"));
  auto* noise = new QPushButton(QStringLiteral("Støy"), this);
  noise->setObjectName(QStringLiteral("noise"));
  noise->setProperty("chip", true);
  noise->setToolTip(QStringLiteral("Sender en byge med tilfeldige byte, som støy på linjen"));
  line->addWidget(unplug_);
  line->addWidget(plug_);
  line->addWidget(noise);
  layout->addLayout(line);
  // After changing the reader, each plug button calls refresh(). Only the opposite plug button
  // then stays enabled, along with the marked buttons when the reader is plugged in.
  connect(unplug_, &QPushButton::clicked, this, [this] {
    reader_.unplug();
    refresh();
    showStatus(QStringLiteral("Leseren er koblet fra."));
  });
  connect(plug_, &QPushButton::clicked, this, [this] {
    reader_.plug();
    refresh();
    showStatus(QStringLiteral("Leseren er koblet til."));
  });
  connect(noise, &QPushButton::clicked, this, [this] {
    const std::string burst = noiseBurst(random_);
    reader_.sendRaw(burst);
    showStatus(QStringLiteral("Sendt %1 byte støy.").arg(burst.size()));
  });

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  // Reserves two lines of height so that a wrapped status message fits.
  status_->setMinimumHeight(status_->fontMetrics().lineSpacing() * 2);
  layout->addWidget(status_);
  layout->addStretch();
  refresh();
  showStatus(QStringLiteral("Leseren er koblet til."));
}

void ReaderPanel::refresh() {
  const bool plugged = reader_.plugged();
  // findChildren searches recursively, so this also reaches the buttons inside the group boxes.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    if (button->property("chip").toBool()) button->setEnabled(plugged);
  }
  unplug_->setEnabled(plugged);
  plug_->setEnabled(!plugged);
  if (!plugged) showStatus(QStringLiteral("Leseren er koblet fra."));
}

void ReaderPanel::showStatus(const QString& text) { status_->setText(text); }

// The status line converts the numbers back from Windows-1252 to UTF-8 for display, because
// sendEntered passes numbers already converted by readerText.
void ReaderPanel::sendChip(const std::string& chipNumber, const std::string& realNumber, int voltage) {
  reader_.sendChip(chipNumber, realNumber, voltage);
  showStatus(QStringLiteral("Sendt brikke %1, ekte nummer %2, spenning %3.")
                 .arg(utf8(formats::cp1252ToUtf8(chipNumber)), utf8(formats::cp1252ToUtf8(realNumber)))
                 .arg(voltage));
}

// Does nothing while the reader is unplugged. Return in a field still reaches here even when the
// Send button is disabled.
void ReaderPanel::sendEntered() {
  if (!reader_.plugged()) return;
  const QString chip = chipNumber_->text().trimmed();
  if (chip.isEmpty()) {
    showStatus(QStringLiteral("Skriv et brikkenummer."));
    return;
  }
  // An empty real number falls back to the chip number, as the field's placeholder says.
  const QString real = realNumber_->text().trimmed().isEmpty() ? chip : realNumber_->text().trimmed();
  const std::string volt = voltage_->text().trimmed().toStdString();
  int voltage = -1;
  // The whole trimmed text must parse as one int. "3a0" stops at 'a', so `end` misses the end.
  // "-5" parses but is below 0, and "1000" is above 999. An empty field is rejected on its own.
  // Every one of these shows the same message.
  const auto [end, error] = std::from_chars(volt.data(), volt.data() + volt.size(), voltage);
  if (volt.empty() || error != std::errc() || end != volt.data() + volt.size() || voltage < 0 || voltage > 999) {
    showStatus(QStringLiteral("Spenningen må være et helt tall fra 0 til 999."));
    return;
  }
  sendChip(readerText(chip), readerText(real), voltage);
}

// The command may plug or unplug the reader, so refresh() runs after it every time. The script
// line is shown only for a non-empty reply while the reader is still plugged in. After an unplug,
// refresh()'s "koblet fra" message therefore stays, and "quit" shows nothing.
std::optional<std::string> ReaderPanel::runCommand(const std::string& line) {
  const auto reply = reader_.command(line);
  refresh();
  if (reply && !reply->empty() && reader_.plugged()) {
    showStatus(QStringLiteral("Fra skript: %1").arg(utf8(line)));
  }
  return reply;
}

// Draws 0 to 253 and shifts each value from 2 up by two. So 0 and 1 stay, 2 becomes 4, and 253
// becomes 255: 254 possible bytes, with 2 and 3 left out.
std::string ReaderPanel::noiseBurst(std::mt19937& random) {
  std::uniform_int_distribution<int> length(64, 192);
  std::uniform_int_distribution<int> byte(0, 253);
  std::string burst(std::size_t(length(random)), '\0');
  for (char& c : burst) {
    int b = byte(random);
    if (b >= 0x02) b += 2;  // skips STX (0x02) and ETX (0x03)
    c = char(b);
  }
  return burst;
}

}  // namespace readerpanel
