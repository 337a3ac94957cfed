#pragma once
// A preset backup file for the import tests: one IR, and a record named
// "IMPORTED" that no preset of the simulated unit has.

#include "link/jobs/PresetBackup.h"
#include "support/SimulatedUnit.h"
#include "support/TempDir.h"

#include <filesystem>
#include <vector>

namespace irr::editor {

inline std::filesystem::path writeOneIrBackup(const sim::TempDir& dir, link::Byte irName)
{
    link::backup::BackupFile file;
    file.record = sim::UnitData::sample().bank[20];
    file.record.setNameText("IMPORTED");
    file.record.bytes()[link::backup::kIRModeByte] = 1;
    for (std::size_t slotByte : link::backup::kSlotBytes)
        file.record.bytes()[slotByte] = 0;
    file.layout = link::backup::layoutFor(1);
    std::vector<link::Byte> image(link::backup::kBlockBytes, 0);
    image[0] = 0x3F;
    image[64512] = 0x22;  // the slot image's marker
    image[64513] = irName;
    file.blocks.push_back(image);
    return dir.write("in.bkp", *link::backup::serialize(file));
}

}  // namespace irr::editor
