// The feed's choice of the newest files and the ids of its entries.
#include "web/atom_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

// Exercises the bounded choice of newest files and the stability of entry ids. entryOf() derives
// the file name from the order number, so the list namesOf() returns shows both which entries were
// kept and in what sequence.
FeedEntry entryOf(uint16_t day, uint64_t order) {
  FeedEntry entry;
  entry.dayNumber = day;
  entry.order = order;
  entry.fileName = "F" + std::to_string(order);
  return entry;
}

std::vector<std::string> namesOf(const std::vector<FeedEntry>& entries) {
  std::vector<std::string> names;
  for (const FeedEntry& entry : entries) names.push_back(entry.fileName);
  return names;
}

TEST(NewestFiles, KeepsTheLatestDaysAndOfTheLastDayTheFirstListed) {
  NewestFiles newest(3);
  const uint16_t days[] = {10, 30, 20, 30, 20, 5, 30};
  uint64_t order = 0;
  for (uint16_t day : days) {
    ++order;
    if (newest.wouldKeep(day)) newest.offer(entryOf(day, order));
  }
  // Day 30 comes at orders 2, 4 and 7, which fills the limit of 3; equal days stay in listing
  // order.
  EXPECT_EQ((std::vector<std::string>{"F2", "F4", "F7"}), namesOf(newest.newestFirst()));

  // Here offer() is called without asking wouldKeep(), so it has to hold the limit itself: of
  // seven entries the oldest days, 10 and 5 (F1 and F6), drop out.
  NewestFiles few(5);
  order = 0;
  for (uint16_t day : days) few.offer(entryOf(day, ++order));
  EXPECT_EQ((std::vector<std::string>{"F2", "F4", "F7", "F3", "F5"}), namesOf(few.newestFirst()));
}

TEST(NewestFiles, HoldsNoMoreThanItsLimit) {
  constexpr size_t kTestLimit = 500;
  NewestFiles newest(kTestLimit);
  for (uint64_t order = 1; order <= 10000; ++order) {
    // Days run from 0 to 976 and start again, so new days keep displacing old ones. Each of the
    // latest days comes ten times, so the 500 kept are days 927 to 976.
    auto day = static_cast<uint16_t>(order % 977);
    if (newest.wouldKeep(day)) newest.offer(entryOf(day, order));
  }
  std::vector<FeedEntry> kept = newest.newestFirst();
  ASSERT_EQ(kTestLimit, kept.size());
  EXPECT_EQ(976, kept.front().dayNumber);
  for (size_t i = 1; i < kept.size(); ++i) EXPECT_GE(kept[i - 1].dayNumber, kept[i].dayNumber);
}

TEST(FeedEntryId, StaysForTheSameFileAndDiffersForAnyOtherPart) {
  std::string id = feedEntryId("Board", 3, "FILE.ZIP", 15000);
  // The first check repeats the call unchanged; each of the next four alters a single argument.
  EXPECT_EQ(id, feedEntryId("Board", 3, "FILE.ZIP", 15000));
  EXPECT_NE(id, feedEntryId("Board2", 3, "FILE.ZIP", 15000));
  EXPECT_NE(id, feedEntryId("Board", 4, "FILE.ZIP", 15000));
  EXPECT_NE(id, feedEntryId("Board", 3, "FILE2.ZIP", 15000));
  EXPECT_NE(id, feedEntryId("Board", 3, "FILE.ZIP", 15001));
  // The parts are kept apart: "Board 1" of area 23 is not "Board 12" of area 3.
  EXPECT_NE(feedEntryId("B1", 23, "F", 1), feedEntryId("B12", 3, "F", 1));
}

}  // namespace
}  // namespace qx
