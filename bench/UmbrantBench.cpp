// Benchmarks of the solar chain, the text conversion, the calculation run and
// Enter in the time field of the real window (offscreen).

#include "Readings.h"
#include "convert/Calculation.h"
#include "convert/TextConversions.h"
#include "solar/SolarGeometry.h"
#include "solar/SolarSteps.h"
#include "window/form/UmbrantMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

// All the benchmarks fed by Readings() draw on this one set, so their per-item rates refer to the
// same readings and can be set side by side.
constexpr std::size_t kReadings = 4096;

// Built on the first call and then shared by reference. Callers fetch it before their timed loops,
// so making the readings is not counted.
const std::vector<bench::Reading>& Readings() {
    static const std::vector<bench::Reading> readings = bench::MakeReadings(kReadings);
    return readings;
}

// Every value of one calculation's five routines.
struct Chain {
    double jd, dec, ra, gha, offset, azimuth, y;
};

// The order matters: the Julian date feeds the declination and right ascension, the right
// ascension feeds the hour angle, and the last call needs the hour angle, shadow offset and
// declination together. Chain starts uninitialised and is filled through the output parameters.
Chain RunChain(const bench::Reading& r) {
    Chain c;
    solar::JulianDate(r.year, r.month, r.day, r.hour, r.minute, r.second, r.hoursToGmt, c.jd);
    solar::SunRaDec(c.jd, c.dec, c.ra);
    solar::GreenwichHourAngle(r.hour, r.minute, r.second, c.jd, r.hoursToGmt, c.ra, c.gha);
    solar::ShadowOffset(r.shadowAngle, c.offset);
    solar::SunAzimuthY(r.latitude, r.longitude, c.gha, c.offset, c.dec, c.azimuth, c.y);
    return c;
}

// The five routines of one calculation, for every reading.
void SolarChain(benchmark::State& state) {
    const auto& readings = Readings();
    for (auto _ : state) {
        for (const bench::Reading& r : readings) {
            benchmark::DoNotOptimize(RunChain(r).y);
        }
    }
    // One iteration runs the whole set, so the count is multiplied by its size and the rate comes
    // out per reading, not per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(readings.size()));
}
BENCHMARK(SolarChain);

// The arguments (radians) of every sine, cosine and arctangent the chain
// takes for one reading, the repeated ones once.
struct TrigArguments {
    // Ten entries are filled; the last two stay zero and the summing loop stops at ten. A sine
    // added here needs that bound raised as well.
    double sines[12];    // L, g, 3L, L+2g, 2L, 2g, Omega, H, latitude, declination
    double cosines[7];   // L, 3L, 2L, 4L, H, latitude, declination
    double arcTangent;   // y / x of the azimuth
};

std::vector<TrigArguments> MakeTrigArguments() {
    std::vector<TrigArguments> out;
    for (const bench::Reading& r : Readings()) {
        const Chain c = RunChain(r);
        const double dec = c.dec;
        // Days from noon on 1 January 2000, Julian date 2451545.0. At d = 0 the angles below are
        // their constants, l = 280.4659 and g = 357.53 degrees; at d = 10000, l is 10136.9394
        // degrees. They are not reduced to one turn, so the sines and cosines also pay for
        // reducing large arguments.
        const double d = c.jd - 2451545.0;
        const double g = 357.53 + 0.9856 * d;
        const double l = 280.4659 + 0.98564735 * d;
        const double node = 125.0 - 0.053 * d;
        const double h = r.longitude + c.gha;
        const double k = solar::kDegToRad;
        const double east = -std::sin(h * k);
        const double north = std::cos(r.latitude * k) * std::tan(dec * k) - std::sin(r.latitude * k) * std::cos(h * k);
        // The order follows the comments on the TrigArguments arrays, with k turning degrees into
        // radians. The quotient goes to a plain arctangent with no choice of quadrant, which is
        // enough because only the cost is measured.
        out.push_back({{l * k, g * k, 3 * l * k, (l + 2 * g) * k, 2 * l * k, 2 * g * k, node * k, h * k,
                        r.latitude * k, dec * k, 0, 0},
                       {l * k, 3 * l * k, 2 * l * k, 4 * l * k, h * k, r.latitude * k, dec * k},
                       east / north});
    }
    return out;
}

