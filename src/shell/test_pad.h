// The test pad's command file: what the virtual controller of the test build reads its lines from.
// Test builds only; nothing here includes a library header.
#pragma once

#include <cstddef>
#include <string>

// How many test pads a test build can drive: QUORVANE_TEST_PAD and QUORVANE_TEST_PAD2.
constexpr int TestPadSlots = 2;

// Opens the file at path for reading for the test pad in slot (0 or 1) when it is a FIFO or a
// regular file, never waiting for a writer; false (the file not opened) for anything else or what
// cannot be opened.
bool OpenTestPadFile(int slot, const char* path);

// What has been written to the slot's open file since the last call, at most max bytes; empty when
// nothing has, or no file is open.
std::string ReadTestPadFile(int slot, size_t max);
