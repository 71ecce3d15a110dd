#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "null/null_platform.h"
#include "shell/settings.h"

namespace fs = std::filesystem;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    fs::path Dir;

    void SetUp() override {
        ResetEverything();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Dir = fs::temp_directory_path() /
              ("qv-settings-" + std::string(info->name()) + "-" + std::to_string(std::random_device()()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        SettingsPath = (Dir / "quorvane.INI").string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(Dir, fs::perms::owner_all, ignored);
        fs::remove_all(Dir, ignored);
    }

    void WriteFile(const std::string& text) {
        std::ofstream out(SettingsPath, std::ios::binary);
        out << text;
    }
    std::string FileText() {
        std::ifstream in(SettingsPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(SettingsFile, NoFileGivesEveryDefaultAndCreatesNothing) {
    ReadSettings();
    EXPECT_EQ(Settings.ScreenWidth, 640);
    EXPECT_EQ(Settings.ScreenHeight, 480);
    EXPECT_EQ(Settings.ColourDepth, 16);
    EXPECT_TRUE(Settings.FullScreen);
    EXPECT_EQ(Settings.GridSize, 100.0f);
    EXPECT_EQ(Settings.GridDivisions, 40.0f);
    EXPECT_EQ(Settings.BarrierHeight, 2.0f);
    EXPECT_FALSE(Settings.FirstPerson);
    EXPECT_TRUE(Settings.SoundOn);
    EXPECT_EQ(Settings.StepInterval, 0.019f);
    EXPECT_EQ(Settings.TickInterval, 1e-7f);
    EXPECT_FALSE(fs::exists(SettingsPath));
}

// One value line in its section and the field it lands in.
struct ValueCase {
    const char* Section;
    const char* Line;
    std::function<double()> Field;
    double Expected;
};

double Width() { return Settings.ScreenWidth; }
double FullScreen() { return Settings.FullScreen; }
double GridSize() { return Settings.GridSize; }
double Divisions() { return Settings.GridDivisions; }
double Barrier() { return Settings.BarrierHeight; }
double Camera() { return Settings.FirstPerson; }
double Sound() { return Settings.SoundOn; }
double Step() { return Settings.StepInterval; }
double Tick() { return Settings.TickInterval; }

TEST_F(SettingsFile, ValuesAreReadByTheProfileNumberRules) {
    const ValueCase cases[] = {
        {"Display", "MODE=0", FullScreen, 0},
        {"Display", "MODE=true", FullScreen, 1},  // a word is no integer: the default
        {"Display", "MODE=", FullScreen, 1},
        {"Display", "MODE=-3", FullScreen, 1},
        {"Display", "X=1024", Width, 1024},
        {"Display", "X=+800", Width, 800},
        {"Display", "X=-5", Width, -5},  // not range-checked: the display decides
        {"Display", "X=2147483648", Width, 640},
        {"Display", "X=12 34", Width, 640},
        {"Display", "  x  =   800   ", Width, 800},
        {"Display", "X=\"800\"", Width, 800},
        {"Display", "X='800'", Width, 800},
        {"Display", "X=\"800'", Width, 640},
        {"Game", "CAMERA=2", Camera, 1},
        {"Game", "CAMERA=true", Camera, 0},
        {"Game", "SOUND=0", Sound, 0},
        {"Game", "Gridsize=100.5", GridSize, 100},
        {"Game", "Gridsize=0x40", GridSize, 64},
        {"Game", "Gridsize=0X1f", GridSize, 31},
        {"Game", "Gridsize=0x", GridSize, 100},
        {"Game", "Gridsize=-0x10", GridSize, 100},
        {"Game", "Gridsize=0x4G", GridSize, 100},
        {"Game", "Gridsize=", GridSize, 100},
        {"Game", "Gridsize=0", GridSize, 100},  // the arena needs a positive size
        {"Game", "Gridsize=-50", GridSize, 100},
        {"Game", "divistions=99", Divisions, 99},
        {"Game", "divistions=1", Divisions, 1},
        {"Game", "divistions=100", Divisions, 40},  // beyond the rim table
        {"Game", "divistions=0", Divisions, 40},
        {"Game", "divistions=-4", Divisions, 40},
        {"Game", "BoarderHeight=0", Barrier, 0},
        {"Game", "BoarderHeight=-1", Barrier, 2},
        {"Game", "TIME=0.5", Step, 0.5f},
        {"Game", "TIME=.25", Step, 0.25f},
        {"Game", "TIME=2.", Step, 2.0f},
        {"Game", "TIME=1,5", Step, 0.019f},  // "." is the decimal mark whatever the locale
        {"Game", "TIME=-1", Step, 0.019f},
        {"Game", "TIME=inf", Step, 0.019f},
        {"Game", "TIME=nan", Step, 0.019f},
        {"Game", "TIME=1e400", Step, 0.019f},
        {"Game", "TIME=", Step, 0.019f},
        {"Game", "RING=0", Tick, 0},
        {"Game", "RING=1.0", Tick, 1.0f},
        {"Game", "RING=2.5E-3", Tick, 2.5e-3f},
    };
    for (const ValueCase& c : cases) {
        ResetEverything();
        SettingsPath = (Dir / "quorvane.INI").string();
        WriteFile(std::string("[") + c.Section + "]\n" + c.Line + "\n");
        ReadSettings();
        EXPECT_EQ(c.Field(), c.Expected) << c.Line;
    }
}

TEST_F(SettingsFile, NamesAreCaseBlindCommentsIgnoredAndFirstMatchWins) {
    WriteFile(
        "\xEF\xBB\xBF; written by hand\r\n"
        "  [ display ]  \r\n"
        ";X=1280\r\n"
        "x=800\r\n"
        "X=1024\r"          // a lone CR ends a line too
        "bit = 32\n"
        "[Display]\n"
        "Y=600\n"           // a second Display section is never read
        "[GAME]\n"
        "sound=0\n");
    ReadSettings();
    EXPECT_EQ(Settings.ScreenWidth, 800);
    EXPECT_EQ(Settings.ColourDepth, 32);
    EXPECT_EQ(Settings.ScreenHeight, 480);
    EXPECT_FALSE(Settings.SoundOn);

    std::string value;
    EXPECT_FALSE(ReadProfileString(SettingsPath, "Display", "Y", value));
    EXPECT_FALSE(ReadProfileString(SettingsPath, "Nowhere", "X", value));
    ASSERT_TRUE(ReadProfileString(SettingsPath, "DISPLAY", "BIT", value));
    EXPECT_EQ(value, "32");
}

TEST_F(SettingsFile, PathIsTheExecutablesWithItsExtensionReplaced) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/game/quorvane", "/opt/game/quorvane.INI"},
        {"/opt/game/Quorvane.exe", "/opt/game/Quorvane.INI"},
        {"/opt/my.games/quorvane", "/opt/my.games/quorvane.INI"},
        {"/opt/game/quorvane.bin.x86", "/opt/game/quorvane.bin.INI"},
        {"C:\\Games.d\\Quorvane", "C:\\Games.d\\Quorvane.INI"},
    };
    for (const auto& [executable, expected] : cases) EXPECT_EQ(SettingsPathFor(executable), expected);

    SettingsPath.clear();
    ReadSettings();  // the null platform's executable is "quorvane"
    EXPECT_EQ(SettingsPath, "quorvane.INI");
}

TEST_F(SettingsFile, OptionsAreWrittenInPlaceLeavingEveryOtherByte) {
    WriteFile(
        "; Quorvane settings\r\n"
        "[Display]\r\n"
        "x = 1024   \r\n"
        "MODE=0\r\n"
        "\r\n"
        "[Sound check]\r\n"
        "Volume=3\r\n"
        "[Game]\r\n"
        "Gridsize=80\r\n"
        "Camera=2\r\n"
        "; tuned by hand\r\n"
        "\r\n");
    ReadSettings();
    EXPECT_TRUE(Settings.FirstPerson);
    Settings.ScreenWidth = 800;
    Settings.ScreenHeight = 600;
    Settings.ColourDepth = 32;
    Settings.SoundOn = false;
    ASSERT_TRUE(WriteOptionSettings());
    EXPECT_EQ(FileText(),
              "; Quorvane settings\r\n"
              "[Display]\r\n"
              "X=800\r\n"
              "MODE=0\r\n"
              "Y=600\r\n"
              "Bit=32\r\n"
              "\r\n"
              "[Sound check]\r\n"
              "Volume=3\r\n"
              "[Game]\r\n"
              "Gridsize=80\r\n"
              "CAMERA=1\r\n"
              "SOUND=0\r\n"
              "; tuned by hand\r\n"
              "\r\n");
}

TEST_F(SettingsFile, MissingFileIsCreatedWithBothSections) {
    ASSERT_TRUE(WriteOptionSettings());
    EXPECT_EQ(FileText(), "[Display]\nX=640\nY=480\nBit=16\n[Game]\nCAMERA=0\nSOUND=1\n");
    ReadSettings();
    EXPECT_TRUE(Settings.FullScreen);
    EXPECT_EQ(Settings.ScreenWidth, 640);
}

TEST_F(SettingsFile, WritingAKeyPlacesItByTheProfileRules) {
    struct Case {
        const char* Before;  // null: no file
        const char* After;
    };
    const Case cases[] = {
        {nullptr, "[S]\nk=v\n"},
        {"", "[S]\nk=v\n"},
        {"[S]\nk=1", "[S]\nk=v"},
        {"[S]\nK = \"old\" \nz=2\n", "[S]\nk=v\nz=2\n"},
        {"[S]\na=1", "[S]\na=1\nk=v"},
        {"[S]\ra=1\r", "[S]\ra=1\rk=v\r"},
        {"[T]\r\nb=2", "[T]\r\nb=2\r\n[S]\r\nk=v\r\n"},
        {"[S]\n\n[T]\nk=1\n", "[S]\nk=v\n\n[T]\nk=1\n"},
        {"[S]\n;k=1\n", "[S]\nk=v\n;k=1\n"},
        {"[S]\nk=1\n[s]\nk=2\n", "[S]\nk=v\n[s]\nk=2\n"},
        {"k=1\n[S]\na=1\n\n", "k=1\n[S]\na=1\nk=v\n\n"},
    };
    for (const Case& c : cases) {
        fs::remove(SettingsPath);
        if (c.Before) WriteFile(c.Before);
        ASSERT_TRUE(WriteProfileString(SettingsPath, "S", "k", "v")) << (c.Before ? c.Before : "(no file)");
        EXPECT_EQ(FileText(), c.After) << (c.Before ? c.Before : "(no file)");
    }
}

TEST_F(SettingsFile, UnwritableLocationsReportFailure) {
    // A path below a plain file and a path that is a folder cannot be written even by root.
    WriteFile("[Display]\nX=800\n");
    const std::string belowFile = SettingsPath + "/quorvane.INI";
    EXPECT_FALSE(WriteProfileString(belowFile, "Display", "X", "1"));
    EXPECT_FALSE(WriteProfileString(Dir.string(), "Display", "X", "1"));

    SettingsPath = belowFile;
    EXPECT_FALSE(WriteOptionSettings());

    // A line break would split the entry into lines the reader sees differently.
    SettingsPath = (Dir / "quorvane.INI").string();
    EXPECT_FALSE(WriteProfileString(SettingsPath, "Display", "X", "1\n[Game]"));
    EXPECT_EQ(FileText(), "[Display]\nX=800\n");
}

TEST_F(SettingsFile, ReadOnlyFileIsLeftAlone) {
    WriteFile("[Display]\nX=800\n");
    fs::permissions(SettingsPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (std::ofstream(SettingsPath, std::ios::app)) GTEST_SKIP() << "running with rights that ignore file modes";
    EXPECT_FALSE(WriteOptionSettings());
    EXPECT_EQ(FileText(), "[Display]\nX=800\n");
}

TEST(ProfileNumbers, IntegersAndFloats) {
    const std::pair<const char*, long> integers[] = {
        {"0", 0}, {"-2147483648", -2147483647L - 1}, {"2147483647", 2147483647L}, {"007", 7},
        {"0x7FFFFFFF", 2147483647L}, {"0x0", 0},
    };
    for (const auto& [text, expected] : integers) {
        long value = -99;
        EXPECT_TRUE(ParseProfileInteger(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    for (const char* text : {"", "+", "-", "0x", "0x80000000", "0x-1", "1e3", " 1", "1.0", "12a"}) {
        long value = -99;
        EXPECT_FALSE(ParseProfileInteger(text, value)) << text;
        EXPECT_EQ(value, -99) << text;
    }

    const std::pair<const char*, float> floats[] = {
        {"0.019", 0.019f}, {"1e-7", 1e-7f}, {"-2.5E+2", -250.0f}, {"+1.5", 1.5f}, {"3", 3.0f}, {"1e-400", 0.0f},
    };
    for (const auto& [text, expected] : floats) {
        float value = -99;
        EXPECT_TRUE(ParseProfileFloat(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    for (const char* text : {"", ".", "e5", "1e", "1e+", "1,5", "0x1p3", "infinity", "1e39", "- 1", "1.5f"}) {
        float value = -99;
        EXPECT_FALSE(ParseProfileFloat(text, value)) << text;
        EXPECT_EQ(value, -99) << text;
    }
}

}  // namespace
