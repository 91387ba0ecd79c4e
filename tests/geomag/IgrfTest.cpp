#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <set>
#include <tuple>

#include "geomag/Declination.h"
#include "geomag/GaussCoefficients.h"
#include "geomag/Geodetic.h"
#include "geomag/Igrf14Table.h"
#include "geomag/MainField.h"

using namespace geomag;

namespace {

const Igrf14Row& Row(char kind, int n, int m)
{
    for (const Igrf14Row& r : kIgrf14Rows)
        if (r.kind == kind && r.n == n && r.m == m)
            return r;
    throw std::out_of_range("no such coefficient");
}

}  // namespace

TEST(Igrf14Table, HoldsEveryCoefficientOnceInTheFilesOrder)
{
    std::set<std::tuple<char, int, int>> seen;
    int i = 0;
    for (int n = 1; n <= kIgrfMaxDegree; ++n) {
        for (int m = 0; m <= n; ++m) {
            for (char kind : {'g', 'h'}) {
                if (kind == 'h' && m == 0)
                    continue;
                const Igrf14Row& r = kIgrf14Rows[i++];
                EXPECT_EQ(std::tie(r.kind, r.n, r.m), std::tie(kind, n, m)) << "row " << i;
                seen.insert({r.kind, r.n, r.m});
            }
        }
    }
    EXPECT_EQ(i, kIgrf14RowCount);
    EXPECT_EQ(seen.size(), 195u);
}

TEST(Igrf14Table, DegreesAboveTenStartIn2000)
{
    constexpr int k1995 = (1995 - kIgrfFirstEpoch) / kIgrfEpochStep;
    for (const Igrf14Row& r : kIgrf14Rows) {
        if (r.n <= kIgrfEarlyMaxDegree)
            continue;
        for (int k = 0; k <= k1995; ++k)
            EXPECT_EQ(r.epoch[k], 0.0) << r.kind << r.n << r.m;
        // The secular variation is published to degree 8 only.
        EXPECT_EQ(r.secularVariation, 0.0);
    }
}

TEST(Igrf14Table, SpotValuesFromThePublishedFile)
{
    struct Spot { char kind; int n, m; int epoch; double want; };
    constexpr Spot kSpots[] = {
        {'g', 1, 0, 1900, -31543},     {'g', 1, 0, 2025, -29350.0},
        {'g', 1, 1, 2020, -1451.37},   {'h', 1, 1, 2025, 4545.5},
        {'h', 2, 1, 1955, -1898},      {'g', 4, 4, 2010, 89.40},
        {'h', 7, 7, 1945, -22},        {'g', 13, 13, 2015, -0.36},
        {'h', 13, 13, 2000, -0.9},     {'g', 11, 0, 2005, 2.95},
    };
    for (const Spot& s : kSpots) {
        SCOPED_TRACE(testing::Message() << s.kind << s.n << s.m << " " << s.epoch);
        EXPECT_EQ(Row(s.kind, s.n, s.m).epoch[(s.epoch - kIgrfFirstEpoch) / kIgrfEpochStep], s.want);
    }
    EXPECT_EQ(Row('g', 1, 0).secularVariation, 12.6);
    EXPECT_EQ(Row('h', 1, 1).secularVariation, -21.5);
    EXPECT_EQ(Row('g', 3, 3).secularVariation, -15.6);
    EXPECT_EQ(Row('h', 8, 8).secularVariation, 0.2);
}

TEST(GaussCoefficients, FollowTheEpochsLinearlyAndTheSecularVariationAfter2025)
{
    const Igrf14Row& g10 = Row('g', 1, 0);
    const Igrf14Row& h22 = Row('h', 2, 2);
    const Igrf14Row& g11_0 = Row('g', 11, 0);

    // At an epoch: the table itself.
    auto at1965 = CoefficientsAt(1965.0);
    ASSERT_TRUE(at1965);
    EXPECT_DOUBLE_EQ(at1965->g[1][0], -30334);
    EXPECT_DOUBLE_EQ(at1965->h[2][2], 114);

    // Between epochs: on the straight line, a fifth of the way per year.
    auto at1967 = CoefficientsAt(1967.0);
    EXPECT_NEAR(at1967->g[1][0], g10.epoch[13] + 0.4 * (g10.epoch[14] - g10.epoch[13]), 1e-9);
    EXPECT_NEAR(at1967->h[2][2], h22.epoch[13] + 0.4 * (h22.epoch[14] - h22.epoch[13]), 1e-9);

    // After 2025: the 2025 field carried on by the secular variation, to 2030 itself.
    auto at2027 = CoefficientsAt(2027.5);
    EXPECT_NEAR(at2027->g[1][0], -29350.0 + 2.5 * 12.6, 1e-9);
    auto at2030 = CoefficientsAt(2030.0);
    ASSERT_TRUE(at2030);
    EXPECT_NEAR(at2030->g[1][0], -29350.0 + 5 * 12.6, 1e-9);
    EXPECT_NEAR(at2030->h[1][1], 4545.5 - 5 * 21.5, 1e-9);

    // Degree 10 while both ends of the interval stop there; 13 from 1995 on,
    // where the 1995 epoch's higher degrees count as zero.
    EXPECT_EQ(CoefficientsAt(1994.99)->maxDegree, 10);
    EXPECT_EQ(CoefficientsAt(1995.0)->maxDegree, 13);
    auto at1997 = CoefficientsAt(1997.5);
    EXPECT_NEAR(at1997->g[11][0], 0.5 * g11_0.epoch[20], 1e-12);

    // Outside the span: nothing.
    EXPECT_FALSE(CoefficientsAt(1899.999));
    EXPECT_FALSE(CoefficientsAt(2030.001));
    EXPECT_FALSE(CoefficientsAt(std::nan("")));
}

