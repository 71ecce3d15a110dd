// The window-message queue of the one thread: the platform posts messages into it, the main loop
// takes them out one per pass.
#pragma once

#include <cstddef>

#include "shell/platform.h"

// Appends a message to the queue. Called by the platform layer and by PostQuitMessage.
void PostGameMessage(const Message& message);

// Takes the oldest message out of the queue without waiting; false when none is pending. Pumps the
// platform's events first. Called by the main loop.
bool PeekGameMessage(Message& message);

// Puts WM_QUIT into the queue. Called by WindowProc on WM_CLOSE.
void PostQuitMessage(int exitCode);

// How many messages are pending. Noted before a question of the window code, whose answer is
// given with input that must not reach the game as well.
size_t PendingGameMessages();

// Drops the key and mouse-button presses among the messages after the first count; the releases
// and every other message stay, so that no key sticks. Called after a question.
void DropPressesAfter(size_t count);

// Empties the queue. Called after a message box and by tests.
void ClearGameMessages();
