// Demo files: loading, playback with its end rules, bad lines, and the recorder's exact output.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "datagen/datagen.h"
#include "game_fixture.h"
#include "hostile_files.h"

namespace {

const std::string EndMarker = "--------------------END OF DEMO---------------------";

class Demo : public GameTest {
protected:
    // n records whose computer X counts the record (-10, -11, ...), vehicles well apart.
    static std::vector<std::string> Records(int n) {
        std::vector<std::string> lines;
        for (int r = 0; r < n; ++r) {
            for (const std::string& value : {std::to_string(r), "-" + std::to_string(r), std::to_string(-10 - r),
                                             std::string("2"), std::string("15"), std::string("-3")}) {
                lines.push_back(value);
            }
        }
        return lines;
    }

    // Plays DemoList from its start until the demo is left; returns the records read.
    int Play() {
        StartGame();
        Game.GameState = DemoPlayback;
        Game.DemoLine = 0;
        int records = 0;
        while (Game.GameState == DemoPlayback && records < 100000) {
            int line = Game.DemoLine;
            Frame(31);
            if (Game.DemoLine != line) ++records;
        }
        return records;
    }

    static std::string ReadText(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(Demo, NRecordsWithTheMarkerPlayAllNAndEndRightAfterTheLast) {
    for (int n : {1, 2, 5}) {
        ResetEverything();
        Game.DemoList = Records(n);
        Game.DemoList.push_back(EndMarker);
        EXPECT_EQ(Play(), n) << n;
        EXPECT_EQ(Game.GameState, LeavingDemo);
        EXPECT_EQ(Game.NextState, MainMenu);
        // The last record is in the vehicles; the marker was never read as a number.
        EXPECT_NEAR(Game.Match.Vehicles[RedSide].X, -10.0f - (n - 1), 1e-4);
        EXPECT_EQ(Game.DemoList.size(), 6u * n + 1);
        EXPECT_EQ(FramesWhile(LeavingDemo), 99);
        EXPECT_EQ(Game.GameState, MainMenu);
    }
}

TEST_F(Demo, WithoutTheMarkerTheLastRecordIsNotPlayed) {
    Game.DemoList = Records(5);
    EXPECT_EQ(Play(), 4);
    EXPECT_NEAR(Game.Match.Vehicles[RedSide].X, -13.0f, 1e-4);
    EXPECT_EQ(Game.GameState, LeavingDemo);
}

TEST_F(Demo, RecordsAreReadInTheirOrderIntoBothVehicles) {
    Game.DemoList = {"12.5", "-720", "-3", "4", "5", "-6", "0", "0", "0", "0", "1", "1", EndMarker};
    StartGame();
    Game.GameState = DemoPlayback;
    Frame(31);
    EXPECT_EQ(Game.Match.Vehicles[RedSide].Heading, 12.5f);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Heading, -720.0f);
    EXPECT_EQ(Game.DemoLine, 6);
    // Positions as read, give or take the tiny drift of the unsteered motion after them.
    EXPECT_NEAR(Game.Match.Vehicles[RedSide].X, -3, 1e-4);
    EXPECT_NEAR(Game.Match.Vehicles[RedSide].Z, 4, 1e-4);
    EXPECT_NEAR(Game.Match.Vehicles[BlueSide].X, 5, 1e-4);
    EXPECT_NEAR(Game.Match.Vehicles[BlueSide].Z, -6, 1e-4);
}

TEST_F(Demo, ALineThatIsNotANumberEndsTheDemoCleanly) {
    for (const char* bad : {"", "abc", "1.5x", "nan", "inf", "0x10", "1e999", "--1", EndMarker.c_str()}) {
        ResetEverything();
        Game.DemoList = Records(4);
        Game.DemoList.Replace(6 + 3, bad);  // in the second record
        testing::internal::CaptureStderr();
        int records = Play();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(records, 1) << '"' << bad << '"';
        EXPECT_EQ(Game.GameState, LeavingDemo) << '"' << bad << '"';
        EXPECT_EQ(Game.NextState, MainMenu);
        EXPECT_TRUE(Game.DemoList.empty());
        // The vehicles keep the last good record.
        EXPECT_EQ(Game.Match.Vehicles[RedSide].Heading, 0.0f);
        EXPECT_NE(said.find("not a number"), std::string::npos);
        EXPECT_EQ(FramesWhile(LeavingDemo), 99);
        EXPECT_EQ(Game.GameState, MainMenu);
    }
}

TEST_F(Demo, NumbersAsTheyMayBeWritten) {
    struct Case {
        const char* Text;
        float Value;
    };
    const Case cases[] = {{"-180", -180}, {"2e-05", 2e-05f}, {"0.5", 0.5f},   {" 7 ", 7},     {"+3", 3},
                          {".25", 0.25f}, {"5.", 5},         {"-1.5E+2", -150}, {"1e-300", 0}};
    for (const Case& c : cases) {
        float value = -1;
        if (c.Value == 0) {
            EXPECT_FALSE(ParseDemoNumber(c.Text, value)) << c.Text;  // out of the float range
            continue;
        }
        EXPECT_TRUE(ParseDemoNumber(c.Text, value)) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}

TEST_F(Demo, TooFewLinesLeftNeverReadOutsideTheList) {
    Game.DemoList = {"1", "2", "3"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play(), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Game.GameState, LeavingDemo);

    ResetEverything();
    Game.DemoList = Records(3);
    Game.DemoList.push_back(EndMarker);
    StartGame();
    Game.GameState = DemoPlayback;
    Game.DemoLine = 17;  // beyond the last whole record
    testing::internal::CaptureStderr();
    Frame(31);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Game.GameState, LeavingDemo);
}

TEST_F(Demo, LoadingTakesLfAndCrLfLinesAndRefusesWhatCannotPlay) {
    ScratchFolder folder;
    std::filesystem::create_directories("Demos");
    std::ofstream("Demos/0.Demo", std::ios::binary) << "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n" << EndMarker;
    std::ofstream("Demos/1.Demo", std::ios::binary) << "1\n2\n3\n4\n5\n6\n" << EndMarker;
    std::ofstream("Demos/2.Demo", std::ios::binary) << "1\n2\n3\n4\n5\n";

    std::vector<std::string> expected = {"1", "2", "3", "4", "5", "6", EndMarker};
    ASSERT_TRUE(LoadDemo(0));
    EXPECT_EQ(Game.DemoList, expected);
    ASSERT_TRUE(LoadDemo(1));
    EXPECT_EQ(Game.DemoList, expected);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadDemo(2));  // no whole record
    EXPECT_TRUE(Game.DemoList.empty());
    EXPECT_FALSE(LoadDemoFile("Demos/9.Demo"));
    EXPECT_FALSE(LoadDemoFile("Demos"));  // a folder, not a file
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3);
}

