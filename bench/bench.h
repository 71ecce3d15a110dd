// The benchmark's measurements, each taken side by side with its reference in one run.
#pragma once

#include <string>
#include <vector>

// Milliseconds per frame of the play scene and of an empty frame (clear and swap only), in the
// game's own window at one size.
struct FrameCosts {
    int Width = 0, Height = 0;
    double EmptyMs = 0;
    double PlayMs = 0;
};

// Opens the game's window in the game folder and times both frames with Google Benchmark at each
// size. False when the window could not be opened.
bool MeasureFrameCosts(const std::string& gameDir, const std::vector<std::pair<int, int>>& sizes,
                       std::vector<FrameCosts>& costs);

// What one started process showed: the time from its start to its first presented frame, its peak
// resident memory and its share of one core over a quiet stretch.
struct ProcessFigures {
    bool Ok = false;
    std::string Error;
    double FirstFrameMs = 0;
    long PeakKb = 0;
    double CpuShare = 0;
};

// Starts argv in dir with the swap probe preloaded, waits for its first presented frame, measures
// its CPU time from quietFrom to quietTo seconds after the start, reads VmHWM and ends it.
ProcessFigures MeasureProcess(const std::vector<std::string>& argv, const std::string& dir,
                              const std::string& probe, double quietFrom, double quietTo);

// A fresh copy of the game folder in a temporary directory, windowed at 640 by 480 through its
// settings file. Empty on failure.
std::string PrepareGameCopy(const std::string& gameDir);
void RemoveTree(const std::string& dir);
