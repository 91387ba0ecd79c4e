/*
 * Checks that ArcTan2Deg turns y and x into an angle in degrees, counted from +x towards +y and
 * kept from 0 up to but not including 360. One table covers the axes, signed zeros, quadrants and
 * underflowing quotients, and one loop compares each row exactly or within a tolerance.
 */
#include "solar/SolarGeometry.h"

#include <gtest/gtest.h>

namespace {

struct ArcRow {
    double y, x, want;
    bool exact;  // settled by a zero test or the 360-to-0 rule, so exact
    const char* shows;
};

constexpr ArcRow kArcs[] = {
    {0.0, 0.0, 0.0, true, "both zero"},
    {1.0, 0.0, 90.0, true, "on +y"},
    {-1.0, 0.0, 270.0, true, "on -y"},
    {0.0, 1.0, 0.0, true, "on +x"},
    {-0.0, 1.0, 0.0, true, "-0 counts as zero"},
    {0.0, -1.0, 180.0, true, "on -x"},
    {-0.0, -1.0, 180.0, true, "-0 on -x"},
    {1.0, 1.0, 45.0, false, "first quadrant"},
    {1.0, -1.0, 135.0, false, "second quadrant"},
    {-1.0, -1.0, 225.0, false, "third quadrant"},
    {-1.0, 1.0, 315.0, false, "fourth quadrant"},
    {-1e-20, 1.0, 0.0, true, "d is -5.7e-19, d + 360 rounds to 360, which is 0"},
    {1e-20, -1.0, 180.0, false, "just above -x"},
    // y / x underflows to a signed zero: the half-plane still comes from x.
    {1e-300, -1e300, 180.0, false, "underflow with x < 0"},
    {-1e-300, 1e300, 0.0, true, "underflow with x > 0"},
};

TEST(ArcTan2Deg, DirectionOfEveryQuadrantAndAxis) {
    for (const ArcRow& r : kArcs) {
        SCOPED_TRACE(r.shows);
        // Starts outside the valid range, so a call that left the angle unwritten would fail the
        // checks below.
        double angle = -1;
        solar::ArcTan2Deg(r.y, r.x, angle);
        if (r.exact) {
            EXPECT_EQ(angle, r.want);
        } else {
            EXPECT_NEAR(angle, r.want, 1e-12);
        }
        EXPECT_GE(angle, 0.0);
        EXPECT_LT(angle, 360.0);
    }
}

}  // namespace
