#pragma once

// On the first start of an installation, writes the marker into the cache
// root and resets the user's preferences.
void checkFirstInstall();
