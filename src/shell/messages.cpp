/*
 * Keeps window messages in one first-in, first-out queue, which PeekGameMessage lets the platform
 * fill before each take.
 */
#include "shell/messages.h"

#include <algorithm>
#include <deque>

namespace {
std::deque<Message> Queue;  // messages of the one thread, oldest first
}

void PostGameMessage(const Message& message) { Queue.push_back(message); }

bool PeekGameMessage(Message& message) {
    PumpPlatformEvents();
    if (Queue.empty()) return false;
    message = Queue.front();
    Queue.pop_front();
    return true;
}

void PostQuitMessage(int exitCode) {
    Message quit;
    quit.Id = WM_QUIT;
    quit.WParam = static_cast<uint32_t>(exitCode);
    PostGameMessage(quit);
}

void ClearGameMessages() { Queue.clear(); }

size_t PendingGameMessages() { return Queue.size(); }

void DropPressesAfter(size_t count) {
    // A count above the size would put the starting iterator below past the end.
    if (count >= Queue.size()) return;
    const auto press = [](const Message& message) {
        return message.Id == WM_KEYDOWN || message.Id == WM_SYSKEYDOWN || message.Id == WM_LBUTTONDOWN ||
               message.Id == WM_RBUTTONDOWN;
    };
    // With count 2 and five messages queued, only the last three are tested; remove_if keeps the
    // survivors in order and erase cuts off the leftover tail.
    Queue.erase(std::remove_if(Queue.begin() + static_cast<std::ptrdiff_t>(count), Queue.end(), press), Queue.end());
}