TEST_F(Demo, AFileSplitsIntoLinesAsWritten) {
    struct Case {
        const char* Text;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"1\n2\n", {"1", "2"}},
        {"1\n2", {"1", "2"}},  // a last line without a line end
        {"1\r\n\r\n2\r\n", {"1", "", "2"}},
        {"", {}},
        {"\n", {""}},
        {"\r", {""}},
        {"a\r\r\n", {"a\r"}},  // one CR belongs to the line end
        {"x\ry\n", {"x\ry"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.Text)));
        DemoLines lines;
        lines.TakeText(c.Text);
        EXPECT_TRUE(lines == c.Lines);
        ASSERT_EQ(lines.size(), c.Lines.size());
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], c.Lines[i]) << i;
    }
    // A line added after a last line without a line end stands on its own; a line replaced keeps
    // the others.
    DemoLines lines;
    lines.TakeText("1\r\n2");
    lines.push_back("3");
    lines.Replace(0, "-7");
    EXPECT_TRUE(lines == std::vector<std::string>({"-7", "2", "3"}));
    EXPECT_EQ(lines.back(), "3");
    lines.clear();
    EXPECT_TRUE(lines.empty());
}

TEST_F(Demo, ADeviceAFifoAFolderOrAnOversizedFileIsRefusedAtOnce) {
    HostileFiles files(MaxDemoFileBytes, ".Demo");
    for (const HostileFile& file : files.Cases()) {
        SCOPED_TRACE(file.Name);
        Game.DemoList = Records(2);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadDemoFile(file.Path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "quorvane: cannot play demo " + file.Path + ": " + file.Reason + "\n");
        EXPECT_TRUE(Game.DemoList.empty());
    }
    // At the limit the file is read: a single line of zero bytes holds no record.
    std::string full = files.Sparse("full.Demo", MaxDemoFileBytes);
    std::string reason;
    EXPECT_FALSE(ReadDemoFile(full, reason));
    EXPECT_EQ(reason, "it holds no whole record");
}

