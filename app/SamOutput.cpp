#include "app/SamOutput.h"

#include "series/RunErrors.h"
#include "series/SafeText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <cstdio>
#include <cstring>
#include <optional>

namespace series {
namespace {

// A sample file larger than this is no sample file of the magnetometer's.
constexpr std::size_t kMaxSampleFileBytes = std::size_t{64} << 20;

// The file there now, when there is one; a link or anything but a regular
// file is refused.
std::optional<ReadBefore> ReadExisting(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw FileError("--sam " + Shown(path) + ": " + std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode)) {
        throw FileError("--sam " + Shown(path) + ": a symbolic link: nothing is written outside the --sam folder");
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileError("--sam " + Shown(path) + ": not a regular file");
    }
    std::string error;
    std::optional<ReadBefore> read = ReadWhole(path, kMaxSampleFileBytes, error);
    if (!read && error == "too long") {
        throw FileError("--sam " + Shown(path) + ": longer than " + std::to_string(kMaxSampleFileBytes) +
                        " bytes: not a file of a locality");
    }
    if (!read) {
        throw FileError("--sam " + Shown(path) + ": cannot be read: " + error);
    }
    return read;
}

// The names in a folder by their letter case folded (none when it is not
// there yet).
using FoldedNames = std::unordered_map<std::string, std::string>;
FoldedNames NamesIn(const std::string& folder) {
    FoldedNames names;
    std::error_code error;
    for (std::filesystem::directory_iterator at(folder, error), end; !error && at != end; at.increment(error)) {
        const std::string name = at->path().filename().string();
        names.emplace(magic::FoldedName(name), name);
    }
    return names;
}

// A name the run writes that a file or folder there differs from only by
// letter case.
void AddClash(std::vector<std::string>& clashes, const FoldedNames& there, const std::string& name,
              const std::string& folder) {
    const auto at = there.find(magic::FoldedName(name));
    if (at != there.end() && at->second != name) {
        clashes.push_back(Shown(folder + "/" + name) + " and " + Shown(folder + "/" + at->second));
    }
}

// A SITE.sam there before whose declination is not 0.0 turns every sample
// it lists by it: the new file says 0.0, so a sample it lists and this run
// does not write would be turned. Refused, naming them; so is one that
// gives a fold axis or a mean bedding after such a declination.
void RefuseTurnedSamples(const std::string& samPath, const magic::SamFileBefore& before,
                         const std::vector<std::string>& written) {
    if (before.declination && std::fabs(*before.declination) >= 0.05 && !before.afterDeclination.empty()) {
        // Whether the readers turn a fold axis and a mean bedding by the
        // declination too is not known here: kept as they are, they might not fit 0.0.
        throw FileError("--sam " + Shown(samPath) + ": its declination is not 0.0, and its place line gives more after "
                        "it (a fold axis or a mean bedding), which may have been given for that declination: nothing "
                        "written (set the declination to 0.0 with those fields corrected, or move the samples to a "
                        "locality of their own)");
    }
    const std::vector<std::string> apart = magic::SamplesListedApart(before, written);
    if (apart.empty() || (before.declination && std::fabs(*before.declination) < 0.05)) {
        return;
    }
    constexpr std::size_t kNamed = 10;
    std::string names;
    for (std::size_t i = 0; i < apart.size() && i < kNamed; ++i) {
        names += (i == 0 ? "" : ", ") + QuotedShown(apart[i]);
    }
    if (apart.size() > kNamed) {
        names += " and " + std::to_string(apart.size() - kNamed) + " more";
    }
    const std::string samples = apart.size() == 1 ? "sample " + names + ", which it lists and this run does not write,"
                                                   : "samples " + names + ", which it lists and this run does not write,";
    if (!before.declination) {
        throw FileError("--sam " + Shown(samPath) + ": its line of latitude, longitude and declination does not read, "
                        "and its " + samples + " may have been written for a declination other than 0.0: nothing "
                        "written (write them in the same run, or move them to a locality of their own)");
    }
    char declination[32];
    std::snprintf(declination, sizeof declination, "%.1f", *before.declination);
    throw FileError("--sam " + Shown(samPath) + ": its declination is " + declination + ", and its " + samples +
                    " would be turned by " + declination + " degrees under the new file's 0.0: nothing written "
                    "(write them in the same run, or move them to a locality of their own)");
}

// The files of one locality in its folder site: SITE.sam and each sample's,
// read where they are there.
void PlanLocality(const std::string& site, const magic::SamLocality& locality, SamPlan& plan) {
    const std::string samPath = site + "/" + locality.site + ".sam";
    std::optional<ReadBefore> samBefore = ReadExisting(samPath);
    const std::optional<magic::SamFileBefore> samRead =
        samBefore ? std::optional(magic::ReadSamFile(samBefore->bytes)) : std::nullopt;
    // Under an old declination other than 0.0 the new SITE.sam and the
    // sample files are right only together: none may be left alone.
    std::string cannotBeLeft;
    if (samRead && samRead->declination && std::fabs(*samRead->declination) >= 0.05) {
        cannotBeLeft = "the old " + locality.site + ".sam's declination, which the new one sets to 0.0, turns every "
                       "sample it lists: nothing written";
        samBefore->cannotBeLeft = cannotBeLeft;
    }
    plan.files.push_back({{"--sam", InspectNamedOutput("--sam", samPath)},
                          magic::SamFileText(locality, samBefore ? samBefore->bytes : std::string()),
                          samBefore});
    std::vector<std::string> written;
    for (const magic::SamSample& sample : locality.samples) {
        const std::string path = site + "/" + sample.file;
        std::optional<ReadBefore> before = ReadExisting(path);
        std::string why;
        if (before && !magic::SampleFileUnderstood(before->bytes, why)) {
            plan.leftAsTheyWere.push_back("--sam " + Shown(path) + ": " + why +
                                          ": left as it was, not written");
            continue;
        }
        if (before) {
            before->carriesAppends = true;  // the measurements the magnetometer appends
            before->cannotBeLeft = cannotBeLeft;
        }
        const std::optional<std::string> bytes =
            before ? std::optional<std::string>(before->bytes) : std::nullopt;
        plan.files.push_back({{"--sam", InspectNamedOutput("--sam", path)},
                              magic::SampleFileText(locality, sample, bytes), std::move(before)});
        written.push_back(sample.file);
    }
    if (samRead) {
        RefuseTurnedSamples(samPath, *samRead, written);
    }
}

}  // namespace

