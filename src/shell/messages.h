// The window-message queue of the one thread: the platform posts messages into it, the main loop
// takes them out one per pass.
#pragma once

#include "shell/platform.h"

// Appends a message to the queue. Called by the platform layer and by PostQuitMessage.
void PostGameMessage(const Message& message);

// Takes the oldest message out of the queue without waiting; false when none is pending. Pumps the
// platform's events first. Called by the main loop.
bool PeekGameMessage(Message& message);

// Puts WM_QUIT into the queue. Called by WindowProc on WM_CLOSE.
void PostQuitMessage(int exitCode);

// Empties the queue. Called after a message box and by tests.
void ClearGameMessages();
