#pragma once
// What a preset record loaded from a backup file must hold before any of it is
// sent: the values the editor's own pages and its rename box could have
// written. A file that was damaged or made elsewhere is refused with the
// field named, instead of reaching the unit.

#include "link/core/PresetConfig.h"

#include <optional>
#include <string>

namespace irr::editor {

// The first field the pages would never write, said for the player; nothing
// when every checked field is one the pages can write.
std::optional<std::string> importedRecordProblem(const link::TPresetConfig& record);

}  // namespace irr::editor
