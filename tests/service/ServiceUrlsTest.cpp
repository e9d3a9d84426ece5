// Request URLs built from the endpoint table, and the host addresses from the environment.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "formats/Cp1252.h"
#include "service/ServiceUrls.h"

namespace {

using namespace std::chrono;
using namespace service;

// The event base ends in "/", yet the expected URLs show one slash before the path, so a trailing
// slash on a base is dropped. The journal base has no port.
const ServiceHosts kHosts{"http://events.test:8080/", "https://secure.test:5151", "http://10.0.0.7"};

TEST(ServiceUrls, EventListWindowIsTodayToFiveDaysLater) {
  struct Case {
    year_month_day today;
    const char* from;
    const char* to;
  };
  // The window runs from today to today plus five days, across a year's end and across February.
  // In 2028, 26 February plus five days passes the 29th and lands on 2 March. In 2027 it lands on
  // 3 March.
  const Case cases[] = {
      {2026y / March / 8, "2026-03-08", "2026-03-13"},
      {2026y / December / 30, "2026-12-30", "2027-01-04"},
      {2028y / February / 26, "2028-02-26", "2028-03-02"},  // through 29 February
      {2027y / February / 26, "2027-02-26", "2027-03-03"},
  };
  for (const Case& c : cases) {
    // Empty values keep their keys, and the last value "false " ends in a space that becomes
    // "%20".
    EXPECT_EQ(eventListUrl(kHosts, c.today),
              std::string("http://events.test:8080/FartlekWS/FLService.svc/eventsWithFilter?fromDate=") +
                  c.from + "&toDate=" + c.to +
                  "&arrangorUID=&showGren=&serie=&forbund=&showAll=true&pageRows=99&page=1"
                  "&sortDir=asc&speaker=false%20");
  }
}

TEST(ServiceUrls, EachEndpointOnItsHostWithItsKeysInOrder) {
  // Keys appear in the endpoint's order, and the password's space is encoded as "%20".
  EXPECT_EQ(startListUrl(kHosts, "ola", "p w", "4711"),
            "http://events.test:8080/FartlekWS/FLEventService.svc/v1/LTSGetEventData"
            "?username=ola&password=p%20w&EventUID=4711&ClientUID=0&cmd=All");
  // The owner lookup uses the secure host, not the event host.
  EXPECT_EQ(ownerLookupUrl(kHosts, "4711", "4123451"),
            "https://secure.test:5151/getTagOwner?eventUID=4711&bib=4123451");
  // The Windows-1252 password's "&" is escaped, and its "ø" is sent as UTF-8. The empty event UID
  // still produces "eventUID=".
  EXPECT_EQ(setChipsUrl(kHosts, "ola", formats::W("hemmelig&ø"), "", "12", "4123451"),
            "https://secure.test:5151/FartlekWS/FLEVentService.svc/v1/setChips"
            "?username=ola&password=hemmelig%26%C3%B8&eventUID=&bib=12&chip2=4123451");
  // The journal's value is encoded like every other.
  EXPECT_EQ(journalUrl(kHosts, "35 0#1"),
            "http://10.0.0.7/brenu/get_last_journalentries.php?Y=35%200%231");
}

TEST(ServiceUrls, UnconfiguredHostLeavesOnlyPathAndQuery) {
  // A default ServiceHosts has empty bases, so the URL is its path and query alone.
  const ServiceHosts none{};
  EXPECT_EQ(journalUrl(none, "1"), "/brenu/get_last_journalentries.php?Y=1");
}

// buildUrl checks the number of values against the endpoint's keys. OwnerLookup takes exactly two,
// so one or three throw, and StartList refuses an empty list.
TEST(ServiceUrls, WrongNumberOfValuesIsRefused) {
  EXPECT_THROW(buildUrl(kHosts, Endpoint::OwnerLookup, {"4711"}), std::invalid_argument);
  EXPECT_THROW(buildUrl(kHosts, Endpoint::OwnerLookup, {"4711", "1", "2"}), std::invalid_argument);
  EXPECT_THROW(buildUrl(kHosts, Endpoint::StartList, {}), std::invalid_argument);
}

// The test sets the process environment and unsets it afterwards, so other tests do not read these
// addresses.
TEST(ServiceHostsTest, ReadsTheThreeAddressesFromTheEnvironment) {
  setenv("BRIKKESJEKK_EVENT_URL", "http://127.0.0.1:1", 1);
  setenv("BRIKKESJEKK_SERVICE_URL", "https://127.0.0.1:2//", 1);
  unsetenv("BRIKKESJEKK_JOURNAL_URL");
  const ServiceHosts hosts = ServiceHosts::fromEnvironment();
  EXPECT_EQ(hosts.base(ServiceHost::Event), "http://127.0.0.1:1");
  // The "//" after the service port is stripped entirely, and an unset variable gives an empty
  // base.
  EXPECT_EQ(hosts.base(ServiceHost::Service), "https://127.0.0.1:2");
  EXPECT_EQ(hosts.base(ServiceHost::Journal), "");
  unsetenv("BRIKKESJEKK_EVENT_URL");
  unsetenv("BRIKKESJEKK_SERVICE_URL");
}

}  // namespace
