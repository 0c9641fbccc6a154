#pragma once

// Registers the map pages embedded under ":/maps/mapinfo/". Resources in a
// static library are not registered on their own: a program that reads them
// calls this once, after the application object exists.
void initDraveloMaps();