TEST_F(Demo, ADemoOfTheLargestSizePlaysToItsLastRecord) {
    ScratchFolder folder;
    std::string text;
    int records = 0;
    const std::string tail = "\r\n-1\r\n-10\r\n2\r\n15\r\n-3\r\n";
    while (text.size() + 32 + EndMarker.size() < MaxDemoFileBytes) text += std::to_string(records++) + tail;
    text += EndMarker;
    text.insert(0, MaxDemoFileBytes - text.size(), ' ');  // blanks before the first number: exactly the limit
    ASSERT_EQ(text.size(), MaxDemoFileBytes);
    std::ofstream("big.Demo", std::ios::binary) << text;

    ASSERT_TRUE(LoadDemoFile("big.Demo"));
    ASSERT_EQ(Game.DemoList.size(), 6u * records + 1);
    Game.GameState = DemoPlayback;
    Game.DemoLine = 0;
    int played = 0;
    StepCommand commands[MatchSides];
    while (Game.GameState == DemoPlayback && played <= records) {
        ReadDemoRecord(commands);
        ++played;
    }
    TakeStepCommands(Game.Match, commands);
    EXPECT_EQ(played, records);
    EXPECT_EQ(Game.GameState, LeavingDemo);
    EXPECT_EQ(Game.Match.Vehicles[RedSide].Heading, float(records - 1));
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].Z, -3.0f);
}

TEST_F(Demo, TheRecorderWritesSixSignificantDigitsWithCrLfAndTheMarkerLast) {
    ScratchFolder folder;
    ASSERT_TRUE(OpenDemoWriter("New.Demo"));
    Game.Match.Vehicles[RedSide].Heading = -180;
    Game.Match.Vehicles[BlueSide].Heading = 20;
    Game.Match.Vehicles[RedSide].X = 0.5f;
    Game.Match.Vehicles[RedSide].Z = 2e-05f;
    Game.Match.Vehicles[BlueSide].X = 3.14159265f;
    Game.Match.Vehicles[BlueSide].Z = -1234567.0f;
    WriteDemoRecord(Game.Match);
    // Readable at once: each line is flushed.
    EXPECT_EQ(ReadText("New.Demo"), "-180\r\n20\r\n0.5\r\n2e-05\r\n3.14159\r\n-1.23457e+06\r\n");
    WriteDemoEndMarker();
    CloseDemoWriter();
    EXPECT_EQ(ReadText("New.Demo"),
              "-180\r\n20\r\n0.5\r\n2e-05\r\n3.14159\r\n-1.23457e+06\r\n" + EndMarker);
}

TEST_F(Demo, NumberFormatIsTheStreamDefault) {
    struct Case {
        float Value;
        const char* Text;
    };
    const Case cases[] = {{-180, "-180"},     {20, "20"},         {0.5f, "0.5"},       {2e-05f, "2e-05"},
                          {0.0001f, "0.0001"}, {49.25f, "49.25"}, {123456.7f, "123457"}, {1e-05f, "1e-05"},
                          {-0.0f, "-0"},       {1e6f, "1e+06"},   {-19.99999f, "-20"}};
    for (const Case& c : cases) EXPECT_EQ(FormatDemoNumber(c.Value), c.Text);
}

