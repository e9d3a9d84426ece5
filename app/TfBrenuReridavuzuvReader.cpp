// The window's reader link: port, framer, packet handler, commands, discovery and the search for a
// reader that was unplugged.
#include <QRect>
#include <QTimer>
#include <exception>
#include <optional>
#include <string>

#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "reader/EComPortExt.h"
#include "reader/ReaderCommand.h"
#include "reader/ReaderDiscovery.h"
#include "reader/ReaderLinkSettings.h"
#include "reader/ReaderPacket.h"
#include "reader/TComDataPacket.h"
#include "reader/TComPort.h"
#include "ui/BannerButton.h"
#include "ui/Edit.h"
#include "ui/ErrorBox.h"
#include "ui/ImageButton.h"
#include "ui/InputPrompt.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"
#include "ui/StationApplication.h"
#include "ui/StationWait.h"

namespace app {

using formats::W;

std::chrono::milliseconds TfBrenuReridavuzuv::readerCommandPause{50};
std::chrono::milliseconds TfBrenuReridavuzuv::readerSearchInterval{2000};

struct TfBrenuReridavuzuv::ReaderLink {
  reader::TComPort ComPort1;
  reader::TComDataPacket ComDataPacket1;
  // Runs only while a reader that was unplugged is being waited for.
  QTimer searchTimer;
  // The search button as designed; an info packet shrinks it, and it is shown as designed again
  // when the reader is lost.
  QRect searchButtonGeometry;
  std::string searchButtonCaption;
  // The last search found a reader (set before its port is opened).
  bool found = false;
  // A failed open of the found reader has been told to the operator; told again only after an
  // open has succeeded in between.
  bool openFailureReported = false;
  // Why the reader found at start-up could not be opened; shown by its start-up step.
  std::optional<std::string> startUpOpenFailure;

  // Registered with the station's wait, which holds the port's bytes while it runs.
  int heldSourceId = 0;

  ~ReaderLink() {
    ui::StationWait::removeHeldSource(heldSourceId);
    ComDataPacket1.setComPort(nullptr);
  }

  // Not connected again: the status strip as at start-up and the search button back.
  static void showNotConnected(TfBrenuReridavuzuv& w) {
    ReaderLink& link = *w.readerLink_;
    ui::MainForm& f = w.form_;
    f.lbusb->setCaption(W("Ikke tilkoblet"));
    // No code is in force while no reader listens; the next open sets it again.
    f.btkanal->setCaption("-");
    f.pnUsbok->hide();
    f.usbniks->show();
    f.usbok->hide();
    f.LMDButton1->setCaption(link.searchButtonCaption);
    f.LMDButton1->setGeometry(link.searchButtonGeometry);
    f.LMDButton1->show();
  }

  // The search and the open that follows it, shared by start-up, the search button and the
  // search for a lost reader. Raises the first error, as their guarded blocks expect.
  static void searchAndOpen(TfBrenuReridavuzuv& w) {
    ReaderLink& link = *w.readerLink_;
    link.found = false;
    try {
      w.visklokke();
      link.ComPort1.open();
    } catch (const reader::EComPortExt& error) {
      // A write failure of the after-open command leaves the port open: that reader is connected.
      if (link.found && !link.ComPort1.connected()) openFailed(w, error);
      throw;
    }
    if (link.ComPort1.connected()) link.openFailureReported = false;
  }

  // The search found a reader but its port cannot be opened (the user may not open it, another
  // program holds it, or it is not where the device root says). It is not shown as connected,
  // the operator is told why once, and it is tried again every search interval until it opens.
  static void openFailed(TfBrenuReridavuzuv& w, const reader::EComPortExt& error) {
    ReaderLink& link = *w.readerLink_;
    showNotConnected(w);
    if (!link.searchTimer.isActive()) link.searchTimer.start(int(readerSearchInterval.count()));
    if (link.openFailureReported) return;
    link.openFailureReported = true;
    const std::string text = openFailureText(error);
    // At start-up the box waits for its turn among the start-up steps, over the window.
    if (!w.startUpFinished()) {
      link.startUpOpenFailure = text;
      return;
    }
    // From the event loop, once the handler that searched has returned.
    QTimer::singleShot(0, &w, [text] { ui::showError(text); });
  }

  static std::string openFailureText(const reader::EComPortExt& error) {
    std::string text = error.what();
    switch (error.kind()) {
      case reader::SerialErrorKind::Permission:
        text += W("\nBrukeren mangler tilgang til porten. Legg brukeren i gruppen dialout og logg inn på nytt.");
        break;
      case reader::SerialErrorKind::Busy:
        text += W("\nPorten brukes av et annet program.");
        break;
      case reader::SerialErrorKind::NotFound:
        text += W("\nPorten finnes ikke.");
        break;
      default:
        break;
    }
    return text;
  }