// The same sines, cosines and arctangents alone: the floor under the chain.
void BareTrigonometry(benchmark::State& state) {
    // The library may enter this function several times while it settles on an iteration count;
    // the static builds the arguments once, outside the timed loop.
    static const std::vector<TrigArguments> arguments = MakeTrigArguments();
    for (auto _ : state) {
        for (const TrigArguments& a : arguments) {
            double sum = 0;
            for (int i = 0; i < 10; ++i) sum += std::sin(a.sines[i]);
            for (const double c : a.cosines) sum += std::cos(c);
            sum += std::atan(a.arcTangent);
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(arguments.size()));
}
BENCHMARK(BareTrigonometry);

// Typical real-field texts.
const char* const kRealTexts[] = {"237.8", "37.45", "-0.25", "45",      "300",   "1e-3",
                                  "359.96", "0",    "12.5",  "-122.4194", "51.4779", "0.0001"};

// The QString copies are made before timing starts, so only the conversion is measured.
void TextToReal(benchmark::State& state) {
    std::vector<QString> texts;
    for (const char* t : kRealTexts) texts.push_back(QString::fromLatin1(t));
    const convert::FormatSettings settings;
    for (auto _ : state) {
        for (const QString& t : texts) {
            benchmark::DoNotOptimize(convert::TextToReal(t, settings));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(TextToReal);

// Parses the same texts with the standard library's locale-independent parser, as a yardstick for
// TextToReal.
void FromChars(benchmark::State& state) {
    std::vector<std::string> texts(std::begin(kRealTexts), std::end(kRealTexts));
    for (auto _ : state) {
        for (const std::string& t : texts) {
            double value = 0;
            std::from_chars(t.data(), t.data() + t.size(), value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(FromChars);

// The eight field texts of every reading, as a person would type them.
std::vector<convert::FieldTexts> MakeFieldTexts() {
    std::vector<convert::FieldTexts> out;
    for (const bench::Reading& r : Readings()) {
        // Rounding to four decimals, or one for the shadow angle, means these inputs can differ
        // slightly from those SolarChain uses. The time parts are not padded, so 9 h 5 min 7 s
        // becomes "9.5.7", and the cast drops any fraction of an hour.
        out.push_back({QString::number(r.longitude, 'f', 4), QString::number(r.latitude, 'f', 4),
                       QString::number(r.shadowAngle, 'f', 1), QString::number(r.year),
                       QString::number(r.month), QString::number(r.day),
                       QStringLiteral("%1.%2.%3").arg(r.hour).arg(r.minute).arg(r.second),
                       QString::number(static_cast<int>(r.hoursToGmt))});
    }
    return out;
}

void CalculationRun(benchmark::State& state) {
    static const std::vector<convert::FieldTexts> fields = MakeFieldTexts();
    const convert::FormatSettings settings;
    for (auto _ : state) {
        for (const convert::FieldTexts& f : fields) {
            benchmark::DoNotOptimize(convert::RunCalculation(f, settings));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fields.size()));
}
BENCHMARK(CalculationRun);

// Enter in the time field until the answer is written, through the window.
void EnterInTimeField(benchmark::State& state) {
    TForm1 form;
    form.show();
    form.activateWindow();
    // Key presses and focus depend on an active window, so the run is abandoned if it does not
    // become active.
    if (!QTest::qWaitForWindowActive(&form)) {
        state.SkipWithError("the window did not become active");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        // Focus is put back before the clock starts, so each press lands in the time field and the
        // cost of moving focus is left out.
        form.TimeEdit->setFocus(Qt::OtherFocusReason);
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(form.TimeEdit, Qt::Key_Return);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        micros.push_back(elapsed.count() * 1e6);
    }
    // The form's fields are left at their starting values, which should give this answer. The
    // check runs after the loop and so adds nothing to the times.
    if (form.AnswerEdit->text() != QStringLiteral("92.0")) {
        state.SkipWithError("no answer");
        return;
    }
    // Only the middle element has to be in its sorted place: with 2000 samples that is index 1000,
    // the upper of the two middle values. A median is less disturbed by a few slow presses than
    // the mean.
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}
// Manual time makes the library use the value passed to SetIterationTime, leaving out the focus
// change.
BENCHMARK(EnterInTimeField)->UseManualTime()->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, since that is when the platform is chosen. A
    // value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
