#include "bench/check_times.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

#include "backup/sha256.h"
#include "bench/io_floor.h"
#include "check/check.h"
#include "check/check_report.h"
#include "fileaccess/file_access.h"
#include "join/map_files.h"

namespace quiltera::bench {

double CheckSeconds(const Workspace& ws, FileAccess& disk) {
    CheckReport report;
    const double seconds = Seconds([&] {
        report = CheckWorkspace({ws.mainDir, ws.maps, {}, {}}, disk);
    });
    if (!report.Sound())
        throw std::runtime_error("benchmark: the joined workspace isn't sound: " +
                                 ReportText(report));
    return seconds;
}

double VerificationSeconds(const Workspace& ws, const LayerFiles& renumbered, FileAccess& disk) {
    std::vector<std::filesystem::path> texts{MapFilePath(ws.mainDir, "map.ini"),
                                             MapFilePath(ws.mainDir, "export.cfg")};
    for (const auto& map : ws.maps) texts.push_back(MapFilePath(map, "basemap.ini"));
    // The run knows the files it wrote from its plan: it reads them back without a listing.
    std::vector<std::filesystem::path> layers;
    for (const auto& map : renumbered) layers.insert(layers.end(), map.begin(), map.end());
    std::size_t digits = 0;  // keeps the digests from being optimised away
    return Seconds([&] {
        for (const auto& text : texts) {
            const std::string bytes = disk.ReadBytes(text);
            digits += Sha256Hex(bytes).size() + Sha256Hex(bytes).size();
        }
        // The read-back reads the identifiers of the files it renumbered, batch by batch.
        for (std::size_t first = 0; first < layers.size(); first += kLayerFilesPerBatch) {
            const std::size_t count = std::min(kLayerFilesPerBatch, layers.size() - first);
            digits += disk.ReadLayerIds(std::span(layers).subspan(first, count)).size();
        }
        if (digits == 0) throw std::runtime_error("benchmark: nothing was read back");
    });
}

}  // namespace quiltera::bench
