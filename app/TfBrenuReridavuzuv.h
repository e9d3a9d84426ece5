// The station's main window: owns the form, every long-lived component, and the check logic.
#pragma once

#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CheckRecord.h"
#include "app/ConfigCheck.h"
#include "app/LookupFailure.h"
#include "app/ParticipantTable.h"
#include "app/StationSetup.h"
#include "app/StationTimer.h"
#include "ui/MainForm.h"

namespace formats {
class TXmlScanner;
class TAttrList;
}  // namespace formats

namespace service {
struct ServiceClients;
struct ServiceHosts;
}  // namespace service

namespace ui {
class JvLoginDialog;
class RunnerWindow;
}  // namespace ui

namespace reader {
class TComPort;
class TComDataPacket;
}  // namespace reader

namespace app {

class CheckLog;
class StartOverview;
class VerdictPlayer;
class OutboxStore;
class OutboxSender;
class OutboxListWindow;
struct OutboxEntry;
struct OutboxResult;

class TfBrenuReridavuzuv : public QWidget {
  Q_OBJECT

 public:
  explicit TfBrenuReridavuzuv(QWidget* parent = nullptr);
  explicit TfBrenuReridavuzuv(const StationSetup& setup, QWidget* parent = nullptr);
  ~TfBrenuReridavuzuv() override;

  const ui::MainForm& controls() const { return form_; }

  // --- Start-up and the chip-number field ------------------------------------------------------
  // The reader start-up and the event list. Runs once, from the start-up steps after the window
  // is first shown, never from the constructor.
  void FormCreate();
  // True once every start-up step has run (its boxes closed).
  bool startUpFinished() const { return startUpFinished_; }
  void Edit1Enter();
  void Edit1KeyPress(char& key);
  void Edit1Exit();
  void Timer1Timer();
  void Timer2Timer();

  // --- The check ------------------------------------------------------------------------------
  void Button1Click();
  void LMDButton2Click();
  void sjekklokalt();
  void sjekknavn();

  // --- Owner lookup over the service (TfBrenuReridavuzuvService.cpp) ---------------------------
  void XmlScannerStartTag(std::string_view tagName, const formats::TAttrList& attributes);
  void XmlScannerEmptyTag(std::string_view tagName, const formats::TAttrList& attributes);
  void XmlScannerEndTag(std::string_view tagName);

  // --- Event list and selection (TfBrenuReridavuzuvService.cpp) -------------------------------
  void SpeedButton1Click();
  void cbeventuidSelect();

  // --- Account login, start list, unknown-chip registration (TfBrenuReridavuzuvStartList.cpp) --
  void JvLoginDialog1GetPassword(const std::string& userName, std::string& password);
  void onofflokalClick();
  void splokalhentClick();
  void btukjentClick();
  void edukjentEnter();  // with the field handlers, in TfBrenuReridavuzuv.cpp
  void edukjentKeyPress(char& key);

  // --- Reader link (defined in TfBrenuReridavuzuvReader.cpp) -----------------------------------
  void ComDataPacket1Packet(const std::string& str);
  void ComPort1BeforeOpen();
  void ComPort1AfterOpen();
  void NLDOnOffSwitch1Click();
  void btkanalClick();
  void LMDButton4Click();
  void visklokke();
  void LMDButton1Click();
  reader::TComPort& ComPort1();
  reader::TComDataPacket& ComDataPacket1();
  // The pause after each byte of the after-open command (50 ms) and the interval of the search
  // for a reader that was unplugged (2 s); tests shorten them before creating a window.
  static std::chrono::milliseconds readerCommandPause;
  static std::chrono::milliseconds readerSearchInterval;

  // --- The check log and the verdict sound (TfBrenuReridavuzuvRecord.cpp) -----------------------
  // Called where a check's display becomes final: writes the check's line to the log, plays its
  // sound and shows it on the runner screen, from what the window shows. Never waits for the
  // disk or the sound device. A registration that did not simply get an answer names its
  // outcome for the log.
  void sjekkferdig(CheckStage stage, const std::string& registeredStartnr = {},
                   const std::string& registrationOutcome = {});
  // What the window shows of the check that just ended.
  CheckSnapshot shownCheck(CheckStage stage) const;
  CheckLog& checkLog() { return *checkLog_; }
  // Replaces the sound player; null makes the station silent.
  void setVerdictPlayer(std::unique_ptr<VerdictPlayer> player);

  // --- The start overview (TfBrenuReridavuzuvOverview.cpp) -------------------------------------
  // "Oversikt": opens the overview of who has been checked.
  void btoversiktClick();
  // "Hent startliste" in the overview: logs in if no credentials are held, then downloads the
  // start list into the participant table, leaving local checking as it is.
  void overviewFetchStartList();
  StartOverview& startOverview() { return *startOverview_; }

  // --- The registration outbox (TfBrenuReridavuzuvOutbox.cpp) -----------------------------------
  // The indicator: runs the login dialog when entries wait for credentials, else opens the list.
  void btutboksClick();
  void showOutboxList();
  OutboxStore& outbox();
  OutboxSender& outboxSender();
  // The list window, once opened.
  OutboxListWindow* outboxList() const;

  // --- The runner screen (TfBrenuReridavuzuvRunner.cpp) ----------------------------------------
  // Opens or closes the runner screen.
  void btLoperClick();
  ui::RunnerWindow& runnerWindow();

  // Check state.
  std::string ektebrikkenr;
  bool leiebrikke = false;
  bool alderok = false;
  bool eierfunnet = false;
  // Why the last owner lookup over the service got no answer; empty when it got one (or none
  // was made since). Set and cleared by sjekknavn.
  std::optional<LookupFailure> ownerLookupFailure;

