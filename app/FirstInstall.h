#pragma once

// Tells a first start of this version from a later one by what the settings
// themselves say, resets the user's preferences of the view on the first
// start of a new version, and keeps the first-run marker in the cache root.
void checkFirstInstall();
