#include "shell/messages.h"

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
