// ReaderPanel: the demo's "Simulert brikkeleser" window, which places chips on the simulated
// reader, unplugs and plugs it, and sends line noise, so the demo needs no terminal.
#pragma once

#include <QWidget>
#include <optional>
#include <random>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace readersim {
class ReaderSimulator;
}

namespace readerpanel {

class ReaderPanel : public QWidget {
  Q_OBJECT

 public:
  // The panel drives `reader`, which must outlive it.
  explicit ReaderPanel(readersim::ReaderSimulator& reader, QWidget* parent = nullptr);

  // Runs one line command of the reader simulator (as a script sends through the demo's FIFO)
  // and shows the panel's state afterwards. Returns the simulator's reply, nothing for "quit".
  std::optional<std::string> runCommand(const std::string& line);

  // Enables what fits the reader's state: chips and noise only while it is plugged in.
  void refresh();

  // A burst of line noise: 64 to 192 random bytes, none of them the packet delimiters STX and
  // ETX, so that it falls between packets as noise on an idle line does, and the framer drops it.
  static std::string noiseBurst(std::mt19937& random);

 private:
  void sendChip(const std::string& chipNumber, const std::string& realNumber, int voltage);
  void sendEntered();
  void showStatus(const QString& text);

  readersim::ReaderSimulator& reader_;
  std::mt19937 random_;
  QLineEdit* chipNumber_;
  QLineEdit* realNumber_;
  QLineEdit* voltage_;
  QPushButton* unplug_;
  QPushButton* plug_;
  QLabel* status_;
};

}  // namespace readerpanel
