#pragma once
// What the samples view shows and asks for, in the window's own terms: the
// options as umbrant-series takes them, each sample a row of texts, each
// site its check. The programs' main gives the functions that read, orient
// and write (the window sits below the runs and cannot call them itself).

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace series {
struct SeriesReport;
}

namespace samples {

// The options of a run on notebooks and site sheets, each as the command
// line takes it; empty: the default (a notebook's or sheet's own).
struct SampleOptions {
    enum class Clock { Own, HoursToGmt, UtcOffset, TimeZone };
    Clock clock = Clock::Own;
    QString clockValue;      // with HoursToGmt "7", UtcOffset "-7" or "+5:30", TimeZone "America/Denver"
    QString declination;     // model, DEGREES, none or site
    QString convention;      // 1 to 6 or 8
    QString naming;          // 1, 2, 3, 4-Z, 5, 7-Z
    QString location;        // instead of the files'
    QString shadowDial;      // clockwise or counterclockwise

    bool operator==(const SampleOptions&) const = default;
};

// Files oriented together, by one set of options: one umbrant-series run.
struct FileGroup {
    QStringList files;
    SampleOptions options;
};

// The columns of the samples table, in order.
enum Column {
    kSite,
    kSample,
    kShadowAngle,
    kTime,
    kDate,
    kPlace,
    kMagAzimuth,
    kFieldDip,
    kBedding,
    kSunAzimuth,
    kCorrectedAzimuth,
    kSunLessMagnetic,
    kModelDeclination,
    kOrientedBy,
    kMessages,
    kColumnCount
};
const char* ColumnName(int column);

// A sample's row; its texts are made when shown (SamplesResult::cellText),
// for a table of thousands of rows shows a few dozen at a time.
struct SampleRow {
    std::size_t sample = 0;  // its index in the run's result, for copying its rows and its texts
    int site = -1;           // into SamplesResult::sites; -1: not checked
    int part = 0;            // into SamplesResult::parts: the run it comes from
    bool disturbed = false;  // the compass stands out from its site's
};

struct SiteCheck {
    QString name;     // location / site
    QString summary;  // the header and the site's record, as --summary writes them
    QString disagreement;  // more than 5 degrees from the model: the likely cause, or empty
    std::shared_ptr<const series::SeriesReport> report;  // for the check's view and picture
};

// One run of the several a result may be made of: files with options of
// their own are oriented apart, as one umbrant-series command each.
struct SamplesPart {
    FileGroup group;
    int status = 0;                   // as umbrant-series exits: 2 nothing oriented
    QStringList messages;             // its own
    std::shared_ptr<const void> run;  // the run's own result, for the rows of a copy
    // Of a result made of several runs: this run's result as it came and
    // its files' sizes and times then, so that it is taken again unchanged.
    std::shared_ptr<const struct SamplesResult> own;
    QStringList stamps;
};

struct SamplesResult {
    std::vector<SampleRow> rows;  // grouped by site, each site's in file order
    std::vector<SiteCheck> sites;
    QString summary;              // every site's, as --summary writes them
    QStringList messages;         // as umbrant-series writes them on standard error
    int status = 0;               // as umbrant-series exits: 2 nothing oriented
    std::shared_ptr<const void> run;  // the run's own result, for the rows of a copy
    std::vector<SamplesPart> parts;   // the runs it is made of, in order (set by the view)
    // The text of a sample's cell (SampleRow::sample, a Column), and why its
    // compass is disturbed in the command's words; both from the run's result.
    std::function<QString(std::size_t sample, int column)> cellText;
    std::function<QString(std::size_t sample)> disturbedNote;
};

struct WriteOutcome {
    QStringList written;   // each file that took its place
    QStringList messages;  // what umbrant-series says: the files refused, and why
    int status = 0;        // 2: nothing written
};

// The functions the window calls; main sets them. None throws.
struct SampleFunctions {
    std::function<SamplesResult(const QStringList& files, const SampleOptions& options)> reduce;
    // sam: the .sam localities, else the MagIC tables.
    std::function<WriteOutcome(const QStringList& files, const SampleOptions& options, const QString& folder, bool sam)> write;
    // The samples.txt header and rows of the chosen samples (none: all), tab-separated.
    std::function<QString(const SamplesResult& result, const std::vector<std::size_t>& samples)> copyRows;
    // The umbrant-series command that gives this result.
    std::function<QString(const QStringList& files, const SampleOptions& options)> command;
};

}  // namespace samples