void RemoveMadeFolders(const std::vector<std::string>& folders) {
    for (auto at = folders.rbegin(); at != folders.rend(); ++at) {
        rmdir(at->c_str());  // only when still empty
    }
}

SamPlan PlanLocalities(const std::string& folder, const magic::SamLocalities& localities,
                       const RunStreams& streams) {
    SamPlan plan;
    try {
        if (MakeOutputFolder("--sam", folder, true)) {
            plan.madeFolders.push_back(folder);
        }
        const std::string base = folder.ends_with('/') ? folder : folder + "/";
        std::vector<std::string> clashes;
        const FoldedNames sites = NamesIn(folder);
        for (const magic::SamLocality& locality : localities.localities) {
            StopIfInterrupted(streams);  // the folders made so far removed on the way out
            const std::string site = base + locality.site;
            AddClash(clashes, sites, locality.site, folder);
            if (MakeOutputFolder("--sam", site, false)) {
                plan.madeFolders.push_back(site);
            }
            const FoldedNames files = NamesIn(site);
            AddClash(clashes, files, locality.site + ".sam", site);
            for (const magic::SamSample& sample : locality.samples) {
                AddClash(clashes, files, sample.file, site);
            }
            if (!clashes.empty()) {
                continue;  // nothing read where nothing is written
            }
            PlanLocality(site, locality, plan);
        }
        if (!clashes.empty()) {
            std::string text = "--sam: " + std::to_string(clashes.size()) + " name" + (clashes.size() == 1 ? "" : "s") +
                               " apart from a file there only by letter case, one file on Windows, a FAT stick or "
                               "an SMB share; nothing written";
            for (std::size_t i = 0; i < clashes.size() && i < 20; ++i) {
                text += "\n  " + clashes[i];
            }
            if (clashes.size() > 20) {
                text += "\n  and " + std::to_string(clashes.size() - 20) + " more";
            }
            throw FileError(text);
        }
    } catch (...) {
        RemoveMadeFolders(plan.madeFolders);
        throw;
    }
    return plan;
}

}  // namespace series
