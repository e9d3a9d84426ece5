// The main window's start-up setup: the configuration from files and environment, the note when
// nothing is configured, and the practice station's marking.
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "app/ConfigFile.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "ui/Fonts.h"
#include "ui/MessageBox.h"
#include "ui/Panel.h"

namespace app {

using formats::W;

namespace {

// Unlike every verdict colour, so that the marker is never read as a check's answer.
const QColor kPracticeBlue{0x00, 0x00, 0x80};

const char* const kServiceAddresses[] = {"BRIKKESJEKK_EVENT_URL", "BRIKKESJEKK_SERVICE_URL",
                                         "BRIKKESJEKK_JOURNAL_URL"};

}  // namespace

void TfBrenuReridavuzuv::applyConfiguration() {
  const Configuration configuration =
      readConfiguration(setup_.readConfigFiles ? readConfigFiles() : std::vector<ConfigSource>{}, processEnvironment);
  configurationProblems_ = checkConfiguration(configuration);
  // The other parts read the environment, so a file's value goes there (the environment's own
  // values are there already); a value that cannot be used is left out, as if unset.
  for (const auto& [key, setting] : configuration.settings) {
    const bool usable = std::none_of(configurationProblems_.begin(), configurationProblems_.end(),
                                     [&](const ConfigProblem& problem) { return problem.variable == key; });
    if (usable) qputenv(key.c_str(), QByteArray::fromStdString(setting.value));
    else qunsetenv(key.c_str());
  }
  nothingConfigured_ = std::none_of(std::begin(kServiceAddresses), std::end(kServiceAddresses),
                                    [&](const char* key) { return configuration.settings.contains(key); });
}

void TfBrenuReridavuzuv::showNothingConfigured() {
  const std::vector<std::string> paths = configFilePaths();
  std::string text = W(
      "Ingen tjenesteadresse er satt opp.\n"
      "\n"
      "Stasjonen sjekker likevel brikkenummer, alder og batterispenning, men uten tjenestene "
      "finner den ikke arrangement, eier eller batteribytte.\n"
      "\n"
      "Adressene settes i innstillingsfilen\n");
  if (!paths.empty()) text += formats::utf8ToCp1252(paths.front()) + "\n";
  if (paths.size() > 1) text += W("(for alle brukere: ") + formats::utf8ToCp1252(paths[1]) + ")\n";
  text += W(
      "\n"
      "Øvingsmodus («Brikkesjekk – øvingsmodus» i menyen, eller brikkesjekk --ovingsmodus) viser "
      "alle svar uten noe oppsett.");
  ui::showMessage(text);
}

void TfBrenuReridavuzuv::markPractice() {
  setWindowTitle(windowTitle() + QStringLiteral(" – ØVINGSMODUS"));
  // In the set-up box, right of the start list controls, where the operator looks to choose the
  // event.
  auto* marker = new ui::Panel(form_.GroupBox1);
  marker->setObjectName(QStringLiteral("pnOvingsmodus"));
  marker->setGeometry(120, 110, 146, 28);
  marker->setColor(kPracticeBlue);
  auto* text = new QLabel(QStringLiteral("ØVINGSMODUS"), marker);
  text->setObjectName(QStringLiteral("lbOvingsmodus"));
  text->setFont(ui::stationFont(12, true));
  text->setAlignment(Qt::AlignCenter);
  text->setToolTip(QStringLiteral("Simulert leser og simulerte tjenester: ingen ekte sjekk"));
  QPalette palette = text->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  text->setPalette(palette);
  auto* layout = new QVBoxLayout(marker);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text);
}

}  // namespace app
