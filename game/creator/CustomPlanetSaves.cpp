/*
 * Stores custom planets in numbered slot files and reads them back, coping with files that fail to
 * read or decode. SaveCustomPlanet turns the record into bytes before it touches the disk, then
 * replaces the slot's file. ReadSlot does the work of loading, and LoadCustomPlanet reduces its
 * three results to yes or no. No state is held between calls: a slot's condition is worked out
 * anew from the files present.
 */
#include "game/creator/CustomPlanetSaves.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SaveNotice.h"

std::string CustomPlanetSaves::GetCustomPlanetSavePath(int saveSlot) {
    return fmt::format("{}/CustomPlanetSaveGameData{}", wb::DataFolder::path(), saveSlot);
}

bool CustomPlanetSaves::DoesSaveCustomPlanetExists(int saveSlot) {
    return wb::DataFolder::exists(GetCustomPlanetSavePath(saveSlot));
}

std::string CustomPlanetSaves::DamagedPath(int saveSlot) {
    const std::string base = GetCustomPlanetSavePath(saveSlot) + ".damaged";
    if (!wb::DataFolder::exists(base)) return base;
    // Starts at 2 because the unnumbered name counts as the first copy.
    for (int k = 2;; ++k) {
        std::string path = fmt::format("{}-{}", base, k);
        if (!wb::DataFolder::exists(path)) return path;
    }
}

// Tests the unnumbered name alone, which DamagedPath gives out before a numbered one.
bool CustomPlanetSaves::HasDamagedCopy(int saveSlot) {
    return wb::DataFolder::exists(GetCustomPlanetSavePath(saveSlot) + ".damaged");
}

wb::Status CustomPlanetSaves::SaveCustomPlanet(const PlanetCreatorSaveData& saveData, int saveSlot) {
    auto fail = [saveSlot](const std::string& reason) {
        wb::Log::error(kSaveFailed + reason);
        wb::SaveNotice::reportFailure(
            fmt::format("custom planet not saved to slot {}: {}", saveSlot, reason));
        return wb::Status::fail(reason);
    };
    if (saveSlot < 0) return fail(fmt::format("there is no slot {}", saveSlot));
    const auto bytes = saveData.ToFileBytes();
    if (!bytes) return fail("the planet is too large to save");
    const std::string path = GetCustomPlanetSavePath(saveSlot);
    // Temporary file, flush, rename over the slot, flush the folder: the slot holds the old planet or
    // the new one whatever happens, a crash or a full disk included.
    if (!wb::DataFolder::writeFile(path, *bytes)) return fail("cannot write " + path);
    wb::Log::info(fmt::format("custom planet saved to slot {} ({} bytes)", saveSlot, bytes->size()));
    return wb::Status::ok();
}

CustomPlanetSaves::SlotState CustomPlanetSaves::ReadSlot(PlanetCreatorSaveData& saveData, int saveSlot) {
    saveData = PlanetCreatorSaveData{};
    const std::string path = GetCustomPlanetSavePath(saveSlot);
    // The slot file is looked for first, so a new save makes the slot Saved even while its
    // ".damaged" copy remains.
    if (!wb::DataFolder::exists(path))
        return HasDamagedCopy(saveSlot) ? SlotState::Damaged : SlotState::Empty;
    const auto bytes = wb::DataFolder::readFile(path);
    // A failed read becomes a failed result, so it shares the path of a decoding error below.
    wb::Result<PlanetCreatorSaveData> record =
        bytes ? PlanetCreatorSaveData::FromFileBytes(*bytes)
              : wb::Result<PlanetCreatorSaveData>::fail("cannot read " + path);
    if (record) {
        saveData = std::move(record).value();
        return SlotState::Saved;
    }
    wb::Log::error(kLoadFailed + record.error());
    // Kept aside, never deleted: the player's planet may still be recovered by hand, and the slot is
    // free for a new save.
    const std::string aside = DamagedPath(saveSlot);
    // If the rename fails the file stays in place; the slot still counts as Damaged, and the next
    // read tries the move again.
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        wb::Log::warning(fmt::format("unreadable custom planet slot {} kept as {}", saveSlot, aside));
    else
        wb::Log::error(fmt::format("cannot move {} aside: {}", path, std::strerror(errno)));
    return SlotState::Damaged;
}

bool CustomPlanetSaves::LoadCustomPlanet(PlanetCreatorSaveData& saveData, int saveSlot) {
    return ReadSlot(saveData, saveSlot) == SlotState::Saved;
}