TEST(GaussCoefficients, IntervalsCoverTheSpanWithoutGaps)
{
    EXPECT_EQ(IgrfInterval(1900.0), 0);
    EXPECT_EQ(IgrfInterval(1904.999), 0);
    EXPECT_EQ(IgrfInterval(1905.0), 1);
    EXPECT_EQ(IgrfInterval(2024.999), 24);
    EXPECT_EQ(IgrfInterval(2025.0), 25);
    EXPECT_EQ(IgrfInterval(2030.0), 25);
    // Each interval starts where the one before ends.
    for (int k = 1; k <= 25; ++k) {
        const LinearCoefficients before = IntervalCoefficients(k - 1);
        const LinearCoefficients after = IntervalCoefficients(k);
        EXPECT_NEAR(before.start.g[1][0] + 5 * before.rate.g[1][0], after.start.g[1][0], 1e-9);
        EXPECT_NEAR(before.start.h[4][3] + 5 * before.rate.h[4][3], after.start.h[4][3], 1e-9);
    }
}

TEST(Geodetic, KnownPointsOnTheWgs84Ellipsoid)
{
    // Equator: the equatorial radius, no tilt.
    GeocentricPosition equator = GeodeticToGeocentric(0.0, 0.0);
    EXPECT_NEAR(equator.radiusKm, 6378.137, 1e-9);
    EXPECT_NEAR(equator.latitudeDeg, 0.0, 1e-12);
    EXPECT_NEAR(equator.sinTilt, 0.0, 1e-15);

    // 45 degrees: geocentric latitude atan((b/a)^2 tan 45) = 44.807577,
    // geocentric radius 6367.4895 km.
    GeocentricPosition mid = GeodeticToGeocentric(45.0, 0.0);
    EXPECT_NEAR(mid.latitudeDeg, 44.8075768, 1e-6);
    EXPECT_NEAR(mid.radiusKm, 6367.48954, 1e-5);
    EXPECT_NEAR(std::atan2(mid.sinTilt, mid.cosTilt) * 180 / M_PI, 45.0 - 44.8075768, 1e-6);

    // South is the mirror of north.
    GeocentricPosition south = GeodeticToGeocentric(-45.0, 0.0);
    EXPECT_NEAR(south.latitudeDeg, -44.8075768, 1e-6);
    EXPECT_NEAR(south.radiusKm, mid.radiusKm, 1e-9);

    // Near the pole: the polar radius; high above, the point is nearly on the
    // ellipsoid's normal, so the geocentric latitude comes closer to the geodetic.
    EXPECT_NEAR(GeodeticToGeocentric(89.999999, 0.0).radiusKm, kWgs84PolarRadius, 1e-6);
    GeocentricPosition high = GeodeticToGeocentric(45.0, 1000.0);
    EXPECT_GT(high.latitudeDeg, mid.latitudeDeg);
    EXPECT_LT(high.latitudeDeg, 45.0);
    // Height along the normal: r^2 = (N + h)^2 cos^2 + (N (b/a)^2 + h)^2 sin^2.
    const double a = kWgs84EquatorialRadius, b = kWgs84PolarRadius;
    const double s = std::sin(M_PI / 4), c = std::cos(M_PI / 4);
    const double N = a * a / std::sqrt(a * a * c * c + b * b * s * s);
    const double x = (N + 1000.0) * c, z = (N * b * b / (a * a) + 1000.0) * s;
    EXPECT_NEAR(high.radiusKm, std::hypot(x, z), 1e-8);
    EXPECT_NEAR(high.latitudeDeg, std::atan2(z, x) * 180 / M_PI, 1e-9);
}