  // What the start-up check found wrong in the environment; each of those variables was unset
  // before anything read it. Shown once, in one message box, after the window is first shown.
  const std::vector<ConfigProblem>& configurationProblems() const { return configurationProblems_; }
  void showConfigurationProblems();
  // True when no service address was given at all (a fresh install); with the setup's
  // tellWhenNothingConfigured the window then says so once, after the problems above
  // (TfBrenuReridavuzuvSetup.cpp).
  bool nothingConfigured() const { return nothingConfigured_; }
  void showNothingConfigured();

  // Service credentials, in memory only.
  std::string brukernavn;
  std::string passord;

  // The three HTTP clients and the addresses of their hosts.
  service::ServiceClients& clients();
  const service::ServiceHosts& hosts() const;

  // The scanner of owner-lookup replies.
  formats::TXmlScanner& XmlScanner();

  // The login dialog run by a registration when no credentials are held.
  ui::JvLoginDialog& JvLoginDialog1();

  // Participant table for local checks.
  ParticipantTable mem;

  // The timed reset and the countdown bar.
  StationTimer Timer1{10000};
  StationTimer Timer2{1000};

 protected:
  void showEvent(QShowEvent* event) override;
  // Asks first when registrations wait in the outbox.
  void closeEvent(QCloseEvent* event) override;
  // Qt moves the focus on along the tab chain when the control holding it is hidden; here no
  // control has the focus after such a hide (see the definition).
  bool focusNextPrevChild(bool next) override;

 private:
  std::vector<ConfigProblem> configurationProblems_;
  bool shownOnce_ = false;
  StationSetup setup_;
  bool nothingConfigured_ = false;
  // Reads the configuration (files and environment), leaves what can be used in the environment
  // for the parts that read it, and keeps what cannot (TfBrenuReridavuzuvSetup.cpp).
  void applyConfiguration();
  // The practice station's caption and marker.
  void markPractice();
  bool startUpFinished_ = false;
  // The start-up steps, run once from the event loop after the window is first shown.
  void startUp();
  // True while the owner lookup moves the focus into the registration entry: leaving the chip
  // number field then is no sign of a new manual check, so the voltage of the chip being
  // checked stays on screen.
  bool lookupMovesFocus_ = false;
  // The journal lookup inside the age test; true when the battery was replaced.
  bool batteryReplaced(const std::string& numberText);
  // The owner panel when no event was ever chosen: nothing can be looked up or registered.
  void showNoEventChosen();
  // The owner panel after a lookup that got no answer.
  void showOwnerLookupFailure(LookupFailure failure);
  // Applies the owner verdict rule to the panels once an owner is found.
  void applyOwnerVerdict();
  void connectHandlers();
  // Wires the login, start list and registration handlers (TfBrenuReridavuzuvStartList.cpp).
  void connectStartListHandlers();

  // Reader link: created and started by the reader part of the window.
  struct ReaderLink;
  struct ReaderLinkDeleter {
    void operator()(ReaderLink* link) const;
  };
  std::unique_ptr<ReaderLink, ReaderLinkDeleter> readerLink_;
  void createReaderLink();
  // The guarded reader start-up block of FormCreate; raises on the first failing step.
  void readerStartup();
  // The reader status strip as when no reader is connected.
  void showReaderNotConnected();
  // Shows why the found reader could not be opened at start-up, if it could not.
  void showReaderOpenFailure();

  // The service side of the window: clients, host addresses, scanner, login dialog. Created
  // with the window (TfBrenuReridavuzuvService.cpp).
  struct ServiceLink;
  struct ServiceLinkDeleter {
    void operator()(ServiceLink* link) const;
  };
  std::unique_ptr<ServiceLink, ServiceLinkDeleter> serviceLink_;
  void createServiceLink();

  // The outbox of registrations that could not reach the service, and its sender.
  struct OutboxLink;
  struct OutboxLinkDeleter {
    void operator()(OutboxLink* link) const;
  };
  std::unique_ptr<OutboxLink, OutboxLinkDeleter> outboxLink_;
  void createOutboxLink();
  void outboxResult(const OutboxResult& result);
  void refreshOutbox();
  // The credentials held now go to the sender too (they stay in memory there as here).
  void shareCredentials();
  // The registration outcomes on the owner panel, each with its log line.
  void keepInOutbox(const std::string& eventUid, const std::string& chip, const std::string& bib);
  void showRegistrationRefused(const std::string& cause, bool credentialsRefused);
  void showRegistrationUncertain();
  // After an owner lookup that found no owner: a chip waiting in the outbox shows its queued
  // start number instead of the registration entry. True when it did.
  bool showQueuedChip();

  // Created with the window from the environment; neither touches disk or device until used.
  std::unique_ptr<CheckLog> checkLog_;
  std::unique_ptr<VerdictPlayer> verdictPlayer_;
  void createRecordLink();
  // Created after the check log: it reads today's log file before the first check.
  std::unique_ptr<StartOverview> startOverview_;
  void createStartOverview();

  // The runner screen, and the screen BRIKKESJEKK_RUNNER_SCREEN opens it on at start.
  std::unique_ptr<ui::RunnerWindow> runner_;
  std::optional<int> runnerScreenAtStart_;
  void createRunnerLink();
  void openRunnerAtStart();
  // The runner screen follows the check: the verdict so far when a lookup starts, the final
  // verdict from the check's snapshot, the waiting screen at the timed reset.
  void runnerLookupStarts();
  void runnerShowsFinal(const CheckSnapshot& s);
  void runnerShowsWaiting();

  ui::MainForm form_;
};

}  // namespace app
