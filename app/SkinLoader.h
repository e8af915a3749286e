// The skins ship inside the executable as one zip archive, the resource "IDR_ZIPRES" of type
// "ZIPRES". Before any window exists, the window kit is told to take every layout and image
// from that archive in memory; nothing is unpacked to disk.
#pragma once

// Main thread, once, after the kit has been given the instance handle. Without the resource
// the windows are created without skins.
void LoadSkins();

// End of the run: drops the kit's resource index.
void UnloadSkins();