// Field and declination against the model's reference program, at the
// places and moments of igrf14-reference.txt (its source is named there).
struct ReferencePoint {
    double year, heightKm, colatitude, longitude, x, y, z;
};

std::vector<ReferencePoint> ReferencePoints()
{
    std::ifstream in(UMBRANT_GEOMAG_REFERENCE);
    std::vector<ReferencePoint> points;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        ReferencePoint p;
        if (fields >> p.year >> p.heightKm >> p.colatitude >> p.longitude >> p.x >> p.y >> p.z)
            points.push_back(p);
    }
    return points;
}

TEST(MainField, MatchesTheModelsReferenceProgram)
{
    const std::vector<ReferencePoint> points = ReferencePoints();
    ASSERT_EQ(points.size(), 30u);
    for (const ReferencePoint& p : points) {
        SCOPED_TRACE(testing::Message() << p.year << " colat " << p.colatitude << " lon " << p.longitude);
        const GeodeticPlace place{90.0 - p.colatitude, p.longitude, p.heightKm};
        const auto field = MainField(place, p.year);
        ASSERT_TRUE(field);
        // The reference program computes in single precision: a millionth of the field.
        EXPECT_NEAR(field->north, p.x, 0.1);
        EXPECT_NEAR(field->east, p.y, 0.1);
        EXPECT_NEAR(field->down, p.z, 0.1);

        const double want = std::atan2(p.y, p.x) * 180.0 / M_PI;
        const auto declination = ModelDeclination(place, p.year);
        ASSERT_TRUE(declination);
        EXPECT_NEAR(*declination, want, 0.01);
        // A longitude given west of Greenwich is the same place.
        const GeodeticPlace west{place.latitudeDeg, p.longitude - 360.0, p.heightKm};
        EXPECT_NEAR(*ModelDeclination(west, p.year), *declination, 1e-9);
    }
}

TEST(ModelDeclination, NothingOutsideTheSpanOrAtAPole)
{
    const GeodeticPlace oslo{59.91, 10.75, 0.0};
    EXPECT_TRUE(ModelDeclination(oslo, 1900.0));
    EXPECT_TRUE(ModelDeclination(oslo, 2030.0));
    EXPECT_FALSE(ModelDeclination(oslo, 1899.99));
    EXPECT_FALSE(ModelDeclination(oslo, 2030.01));
    EXPECT_FALSE(ModelDeclination({90.0, 0.0, 0.0}, 2020.0));
    EXPECT_FALSE(ModelDeclination({-90.0, 0.0, 0.0}, 2020.0));
    EXPECT_FALSE(ModelDeclination({45.0, std::nan(""), 0.0}, 2020.0));
    EXPECT_TRUE(ModelDeclination({89.99, 0.0, 0.0}, 2020.0));
}

TEST(ModelDeclination, CacheGivesTheSameAnswersBitForBit)
{
    DeclinationCache cache;
    // More places than the cache keeps, visited twice, across intervals.
    for (int pass = 0; pass < 2; ++pass) {
        for (int place = 0; place < 40; ++place) {
            const GeodeticPlace p{-70.0 + 3.5 * place, -170.0 + 8.5 * place, 0.0};
            for (double year : {1901.3, 1994.9, 1995.1, 2024.99, 2025.0, 2029.7}) {
                const auto direct = ModelDeclination(p, year);
                const auto cached = cache.At(p, year);
                ASSERT_TRUE(direct && cached);
                EXPECT_EQ(*direct, *cached) << place << " " << year;
            }
        }
    }
    EXPECT_FALSE(cache.At({10.0, 10.0, 0.0}, 2031.0));
}

TEST(DecimalYear, DayOfYearOverTheYearsLength)
{
    struct Case { int y, m, d; double hours, want; };
    constexpr Case kCases[] = {
        {2000, 1, 1, 0.0, 2000.0},
        {2000, 7, 2, 12.0, 2000.0 + 183.5 / 366},   // a leap year
        {2023, 7, 2, 12.0, 2023.0 + 182.5 / 365},
        {2023, 12, 31, 24.0, 2024.0},
        {1900, 3, 1, 0.0, 1900.0 + 59.0 / 365},     // 1900 was not a leap year
        {2024, 3, 1, 6.0, 2024.0 + 60.25 / 366},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        EXPECT_NEAR(DecimalYear(c.y, c.m, c.d, c.hours), c.want, 1e-12);
    }
}