TEST_F(Demo, RecordingWritesEachStepOfPlayAndTheMarkerAtTheRoundsEnd) {
    ScratchFolder folder;
    StartGame();  // recording off: no file
    EXPECT_FALSE(std::filesystem::exists("New.Demo"));

    ResetEverything();
    Game.RecordDemo = true;
    StartGame();  // the start-up loading opens the recorder
    ASSERT_TRUE(std::filesystem::exists("New.Demo"));
    Game.GameState = Playing;
    Game.Match.IntroClock = 301;
    Frame(31);
    Frame(31);
    KeyDown(VK_ESCAPE);
    Frame(31);  // Escape leaves Playing before the step: nothing written, and no marker
    KeyUp(VK_ESCAPE);
    Frame(31);  // fading out: nothing written
    std::string text = ReadText("New.Demo");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
    EXPECT_EQ(text.find("END OF DEMO"), std::string::npos);

    Game.GameState = Playing;
    Game.Match.Vehicles[RedSide].X = -49.5f;
    Frame(31);
    CloseDemoWriter();
    text = ReadText("New.Demo");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18);
    EXPECT_EQ(text.substr(text.size() - EndMarker.size()), EndMarker);
    EXPECT_NE(text.find("\r\n-49.5\r\n"), std::string::npos);
}

// A round played with the recorder on and then played back ends at the same record: the barrier
// test sees the same positions.
TEST_F(Demo, ARecordedRoundPlaysBackToTheStepThatEndedIt) {
    ScratchFolder folder;
    StartGame();
    ASSERT_TRUE(OpenDemoWriter("New.Demo"));
    Game.RecordDemo = true;
    Game.GameState = Playing;
    Game.Match.IntroClock = 301;
    // The player drives straight at the barrier, turning a little on the way.
    Input.LeftButtonDown = true;
    int steps = 0;
    while (Game.GameState == Playing && steps < 5000) {
        Input.KeyTable[VK_RIGHT] = steps % 40 < 3;
        Frame(31);
        ++steps;
    }
    CloseDemoWriter();
    ASSERT_EQ(Game.GameState, LeavingPlay);
    Input = InputState();

    ResetEverything();
    StartGame();
    ASSERT_TRUE(LoadDemoFile("New.Demo"));
    size_t lines = Game.DemoList.size();
    EXPECT_EQ(lines % 6, 1u);
    EXPECT_EQ(Play(), static_cast<int>(lines / 6));
    EXPECT_EQ(Game.GameState, LeavingDemo);
    EXPECT_GT(std::hypot(Game.Match.Vehicles[BlueSide].X, Game.Match.Vehicles[BlueSide].Z), 49.25f);
}

// The shipped demos are real rounds: each plays back to its last record, where a vehicle is outside,
// and the generator writes the same files every time.
TEST_F(Demo, TheGeneratedDemosPlayBackToTheirEndAtTheBarrier) {
    ScratchFolder folder;
    std::filesystem::create_directories("Demos");
    ASSERT_TRUE(WriteDemos("."));
    const bool playerKnockedOut[3] = {false, false, true};  // the computer is rammed out of the first two
    std::vector<std::string> first;
    for (int n = 0; n < 3; ++n) first.push_back(ReadText("Demos/" + std::to_string(n) + ".Demo"));
    ASSERT_TRUE(WriteDemos("."));
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("demo " + std::to_string(n));
        EXPECT_EQ(ReadText("Demos/" + std::to_string(n) + ".Demo"), first[n]);
        ResetEverything();
        StartGame();
        ASSERT_TRUE(LoadDemo(n));
        size_t lines = Game.DemoList.size();
        EXPECT_EQ(Game.DemoList.back(), EndMarker);
        EXPECT_EQ(lines % 6, 1u);
        EXPECT_GT(lines / 6, 500u);  // at least ten seconds of play
        EXPECT_EQ(Play(), static_cast<int>(lines / 6));
        EXPECT_TRUE(EitherVehicleOutside());
        bool playerOut = VehicleOutside(Game.Match.Vehicles[BlueSide].X, Game.Match.Vehicles[BlueSide].Z, 0, 0, BarrierDiameter, 100);
        EXPECT_EQ(playerOut, playerKnockedOut[n]);
    }
    // No stray file of the recorder in the working directory.
    EXPECT_FALSE(std::filesystem::exists("New.Demo"));
}

}  // namespace
