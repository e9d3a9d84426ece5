// Command line: --version, --help, --ovingsmodus, Qt's own options, and a usage error for everything else.
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

#ifndef BRIKKESJEKK_VERSION
#error "BRIKKESJEKK_VERSION must come from the build (the project's version)"
#endif

namespace app {

namespace {

// Options the application object itself reads and removes from the arguments: a volunteer never
// needs them, but a desktop session or a test may pass them (the "--" spelling is Qt's too).
constexpr std::array<std::string_view, 11> kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "style", "stylesheet"};
// Flags that take no value: readCommandLine skips each one alone and does not consume the argument
// after it.
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb",
                                                      "sync"};

// Exact, case-sensitive match of a name whose one or two leading dashes readCommandLine has
// already removed.
bool contains(const auto& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Exit code 2 with nothing on standard output; standard error gets the reason, a blank line, then
// the whole usage text.
CommandLineAnswer usageError(const std::string& reason) {
  return {2, {}, "brikkesjekk: " + reason + "\n\n" + usageText()};
}

}  // namespace

std::string versionText() { return std::string("brikkesjekk ") + BRIKKESJEKK_VERSION; }

std::string usageText() {
  return "Bruk: brikkesjekk [VALG]\n"
         "Sjekkstasjon for elektroniske løpsbrikker: legg brikken på leseren, eller skriv\n"
         "brikkenummeret og trykk Enter.\n"
         "\n"
         "Valg:\n"
         "  -h, --help         vis denne hjelpen og avslutt\n"
         "      --version      vis versjonen og avslutt\n"
         "      --ovingsmodus  øv uten leser og konto, mot simulert leser og tjenester\n"
         "Qt sine egne valg, som -platform og -style, går videre til Qt.\n"
         "\n"
         "Miljøvariabler:\n"
         "  BRIKKESJEKK_EVENT_URL    arrangementslisten og startlistene (skjema, vert og port)\n"
         "  BRIKKESJEKK_SERVICE_URL  den sikre tjenesten: eieroppslag og registrering\n"
         "  BRIKKESJEKK_JOURNAL_URL  journalen over batteribytter\n"
         "  BRIKKESJEKK_CA_FILE      PEM-fil med flere klarerte CA-sertifikater\n"
         "  BRIKKESJEKK_SYSFS_ROOT   enhetstreet der brikkeleseren letes etter (standard /sys)\n"
         "  BRIKKESJEKK_DEV_ROOT     mappen der serieporter åpnes (standard /dev)\n"
         "  BRIKKESJEKK_LOG_DIR      mappen for sjekkloggen (standard: programmets datamappe)\n"
         "  BRIKKESJEKK_DATA_DIR     datamappen, der utboksen for registreringer ligger\n"
         "  BRIKKESJEKK_SOUND        0 slår av lydene\n"
         "  BRIKKESJEKK_RUNNER_SCREEN  N åpner løperskjermen ved start på skjerm N (1: den andre)\n"
         "Uten en tjenesteadresse feiler oppslag mot den tjenesten som om den ikke svarte.\n"
         "Innstillingsfil: ~/.config/brikkesjekk/brikkesjekk.conf (NØKKEL=verdi per linje)\n"
         "foran /etc/xdg/brikkesjekk/brikkesjekk.conf; miljøvariablene går foran begge.\n";
}

// Scans left to right and answers at the first decisive argument, so order matters: "--help x"
// prints help, while "x --help" is a usage error because "x" is met first. A repeated
// --ovingsmodus only sets the flag again.
CommandLineAnswer readCommandLine(const std::vector<std::string>& arguments) {
  CommandLineAnswer start;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Empty `err`; any --ovingsmodus seen before is dropped, since the program ends here.
    if (argument == "--version") return {0, versionText() + "\n", {}};
    if (argument == "--help" || argument == "-h") return {0, usageText(), {}};
    if (argument == "--ovingsmodus") {
      start.practice = true;
      continue;
    }
    // Both spellings reduce to one name: "-platform" and "--platform" become "platform"; "---x"
    // becomes "-x" and is unknown, and a lone "-" or "--" becomes empty and is unknown too.
    std::string_view name = argument;
    if (name.starts_with("--")) name.remove_prefix(2);
    else if (name.starts_with("-")) name.remove_prefix(1);
    else return usageError("tar ingen argumenter, fikk «" + argument + "»");
    if (contains(kQtFlags, name)) continue;
    // Only these two options are accepted in the "name=value" form; any other option with "="
    // falls through to the unknown-option error.
    if (name.starts_with("style=") || name.starts_with("stylesheet=")) continue;
    if (contains(kQtOptionsWithValue, name)) {
      // Example: {"-platform"} fails here because the option is last, while {"-platform",
      // "offscreen"} skips both. The value is skipped unchecked, even when it starts with "-".
      if (i + 1 == arguments.size()) return usageError("valget «" + argument + "» mangler en verdi");
      ++i;
      continue;
    }
    return usageError("ukjent valg «" + argument + "»");
  }
  // No exitCode, so the caller opens the window, in practice mode when --ovingsmodus was seen.
  return start;
}

}  // namespace app