  // One tick of the search for a lost reader, or for one that could not be opened: the search
  // button's sequence, without its battery buttons, until the port is open again.
  static void searchAgain(TfBrenuReridavuzuv& w) {
    ReaderLink& link = *w.readerLink_;
    if (!link.ComPort1.connected()) {
      try {
        searchAndOpen(w);
      } catch (...) {
        // Not back yet, or not ready to open: the next tick tries again.
      }
    }
    if (link.ComPort1.connected()) link.searchTimer.stop();
  }
};

void TfBrenuReridavuzuv::ReaderLinkDeleter::operator()(ReaderLink* link) const { delete link; }

reader::TComPort& TfBrenuReridavuzuv::ComPort1() { return readerLink_->ComPort1; }
reader::TComDataPacket& TfBrenuReridavuzuv::ComDataPacket1() { return readerLink_->ComDataPacket1; }

void TfBrenuReridavuzuv::createReaderLink() {
  readerLink_.reset(new ReaderLink);
  ReaderLink& link = *readerLink_;
  link.searchButtonGeometry = form_.LMDButton1->geometry();
  link.searchButtonCaption = form_.LMDButton1->caption();

  link.ComDataPacket1.setComPort(&link.ComPort1);
  // Reader bytes that come during a request or a command pause are handled after it.
  reader::TComPort* port = &link.ComPort1;
  link.heldSourceId = ui::StationWait::addHeldSource({[port] { port->hold(); }, [port] { port->release(); },
                                                      [port] { return port->holdingData(); },
                                                      [port] { return port->releaseOne(); }});
  // Each chunk and a loss take their place among the keys and clicks that wait with them.
  link.ComPort1.OnHeldArrival = [id = link.heldSourceId] { ui::StationWait::noteArrival(id); };
  // An error from the packet handler or the check it starts goes to the error box; the port
  // goes on receiving.
  link.ComDataPacket1.OnPacket = [this](reader::TComDataPacket&, std::string_view packet) {
    ui::runGuarded([&] { ComDataPacket1Packet(std::string(packet)); });
  };
  link.ComPort1.OnDispatchError = [](reader::TComPort&, std::exception_ptr error) {
    ui::runGuarded([&] { std::rethrow_exception(error); });
  };
  link.ComPort1.OnBeforeOpen = [this](reader::TComPort&) { ComPort1BeforeOpen(); };
  link.ComPort1.OnAfterOpen = [this](reader::TComPort&) { ComPort1AfterOpen(); };
  // The port has already closed itself; no error box, the search brings the reader back.
  link.ComPort1.OnDeviceLost = [this](reader::TComPort&, const reader::EComPortExt&) {
    ReaderLink::showNotConnected(*this);
    readerLink_->searchTimer.start(int(readerSearchInterval.count()));
  };
  link.searchTimer.setTimerType(Qt::PreciseTimer);
  connect(&link.searchTimer, &QTimer::timeout, this, [this] {
    ui::runGuarded([&] { ReaderLink::searchAgain(*this); });
  });

  auto guard = [this](void (TfBrenuReridavuzuv::*handler)()) {
    return [this, handler] { ui::runGuarded([&] { (this->*handler)(); }); };
  };
  connect(form_.NLDOnOffSwitch1, &ui::OnOffSwitch::clicked, this, guard(&TfBrenuReridavuzuv::NLDOnOffSwitch1Click));
  connect(form_.NLDOnOffEmit, &ui::OnOffSwitch::clicked, this, guard(&TfBrenuReridavuzuv::NLDOnOffSwitch1Click));
  connect(form_.btkanal, &ui::BannerButton::clicked, this, guard(&TfBrenuReridavuzuv::btkanalClick));
  connect(form_.LMDButton4, &ui::BannerButton::clicked, this, guard(&TfBrenuReridavuzuv::LMDButton4Click));
  connect(form_.LMDButton1, &ui::BannerButton::clicked, this, guard(&TfBrenuReridavuzuv::LMDButton1Click));
}

void TfBrenuReridavuzuv::readerStartup() {
  ReaderLink& link = *readerLink_;
  // Provisional framing until the first open sets the reader's own.
  link.ComDataPacket1.setStartString("\x02");
  link.ComDataPacket1.setStopString("\r");
  // A missing or foreign port under the initial name must not keep a plugged-in reader from
  // being found, so its failure does not end the block.
  try {
    link.ComPort1.open();
  } catch (...) {
  }
  ReaderLink::searchAndOpen(*this);
}

void TfBrenuReridavuzuv::showReaderNotConnected() { ReaderLink::showNotConnected(*this); }

void TfBrenuReridavuzuv::showReaderOpenFailure() {
  std::optional<std::string> text;
  text.swap(readerLink_->startUpOpenFailure);
  if (text) ui::showError(*text);
}

void TfBrenuReridavuzuv::ComPort1BeforeOpen() {
  reader::applyReaderLinkSettings(readerLink_->ComPort1, readerLink_->ComDataPacket1);
}

namespace {
// The station's commands go out one byte per write. A pause blocks the handlers, not the window.
void writeBytes(reader::TComPort& port, const std::string& command, std::chrono::milliseconds pause) {
  for (char c : command) {
    port.WriteStr(std::string_view(&c, 1));
    ui::StationWait::pause(pause);
  }
}
}  // namespace

void TfBrenuReridavuzuv::ComPort1AfterOpen() {
  const std::string code = reader::afterOpenCode(!form_.NLDOnOffSwitch1->Off());
  // A switch clicked while no reader is connected puts no code in force (the write below fails):
  // btkanal keeps its "-".
  if (readerLink_->ComPort1.connected()) form_.btkanal->setCaption(code);
  writeBytes(readerLink_->ComPort1, reader::codeCommand(code), readerCommandPause);
  ui::StationWait::pause(readerCommandPause);
}

void TfBrenuReridavuzuv::NLDOnOffSwitch1Click() { ComPort1AfterOpen(); }

void TfBrenuReridavuzuv::btkanalClick() {
  // The caption stays until the reader reports its new code.
  const std::int32_t next = reader::nextChannel(form_.btkanal->caption());
  writeBytes(readerLink_->ComPort1, reader::codeCommand(std::to_string(next)), {});
}

void TfBrenuReridavuzuv::LMDButton4Click() {
  // Cancel leaves the offered value, so it sends 199 too.
  std::string value = "199";
  ui::inputQuery("Kode ecu", "Angi kode", value);
  writeBytes(readerLink_->ComPort1, reader::codeCommand(value), {});
  form_.btkanal->setCaption(value);
}

void TfBrenuReridavuzuv::ComDataPacket1Packet(const std::string& str) {
  const reader::ReaderPacket packet = reader::readReaderPacket(str);
  if (packet.info) {
    form_.lbusb2->setCaption("ECU");
    const QRect g = form_.LMDButton1->geometry();
    form_.LMDButton1->setCaption("");
    form_.LMDButton1->setGeometry(265, g.y(), 25, g.height());
    form_.btkanal->setCaption(packet.code);
    return;
  }

  // A chip that was read is checked even when showing its fields failed; the failure is raised
  // after the check.
  bool startCheck = false;
  std::exception_ptr failure;
  try {
    ektebrikkenr.clear();
    if (packet.realNumber) {
      ektebrikkenr = *packet.realNumber;
      startCheck = true;
    }
    if (packet.chipNumber) {
      form_.Edit1->setCaption(*packet.chipNumber);
      startCheck = true;
      if (!form_.NLDOnOffSwitch1->Off() && packet.voltage) {
        const std::int32_t volt = *packet.voltage;
        if (reader::voltageSufficient(volt)) {
          form_.btBatteri_er_Ikke_ok->hide();
          form_.btBatteri_er_ok->setCaption("Spenning:" + std::to_string(volt));
          form_.btBatteri_er_ok->show();
          form_.btBatteri_er_ok->repaint();
        } else {
          form_.btBatteri_er_Ikke_ok->setCaption("For lav Spenning:" + std::to_string(volt));
          form_.btBatteri_er_Ikke_ok->show();
          form_.btBatteri_er_Ikke_ok->repaint();
          form_.btBatteri_er_ok->hide();
        }
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (startCheck) Button1Click();
  if (failure) std::rethrow_exception(failure);
}

void TfBrenuReridavuzuv::visklokke() {
  const std::optional<std::string> found = reader::discoverReaderPort();
  if (!found) return;
  readerLink_->found = true;
  // Reopens an open port under a new name (sending the after-open command there); when that
  // fails, the status below is not shown and the caller shows the reader as not connected.
  readerLink_->ComPort1.setPort(*found);
  // A long port name would run into "ECU": it is cut short of it, whole as the strip's tooltip.
  form_.lbusb->setCaptionWithin(*found, [this] { return form_.lbusb2->x() - 6; }, form_.pnUsbok);
  form_.pnUsbok->show();
  form_.usbniks->hide();
  form_.usbok->show();
  form_.LMDButton1->hide();
}

void TfBrenuReridavuzuv::LMDButton1Click() {
  try {
    ReaderLink::searchAndOpen(*this);
    form_.btBatteri_er_Ikke_ok->hide();
    form_.btBatteri_er_ok->hide();
  } catch (...) {
  }
}

}  // namespace app
