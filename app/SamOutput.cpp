#include "app/SamOutput.h"

#include "series/RunErrors.h"
#include "series/SafeText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace series {
namespace {

// A sample file larger than this is no sample file of the magnetometer's.
constexpr std::size_t kMaxSampleFileBytes = std::size_t{64} << 20;

// The file there now, when there is one; a link or anything but a regular
// file is refused.
std::optional<std::string> ReadExisting(const std::string& path) {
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
    if (static_cast<std::size_t>(info.st_size) > kMaxSampleFileBytes) {
        throw FileError("--sam " + Shown(path) + ": longer than " + std::to_string(kMaxSampleFileBytes) +
                        " bytes: not a file of a locality");
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw FileError("--sam " + Shown(path) + ": cannot be read: " + std::strerror(errno));
    }
    std::string text;
    char block[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, n);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        throw FileError("--sam " + Shown(path) + ": cannot be read");
    }
    return text;
}

}  // namespace

void RemoveMadeFolders(const std::vector<std::string>& folders) {
    for (auto at = folders.rbegin(); at != folders.rend(); ++at) {
        rmdir(at->c_str());  // only when still empty
    }
}

SamPlan PlanLocalities(const std::string& folder, const magic::SamLocalities& localities) {
    SamPlan plan;
    try {
        if (MakeOutputFolder("--sam", folder, true)) {
            plan.madeFolders.push_back(folder);
        }
        const std::string base = folder.ends_with('/') ? folder : folder + "/";
        for (const magic::SamLocality& locality : localities.localities) {
            const std::string site = base + locality.site;
            if (MakeOutputFolder("--sam", site, false)) {
                plan.madeFolders.push_back(site);
            }
            const std::string samPath = site + "/" + locality.site + ".sam";
            const std::optional<std::string> samBefore = ReadExisting(samPath);
            plan.files.push_back({{"--sam", InspectNamedOutput("--sam", samPath)},
                                  magic::SamFileText(locality, samBefore.value_or(std::string()))});
            for (const magic::SamSample& sample : locality.samples) {
                const std::string path = site + "/" + sample.file;
                const std::optional<std::string> before = ReadExisting(path);
                plan.files.push_back({{"--sam", InspectNamedOutput("--sam", path)},
                                      magic::SampleFileText(locality, sample, before)});
            }
        }
    } catch (...) {
        RemoveMadeFolders(plan.madeFolders);
        throw;
    }
    return plan;
}

}  // namespace series
