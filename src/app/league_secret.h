// The player's league secret: the proof, sent with each run, that a name
// is this player's. Made once from the system's random source and kept as
// "league.secret" beside the settings, in the player's private (0700)
// folder; the league keeps only its SHA-256.
#pragma once

#include <string>

constexpr const char* kLeagueSecretFileName = "league.secret";

// The secret kept in `folder`, made and kept there first when there is
// none (or the file holds no secret); empty with the reason in `error` when
// it cannot be read nor made.
std::string leagueSecret(const std::string& folder, std::string& error);
