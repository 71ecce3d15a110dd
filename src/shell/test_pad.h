// The test pad's command file: what the virtual controller of the test build reads its lines from.
// Test builds only; nothing here includes a library header.
#pragma once

#include <cstddef>
#include <string>

// Opens the file at path for reading when it is a FIFO or a regular file, never waiting for a
// writer; false (the file not opened) for anything else or what cannot be opened.
bool OpenTestPadFile(const char* path);

// What has been written to the open file since the last call, at most max bytes; empty when
// nothing has, or no file is open.
std::string ReadTestPadFile(size_t max);
