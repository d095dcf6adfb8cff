// The disk with its batches of layer files made of its single calls, one file after the other:
// the base of test doubles that change a single call and must see every file of a batch.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

#include "tests/support/local_disk.h"

namespace quiltera::testing {

class SingleCallDisk : public LocalDisk {
public:
    std::vector<LayerState> ReadLayerStates(std::span<const std::filesystem::path> files) override {
        return FileAccess::ReadLayerStates(files);
    }
    std::size_t WriteLayerIds(std::span<LayerIdWrite> writes) override {
        return FileAccess::WriteLayerIds(writes);
    }
};

}  // namespace quiltera::testing
