// One machine of a match over real ENet on loopback, in real time: its link, its scripted player
// and session once the start has come, and what it has seen of the link. The tests pump it often;
// it runs a frame whenever one is due.
#pragma once

#include <chrono>
#include <cstdint>

#include "net/transport.h"
#include "unit/net_sim.h"

inline int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct End {
    NetLink Link;
    SimSide Play;
    int Side = HostSide;
    bool Started = false;
    bool Gone = false;
    uint8_t Refused = 0;
    int64_t EndedAt = 0;    // when the session ended or the link went, microseconds

    // Takes every event waiting, then runs a frame when one is due.
    void Pump(int64_t now) {
        NetEvent event;
        while (PollNet(Link, event, 0)) {
            if (event.Kind == NetStarted) {
                StartSession(Play.Session, Side, event.Start.GridSize, event.Start.StepMicros, 0, now);
                Play.Side = Side;
                Play.NextFrame = now;
                Started = true;
            } else if (event.Kind == NetPacket && Started) {
                ReceiveSessionPacket(Play.Session, event.Data, event.Size, now);
            } else if (event.Kind == NetRefused) {
                Refused = event.Reason;
            } else if (event.Kind == NetGone) {
                Gone = true;
                if (EndedAt == 0) EndedAt = now;
            }
        }
        if (!Started || Play.Session.End != SessionRunning || now < Play.NextFrame) return;
        Play.NextFrame += Play.FrameMicros;
        uint8_t bytes[MaxPacketBytes];
        size_t size = PlayFrame(Play, now, bytes);
        if (Play.Session.End != SessionRunning) {
            EndedAt = now;
            return;
        }
        if (size > 0) SendNet(Link, bytes, size, false);
    }

    bool Ended() const { return Gone || (Started && Play.Session.End != SessionRunning); }
};
