// Network play's costs: the rollback session's work per frame and the bytes it sends, on the
// tests' simulated link (tests/unit/net_sim.h) at 50 ms each way and 5 % loss.
#include <algorithm>

#include "bench.h"
#include "unit/net_sim.h"

// Plays the whole scripted match first and then pools the figures of both sides, so the median,
// the worst case and the average cover host and guest together.
NetworkFigures MeasureNetworkPlay() {
    NetworkFigures figures;
    LinkConditions link;
    link.DelayMs = 50;
    link.JitterMs = 10;
    link.LossPercent = 5;
    SimMatch match(link, 2024);
    SimResult result = match.Play();
    // Having no mismatch is not enough: the match must also have been decided and compared beyond
    // that step, or a match that hardly ran would pass as agreeing.
    figures.Agreed = result.Mismatches == 0 && result.Compared > result.DecidedAt && result.DecidedAt > 0;

    std::vector<double> frames;
    uint64_t rerun = 0;
    for (int side : {HostSide, GuestSide}) {
        const SimSide& played = match.Side(side);
        frames.insert(frames.end(), played.AdvanceMicros.begin(), played.AdvanceMicros.end());
        const SessionCounts& counts = played.Session.Counts;
        rerun += counts.RerunSteps;
        figures.MostRerunSteps = std::max(figures.MostRerunSteps, counts.MostRerunSteps);
        figures.LocalCommandLateSteps += played.LateLocalSteps;
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        // With an even count this is the upper of the two middle values.
        figures.AdvanceMedianUs = frames[frames.size() / 2];
        figures.AdvanceWorstUs = frames.back();
        // Steps run again on both sides, divided by the frames of both.
        figures.RerunStepsPerFrame = static_cast<double>(rerun) / static_cast<double>(frames.size());
    }
    double seconds = static_cast<double>(result.Micros) / 1e6;
    figures.BytesPerSecondEachWay[0] = static_cast<double>(result.BytesHostToGuest) / seconds;
    figures.BytesPerSecondEachWay[1] = static_cast<double>(result.BytesGuestToHost) / seconds;
    return figures;
}
