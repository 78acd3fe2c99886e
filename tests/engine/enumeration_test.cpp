// SPDX-License-Identifier: GPL-3.0-or-later
// The canonical order, pruning and the combination step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/enumeration.h"

using namespace bexorel;

namespace {

// The walk calls this object for each candidate it finds and keeps no list itself, so items holds
// copies in the exact order of the walk.
struct Collected {
    std::vector<VariantCandidate> items;
    void operator()(const VariantCandidate& c) { items.push_back(c); }
};

// Takes pairs of decimal odds and stores their reciprocals, so odds of 2 become 0.5. The count is
// raised before the writes because events sit at 1 to eventCount; index 0 is not an event.
EventTable eventsOf(std::initializer_list<std::pair<long double, long double>> odds)
{
    EventTable t;
    for (auto [fair, line] : odds) {
        ++t.eventCount;
        t.fairProb[t.eventCount] = 1 / fair;
        t.lineProb[t.eventCount] = 1 / line;
    }
    return t;
}

std::vector<std::string> labels(const EventTable& events)
{
    std::atomic<bool> running{true};
    Collected sink;
    // 64 plus the count is the letter of the last event in ASCII: three events give 'C'.
    VariantEnumerator<Collected> walk(events, static_cast<char>(64 + events.eventCount), running, sink);
    walk.run();
    std::vector<std::string> out;
    for (const auto& c : sink.items) out.push_back(c.label);
    return out;
}

}  // namespace

TEST(NextCombination, LexicographicOrder)
{
    // The combination starts at c[1]. The step changes it in place and reports false after the
    // last one, so the first pair has to be put in seen by hand.
    int c[4] = {0, 1, 2, 0};
    std::vector<std::pair<int, int>> seen = {{1, 2}};
    while (nextCombination(c, 2, 4)) seen.emplace_back(c[1], c[2]);
    std::vector<std::pair<int, int>> expected = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    EXPECT_EQ(seen, expected);
    int one[2] = {0, 1};
    EXPECT_FALSE(nextCombination(one, 1, 1));
}

TEST(Enumeration, ThreeEventsInCanonicalOrder)
{
    // Line odds of 20 add only 0.05 per single event, so nothing is pruned and all 14 variants
    // appear. A variant comes before those that extend it.
    auto got = labels(eventsOf({{1.5L, 20}, {1.5L, 20}, {1.5L, 20}}));
    std::vector<std::string> expected = {"+A",  "+A+B", "+A+B+C", "+A+C", "+A+BC", "+B",  "+B+C",
                                         "+B+AC", "+C", "+C+AB",  "+AB",  "+AC",   "+BC", "+ABC"};
    EXPECT_EQ(got, expected);
}

TEST(Enumeration, OneEventFields)
{
    std::atomic<bool> running{true};
    Collected sink;
    EventTable events = eventsOf({{2, 3}});
    VariantEnumerator<Collected> walk(events, 'A', running, sink);
    walk.run();
    ASSERT_EQ(sink.items.size(), 1u);
    EXPECT_STREQ(sink.items[0].label, "+A");
    EXPECT_EQ(sink.items[0].winProb, 0.5f);
    EXPECT_EQ(sink.items[0].lineSum, static_cast<float>(1 / 3.0L));
    EXPECT_EQ(sink.items[0].minLineProb, static_cast<float>(1 / 3.0L));
}

TEST(Enumeration, PrunesLineSumsOfOneOrMore)
{
    // 1/1.5 twice is 1.33, which rules out +A+B, while each event alone stays at 0.67.
    EXPECT_EQ(labels(eventsOf({{1.2L, 1.5L}, {1.2L, 1.5L}})), (std::vector<std::string>{"+A", "+B", "+AB"}));
}

TEST(Enumeration, ExtendsVariantsThatAreNotStored)
{
    // A alone has line sum 0.5 above its win probability 1/3 and is not
    // stored, but A+B below it is.
    auto got = labels(eventsOf({{3, 2}, {1.25L, 5}}));
    // The line sum of A+B is 0.5 + 0.2 = 0.7.
    EXPECT_EQ(got, (std::vector<std::string>{"+A+B", "+B", "+AB"}));
}

TEST(Enumeration, StopsOnceRunningIsCleared)
{
    std::atomic<bool> running{true};
    struct StopAfterThree {
        std::atomic<bool>* running;
        int count = 0;
        void operator()(const VariantCandidate&)
        {
            // The flag is cleared inside the third call, so an exact count of 3 shows that the
            // walk reads it before handing over another candidate.
            if (++count == 3) running->store(false);
        }
    } sink{&running};
    EventTable events = eventsOf({{1.5L, 20}, {1.5L, 20}, {1.5L, 20}, {1.5L, 20}});
    VariantEnumerator<StopAfterThree> walk(events, 'D', running, sink);
    walk.run();
    EXPECT_EQ(sink.count, 3);
}
