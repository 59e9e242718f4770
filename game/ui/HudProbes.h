// The planet HUD's report probes: "ui.buttons" (every button a player could press now, by stable name,
// with its rectangle as [x, y, width, height] in 0..1 of the screen from the top left, the same
// coordinates the runner's input files use), "hud.layout", "hud.menu" (the open weapon menu), "hud.panel",
// "hud.windows" (the open windows), "hud.highlights" (the highlighted weapon,
// planet and speed buttons by name), "hud.saveNotice" (the failed-save banner shows) and "hud.scale" (screen
// pixels per canvas unit).
#pragma once

/// Registers the HUD probes (they read null while no planet HUD exists).
void RegisterHudProbes();
