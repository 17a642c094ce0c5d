#pragma once

// Whether a file name from outside (the game server) names a file inside the game folder as the
// engine opens it: from the game root when it starts with "\" or "/", else from the current file
// path. Refused: drive and stream names (any ":"), UNC and device paths (two leading separators),
// a part that climbs out (".." and the dot forms Windows folds into it) and the DOS device names.
bool g_IsGameFolderPath(const char* pszPath);
