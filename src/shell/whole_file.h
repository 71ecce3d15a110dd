// Reading and replacing whole files without ever blocking on a device or leaving a file half written.
// Implemented in whole_file_posix.cpp, which the game and the tests both link. Nothing here includes
// a library header.
#pragma once

#include <cstddef>
#include <string>

enum class WholeFileRead {
    Read,        // the text holds the whole file
    Missing,     // no such file (or a folder on its path is a plain file)
    Unreadable,  // it exists but cannot be opened or read
    NotRegular,  // a folder, a device, a FIFO or a socket: never read, so nothing can block or run on
    TooLarge,    // more than the caller's limit
};

// Reads the regular file at path, of at most maxBytes bytes, into text. Opens without blocking (a FIFO
// without a writer would otherwise hold the caller for ever) and reads from that same descriptor.
WholeFileRead ReadWholeFile(const std::string& path, size_t maxBytes, std::string& text);

// Puts text in place of the file at path, or creates it: the text goes to a temporary file in the same
// folder, is synced and is renamed over the old file, whose permission bits it takes; so a kill, a
// crash or a full disk leaves either the old file or the new one, whole. A symbolic link stays a link
// and its target is replaced. Only where the folder takes no new file but the file itself is writable
// is the file rewritten in place. False, with the old file as it was, when it could not be written,
// including when it is not a regular file or is read-only.
bool ReplaceWholeFile(const std::string& path, const std::string& text);

// Called, when set, after the temporary file is written and synced and before it is renamed over the
// old file; the tests stop the writer there.
extern void (*BeforeWholeFileRename)(const std::string& temporaryPath);
