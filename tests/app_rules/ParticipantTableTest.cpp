// The participant table: cutting, first-appended-wins locate, exact keys, closed-table error.
#include <gtest/gtest.h>

#include "app/ParticipantTable.h"

namespace {

using T = app::ParticipantTable;

TEST(ParticipantTable, LocateFindsTheFirstAppendedRecordExactly) {
  T mem;
  mem.open();
  mem.append("1", "Kari", "Nordmann", "", "1234566");
  mem.append("2", "Ola", "Hansen", "1234566", "");
  mem.append("3", "Per", "Berg", "1234566", "");

  ASSERT_TRUE(mem.locate(T::chip1, "1234566"));
  EXPECT_EQ(mem.fieldText(T::startnummer), "2");  // first of the two chip1 records
  ASSERT_TRUE(mem.locate(T::chip2, "1234566"));
  EXPECT_EQ(mem.fieldText(T::fornavn), "Kari");

  EXPECT_FALSE(mem.locate(T::chip1, "1234566 "));  // no trimming
  EXPECT_FALSE(mem.locate(T::fornavn, "kari"));    // case-sensitive
  // A failed locate leaves the current record where it was.
  EXPECT_EQ(mem.fieldText(T::fornavn), "Kari");
  // Empty fields are values too: the first record with an empty chip1 is Kari's.
  ASSERT_TRUE(mem.locate(T::chip1, ""));
  EXPECT_EQ(mem.fieldText(T::startnummer), "1");
}

TEST(ParticipantTable, LongValuesAreCutToTheirFieldSize) {
  T mem;
  mem.open();
  const std::string last120(120, 'x');
  mem.append("123456789", "Kari", last120, "12345678901", "");
  ASSERT_TRUE(mem.locate(T::chip1, "1234567890"));
  EXPECT_EQ(mem.fieldText(T::startnummer), "12345678");
  EXPECT_EQ(mem.fieldText(T::etternavn), std::string(100, 'x'));
  EXPECT_EQ(mem.fieldText(T::chip1), "1234567890");
  // A key of more than ten characters never matches a chip field.
  EXPECT_FALSE(mem.locate(T::chip1, "12345678901"));
}

TEST(ParticipantTable, ClosedTableRaisesAndReopeningEmptiesIt) {
  T mem;
  EXPECT_THROW(mem.locate(T::chip1, "1"), app::ETableError);
  mem.open();
  mem.append("1", "A", "B", "7", "");
  EXPECT_EQ(mem.recordCount(), 1u);
  mem.open();  // a new download starts from an empty table
  EXPECT_EQ(mem.recordCount(), 0u);
  EXPECT_FALSE(mem.locate(T::chip1, "7"));
  mem.close();
  try {
    mem.locate(T::chip1, "7");
    FAIL() << "locate on a closed table must raise";
  } catch (const app::ETableError& e) {
    EXPECT_NE(std::string(e.what()).find("startliste"), std::string::npos) << e.what();
  }
}

}  // namespace
