// The planet creator's report probes (creator.panel, creator.picker, creator.sliders, creator.brushSize,
// creator.globals, creator.slots).
#pragma once

/// Registers the creator's probes with the headless runner's report.
void RegisterCreatorProbes();
