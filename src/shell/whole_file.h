// Replacing whole files without ever leaving one half written (data_file.h reads them).
// Implemented in whole_file_posix.cpp, which the game and the tests both link. Nothing here includes
// a library header.
#pragma once

#include <cstddef>
#include <string>

// Puts text in place of the file at path, or creates it: the text goes to a temporary file in the same
// folder, is synced and is renamed over the old file, whose permission bits it takes; so a kill, a
// crash or a full disk leaves either the old file or the new one, whole. A symbolic link stays a link
// and its target is replaced. Only where the folder takes no new file but the file itself is writable
// is the file rewritten in place. False, with the old file as it was, when it could not be written,
// including when it is not a regular file or is read-only.
bool ReplaceWholeFile(const std::string& path, const std::string& text);

// Before it writes, the writer removes the temporary files that earlier writers of the same file left
// in its folder when they were killed before their rename: only names of the writer's own pattern
// (".NAME.new-PID-N"), regular files owned by this user, whose process is no longer running. Links
// are never followed.

// Makes the folder, and each missing folder above it, with the given mode; folders that exist are
// left as they are, and an empty name is the working folder. False when a part of the path is no
// folder or cannot be made.
bool MakeFolders(const std::string& folder, unsigned mode);

// Makes a write beyond the file size limit (ulimit -f) fail like a full disk instead of ending the
// process with SIGXFSZ. Called once by main.
void IgnoreFileSizeSignal();

// Called, when set, after the temporary file is written and synced and before it is renamed over the
// old file; the tests stop the writer there.
extern void (*BeforeWholeFileRename)(const std::string& temporaryPath);
