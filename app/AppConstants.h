#pragma once

// Program-wide names shared by the settings store, the cache folders and the
// usage record.
namespace AppConstants {
constexpr const char kOrganisationName[] = "ZEPU";
constexpr const char kApplicationName[] = "Dravelo Player";
// "mac.<organisation>.<application>"
constexpr const char kPackageName[] = "mac.ZEPU.Dravelo Player";
constexpr const char kVersion[] = "V1.21.0713";
// What evidence manifests and --version name as the program that made them.
constexpr const char kProgramVersion[] = DRAVELO_VERSION;
// The player's executable name; it also names the per-user cache folder,
// whichever program (player or command-line tool) reaches that cache.
constexpr const char kExecutableName[] = "dravelo-player";
constexpr const char kLogFileName[] = "debuglog.txt";
constexpr const char kFirstRunMarker[] = "/myapp.conf";
}
