// The seeded random source: its ranges and its repeatability.

#include <gtest/gtest.h>

#include <set>

#include "platform/random.h"

namespace castra {
namespace {

// Draws thousands of numbers from Random under fixed seeds, so a failure repeats exactly, and
// checks the bounds, the equal and reversed ends, and that the seed alone decides the sequence.
TEST(RandomRange, IntegerRangeExcludesItsTop) {
    struct Case {
        int a, b;
    };
    for (Case c : {Case{0, 2}, Case{-3, 4}, Case{10, 11}, Case{0, 100}}) {
        Random r(7);
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            int v = r.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a)) << c.a << ".." << c.b; // every value comes up
    }
}

TEST(RandomRange, EqualEndsGiveThatValueAndReversedEndsStayInside) {
    Random r(3);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(-2, -2), -2);
    std::set<int> seen;
    // The first end is included and the second is not, in either direction: Range(5, 2) counts
    // down through 5, 4 and 3 and stops before 2.
    for (int i = 0; i < 1000; ++i) seen.insert(r.Range(5, 2));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

TEST(RandomRange, FloatRangeIncludesBothEnds) {
    Random r(11);
    // Both start far outside the range on the wrong side, so the first draw replaces them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 100000; ++i) {
        float v = r.Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, -1.49f);
    EXPECT_GT(hi, 2.49f);
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}


TEST(RandomRange, SameSeedSameSequenceOtherSeedOther) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000000);
        EXPECT_EQ(x, b.Range(0, 1000000));
        // One differing draw in the hundred is enough, since two seeds may agree by chance on
        // some.
        differs |= x != c.Range(0, 1000000);
    }
    EXPECT_TRUE(differs);
}

} // namespace
} // namespace castra
