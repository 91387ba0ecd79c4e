// umbrant-series on a few fixed headers (the window's columns, a
// spreadsheet's names and forms, timestamps and zone names, a file reduced
// before, compass bearings) and a fuzzed body: never a crash, one output record per input
// record, every input field carried through unchanged, and a usage error
// never. With the series checks on, the summary's series together hold
// every record once, in order. A share of the runs closes the standard
// streams and sends a signal at a random moment (RunInAChild).

#include "series/CsvReader.h"
#include "files/OutputFile.h"
#include "app/SeriesRun.h"
#include "files/StandardStreams.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <vector>

namespace {

struct Header {
    const char* text;       // "," between fields
    std::size_t columns;    // fields of the header
    std::size_t carried;    // leading fields carried through as they are
    std::size_t added;      // answer fields the output adds
    bool namesDelimiter;    // --delimiter given; else the header decides
    std::size_t summaryFields = 14;  // 16 for a series of declinations
};
constexpr Header kHeaders[] = {
    {"longitude,latitude,shadow_angle,year,month,day,time,hours_to_gmt,extra\n", 9, 9, 5, true},
    {"Lon,Lat.,Shadow angle (deg),Date,Time,GMT offset,extra\n", 7, 7, 5, false},
    {"longitude,latitude,shadow,timestamp,time_zone,extra\n", 6, 6, 5, false},
    // y and note alone are no set of answers: the user's own columns, carried
    // through, and every answer written beside them.
    {"longitude,latitude,shadow_angle,date,time,utc_offset,y,note\n", 8, 8, 5, false},
    {"longitude,latitude,shadow_angle,date,time,hours_to_gmt,Compass bearing,extra\n", 8, 8, 7, false, 16},
};

struct Records {
    std::vector<std::vector<std::string>> fields;
    std::vector<bool> unterminated;
};

Records Read(const std::string& text, char delimiter) {
    Records r;
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    series::CsvReader reader(in, delimiter);
    series::CsvRecord record;
    while (reader.Next(record)) {
        r.fields.push_back(record.ToVector());
        r.unterminated.push_back(record.unterminatedQuote);
    }
    std::fclose(in);
    return r;
}

[[noreturn]] void Fail(const char* what, const std::string& body) {
    std::fprintf(stderr, "property failed: %s\nbody: [%s]\n", what, body.c_str());
    std::abort();
}

// In a share of the runs the program runs in a child as a careless shell
// would start it, with standard output and error closed, and a timer's
// SIGALRM may end it anywhere: it must end by the signal or as usual, the
// output file must hold its old bytes or a complete new file beginning with
// the header (never a message), and no temporary file may be left.
void RunInAChild(const series::RunOptions& options, const std::string& input, const std::string& outputPath,
                 const std::string& old, const std::string& header, std::size_t size, const std::string& body) {
    const pid_t child = fork();
    if (child < 0) {
        return;
    }
    if (child == 0) {
        close(STDOUT_FILENO);
        close(STDERR_FILENO);
        series::OpenClosedStandardDescriptors();
        series::InstallInterruptCleanup();
        itimerval timer{};
        timer.it_value.tv_usec = static_cast<suseconds_t>(size * 7919 % 3000);
        setitimer(ITIMER_REAL, &timer, nullptr);
        std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
        _exit(series::RunSeries(options, {in, stdout, stderr}));
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) ? WTERMSIG(status) != SIGALRM
                            : !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
        Fail("a run ends as usual or by the signal", body);
    }
    std::ifstream file(outputPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string written = text.str();
    if (written != old && (!written.starts_with(header.substr(0, header.find('\n'))) || written.back() != '\n')) {
        Fail("the output file old or complete, and no message in it", body);
    }
    const std::string folder = "/tmp";
    const std::string temporary = "." + outputPath.substr(folder.size() + 1) + ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(temporary)) {
            Fail("no temporary file left behind", body);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const char* const locales[] = {"C", "de_DE", "ar_EG"};
    const char* const delimiters[] = {",", ";", "\\t"};
    const char delimiterChars[] = {',', ';', '\t'};
    series::RunOptions options;
    options.localeName = locales[data[0] % 3];
    const int d = data[0] / 3 % 3;
    const Header& form = kHeaders[data[0] / 54 % 5];
    if (form.namesDelimiter) {
        options.delimiter = delimiters[d];
    }
    const char delimiter = delimiterChars[d];
    // A third of the runs check the series, half of those by a series column.
    const bool check = data[0] / 9 % 3 == 0;
    const std::string summaryPath = "/tmp/umbrant-fuzz-summary-" + std::to_string(getpid()) + ".csv";
    const std::string outputPath = "/tmp/umbrant-fuzz-output-" + std::to_string(getpid()) + ".csv";
    const std::string old = "old contents\n";
    if (check) {
        options.summary = summaryPath;
        std::ofstream(summaryPath, std::ios::binary) << old;
    }
    // Half the runs write the records to a file that was there before.
    const bool toFile = size % 2 == 1;
    if (toFile) {
        options.output = outputPath;
        std::ofstream(outputPath, std::ios::binary) << old;
    }

    std::string header = form.text;
    if (check && data[0] / 27 % 2 == 0 && header.find("extra") != std::string::npos) {
        header.replace(header.find("extra"), 5, "series");
    }
    for (char& c : header) {
        if (c == ',') c = delimiter;
    }
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string input = header + body;
    if (toFile && size % 7 == 3) {
        RunInAChild(options, input, outputPath, old, header, size, body);
        return 0;
    }

    char* outData = nullptr;
    char* errData = nullptr;
    std::size_t outSize = 0, errSize = 0;
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    std::FILE* out = open_memstream(&outData, &outSize);
    std::FILE* err = open_memstream(&errData, &errSize);
    const int status = series::RunSeries(options, {in, out, err});
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    std::string output(outData, outSize);
    std::free(outData);
    std::free(errData);

    if (status != 0 && status != 1) {
        Fail("no usage or file error on a good header", body);
    }
    if (toFile) {
        // Replaced whole: nothing on standard output, and the file complete.
        if (!output.empty()) {
            Fail("nothing on standard output with --output", body);
        }
        std::ifstream file(outputPath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        output = text.str();
        if (output == old || output.empty() || output.back() != '\n') {
            Fail("the output file replaced by a complete one", body);
        }
    }
    const Records read = Read(input, delimiter);
    const Records written = Read(output, delimiter);
    if (read.fields.size() != written.fields.size()) {
        Fail("one output record per input record", body);
    }
    for (std::size_t i = 1; i < read.fields.size(); ++i) {
        const auto& in_fields = read.fields[i];
        const auto& out_fields = written.fields[i];
        if (out_fields.size() != form.columns + form.added) {
            Fail("every output record has the header's fields and the answers", body);
        }
        for (std::size_t f = 0; f < form.carried && f < in_fields.size(); ++f) {
            if (out_fields[f] != in_fields[f]) {
                Fail("every input field carried through unchanged", body);
            }
        }
    }
    if (check) {
        std::ifstream file(summaryPath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        const Records summary = Read(text.str(), delimiter);
        std::int64_t records = 0, nextLine = 0;
        for (std::size_t i = 1; i < summary.fields.size(); ++i) {
            const auto& f = summary.fields[i];
            if (f.size() != form.summaryFields) {
                Fail("every summary record has the summary's fields", body);
            }
            const std::int64_t first = std::stoll(f[1]), last = std::stoll(f[2]);
            const std::int64_t readings = std::stoll(f[3]), used = std::stoll(f[4]);
            if (first < nextLine || last < first || used > readings || readings < 1) {
                Fail("series in order, each with its readings", body);
            }
            nextLine = last + 1;
            records += readings;
        }
        if (records + 1 != static_cast<std::int64_t>(read.fields.size())) {
            Fail("the series together hold every record once", body);
        }
        if (text.str() == old) {
            Fail("the summary replaced by a complete one", body);
        }
    }
    return 0;
}
