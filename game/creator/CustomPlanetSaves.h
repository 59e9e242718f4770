// The custom planet save slots: one file per slot, "CustomPlanetSaveGameData<N>" in the data folder,
// holding one PlanetCreatorSaveData in its file form. (The game's encrypted records are
// SaveGameData's, in game/core; these are the slot operations beside them.)
//
// A save never loses the slot's previous contents: the new bytes go to a temporary file that is
// flushed to disk and then renamed over the slot, and the folder is flushed after the rename. A slot
// file that cannot be read is renamed aside ("...<N>.damaged", then "-2", "-3", ... so nothing is
// overwritten), reported as damaged, and never deleted.
#pragma once

#include <string>

#include "engine/platform/Result.h"
#include "game/creator/PlanetCreatorSaveData.h"

/// Static operations on the numbered custom planet slots.
class CustomPlanetSaves {
  public:
    /// What a slot holds.
    enum class SlotState { Empty = 0, Saved = 1, Damaged = 2 };

    /// Log text of a failed save, followed by the reason.
    static constexpr const char* kSaveFailed = "failed to SaveCustomPlanet, reason: ";
    /// Log text of a slot that could not be read, followed by the reason.
    static constexpr const char* kLoadFailed = "failed to LoadCustomPlanet, reason: ";

    /// "<data folder>/CustomPlanetSaveGameData<saveSlot>".
    static std::string GetCustomPlanetSavePath(int saveSlot);
    /// True when the slot's file exists.
    static bool DoesSaveCustomPlanetExists(int saveSlot);
    /// Replaces the slot's file with the record, safely (see above). A failure is logged with
    /// kSaveFailed, reported to wb::SaveNotice and returned; the old file is then intact.
    static wb::Status SaveCustomPlanet(const PlanetCreatorSaveData& saveData, int saveSlot);
    /// Reads the slot. A missing file gives false and an all-zero record, silently. An unreadable one
    /// also gives false and a zero record: it is logged with kLoadFailed and moved aside.
    static bool LoadCustomPlanet(PlanetCreatorSaveData& saveData, int saveSlot);
    /// As LoadCustomPlanet, telling an empty slot from a damaged one. A slot whose file was moved
    /// aside stays Damaged until a new save fills it.
    static SlotState ReadSlot(PlanetCreatorSaveData& saveData, int saveSlot);
    /// Where the slot's next unreadable file goes ("...<N>.damaged", or the first free "-K" after it).
    static std::string DamagedPath(int saveSlot);
    /// True when an unreadable file of the slot has been kept aside.
    static bool HasDamagedCopy(int saveSlot);
};
