#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "null/null_platform.h"
#include "shell/settings.h"
#include "shell/whole_file.h"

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
    std::string FileText() { return TextOf(SettingsPath); }
    static std::string TextOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The names in a folder, sorted: a writer must leave no temporary file behind.
    static std::vector<std::string> NamesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned ModeOf(const fs::path& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }
};

// How a forked child runs a write: held to a file size limit (writes past it fail as on a full disk,
// with SIGXFSZ ignored so that they fail instead of killing it), or, when the tests run as root, as an
// ordinary user so that file and folder modes bind it.
struct ChildLimits {
    long FileSizeLimit = -1;
    bool Unprivileged = false;
};

// As root, becomes the user nobody, whom file and folder modes bind; anyone else already is bound.
bool BecomeOrdinaryUser() {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    uid_t uid = nobody ? nobody->pw_uid : 65534;
    gid_t gid = nobody ? nobody->pw_gid : 65534;
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// Runs body in a forked child and gives its wait status: exit 0 when body gave true, 1 when false.
int RunInChild(const std::function<bool()>& body, ChildLimits limits = {}) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (limits.FileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(limits.FileSizeLimit), static_cast<rlim_t>(limits.FileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        }
        if (limits.Unprivileged && !BecomeOrdinaryUser()) _exit(4);
        _exit(body() ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

// Runs body in a forked child, as an ordinary user when asked, and gives the text it returned, or
// "child failed" with its wait status.
std::string ChildSays(const std::function<std::string()>& body, bool unprivileged = false) {
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (unprivileged && !BecomeOrdinaryUser()) _exit(4);
        const std::string said = body();
        for (size_t done = 0; done < said.size();) {
            ssize_t written = write(channel[1], said.data() + done, said.size() - done);
            if (written <= 0) _exit(5);
            done += static_cast<size_t>(written);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        said.append(buffer, static_cast<size_t>(got));
    }
    close(channel[0]);
    int status = -1;
    waitpid(child, &status, 0);
    return ExitedWith(status, 0) ? said : "child failed: " + std::to_string(status);
}

// The settings as a game started in the child's folder and environment finds them, the way main
// places them: the executable in folder, HOME as given (unset when empty), XDG_CONFIG_HOME unset.
void StartGameIn(const fs::path& folder, const std::string& home, bool packaged) {
    ResetEverything();
    NullPlatform.ExecutablePath = (folder / "quorvane").string();
    unsetenv("XDG_CONFIG_HOME");
    if (home.empty())
        unsetenv("HOME");
    else
        setenv("HOME", home.c_str(), 1);
    LocateSettingsFile(packaged);
}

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
    EXPECT_TRUE(Settings.Hints);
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
double Camera2() { return Settings.FirstPerson2; }
double Sound() { return Settings.SoundOn; }
double Step() { return Settings.StepInterval; }
double Tick() { return Settings.TickInterval; }
double Hints() { return Settings.Hints; }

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
        {"Game", "CAMERA2=1", Camera2, 1},
        {"Game", "CAMERA2=x", Camera2, 0},
        {"Game", "CAMERA=1", Camera2, 0},  // player 2's camera is its own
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
        {"Game", "HINTS=0", Hints, 0},
        {"Game", "HINTS=1", Hints, 1},
        {"Game", "HINTS=", Hints, 1},
        {"Game", "HINTS=off", Hints, 1},  // a word is no integer: the default
        {"Display", "HINTS=0", Hints, 1},  // in [Game] only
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

TEST_F(SettingsFile, OptionsAreWrittenLeavingEveryOtherByte) {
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
    // The folder would let anyone rename a new file over the old one: the file's own mode must stop it.
    WriteFile("[Display]\nX=800\n");
    fs::permissions(SettingsPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(Dir, fs::perms::all);
    int status = RunInChild(WriteOptionSettings, {-1, true});
    EXPECT_TRUE(ExitedWith(status, 1)) << status;
    EXPECT_EQ(FileText(), "[Display]\nX=800\n");
    EXPECT_EQ(ModeOf(SettingsPath), 0444u);
    EXPECT_EQ(NamesIn(Dir), std::vector<std::string>{"quorvane.INI"});
}

// The options of the writing tests below, and what the file holds once they are written.
const char* const OldText = "; my settings\n[Display]\nX=1024\nY=768\nBit=32\nMODE=0\n[Game]\nCAMERA=0\nSOUND=1\n";
const char* const NewText = "; my settings\n[Display]\nX=800\nY=600\nBit=16\nMODE=0\n[Game]\nCAMERA=1\nSOUND=0\n";

void ChooseNewOptions() {
    Settings.ScreenWidth = 800;
    Settings.ScreenHeight = 600;
    Settings.ColourDepth = 16;
    Settings.FirstPerson = true;
    Settings.SoundOn = false;
}

TEST_F(SettingsFile, AWriteReplacesTheFileWholeKeepingItsMode) {
    WriteFile(OldText);
    fs::permissions(SettingsPath, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ChooseNewOptions();
    ASSERT_TRUE(WriteOptionSettings());
    EXPECT_EQ(FileText(), NewText);
    EXPECT_EQ(ModeOf(SettingsPath), 0640u);
    EXPECT_EQ(NamesIn(Dir), std::vector<std::string>{"quorvane.INI"});
}

TEST_F(SettingsFile, AKillBetweenWriteAndRenameLeavesTheOldFile) {
    WriteFile(OldText);
    ChooseNewOptions();
    int status = RunInChild([] {
        BeforeWholeFileRename = [](const std::string&) { raise(SIGKILL); };
        return WriteOptionSettings();
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer never reached the rename: " << status;
    EXPECT_EQ(FileText(), OldText);
    ReadSettings();
    EXPECT_EQ(Settings.ScreenWidth, 1024);

    // The new text was whole before the rename, in a file of its own beside the settings.
    std::vector<std::string> names = NamesIn(Dir);
    ASSERT_EQ(names.size(), 2u);
    const std::string& leftOver = names[0] == "quorvane.INI" ? names[1] : names[0];
    EXPECT_EQ(TextOf(Dir / leftOver), NewText);

    // What a killed writer leaves behind does not stop the next write.
    ChooseNewOptions();
    ASSERT_TRUE(WriteOptionSettings());
    EXPECT_EQ(FileText(), NewText);
}

TEST_F(SettingsFile, AFullDiskLeavesTheOldFileByteForByte) {
    struct Case {
        const char* What;
        bool FolderTakesNewFiles;  // otherwise the file is rewritten in place
        long FileSizeLimit;        // -1: none
        bool Written;
    };
    // In place, the limit lies between the old file's size and the new text's, so that the write
    // fails after the old bytes could already have been overwritten.
    const std::string oldText = "[Display]\nX=1024\n";
    const std::string newText = "[Display]\nX=800\nY=600\nBit=16\n[Game]\nCAMERA=1\nSOUND=0\n";
    const Case cases[] = {
        {"through a new file", true, 16, false},
        {"through a new file, room for half", true, 30, false},
        {"in place", false, 30, false},
        {"in place, room for none", false, 8, false},
        {"in place, with room", false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::permissions(Dir, fs::perms::owner_all);
        fs::remove(SettingsPath);
        WriteFile(oldText);
        // As root the child becomes an ordinary user, whom a read-only folder binds.
        fs::permissions(SettingsPath, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        fs::permissions(Dir, c.FolderTakesNewFiles ? fs::perms::all
                                                    : fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                          fs::perms::group_exec | fs::perms::others_read |
                                                          fs::perms::others_exec);
        ChooseNewOptions();
        int status = RunInChild(WriteOptionSettings, {c.FileSizeLimit, true});
        EXPECT_TRUE(ExitedWith(status, c.Written ? 0 : 1)) << status;
        EXPECT_EQ(FileText(), c.Written ? newText : oldText);
        EXPECT_EQ(ModeOf(SettingsPath), 0666u);
        EXPECT_EQ(NamesIn(Dir), std::vector<std::string>{"quorvane.INI"});
    }
}

TEST_F(SettingsFile, ALinkStaysALinkAndItsTargetIsReplaced) {
    // A relative link into another folder, reached through a second link: the new text goes beside
    // the final target, so that the rename stays within one folder.
    fs::create_directories(Dir / "real");
    std::ofstream(Dir / "real" / "settings.ini", std::ios::binary) << OldText;
    fs::create_symlink("real/settings.ini", Dir / "hop.ini");
    fs::create_symlink("hop.ini", SettingsPath);
    ChooseNewOptions();
    ASSERT_TRUE(WriteOptionSettings());
    EXPECT_TRUE(fs::is_symlink(SettingsPath));
    EXPECT_TRUE(fs::is_symlink(Dir / "hop.ini"));
    EXPECT_EQ(TextOf(Dir / "real" / "settings.ini"), NewText);
    EXPECT_EQ(NamesIn(Dir / "real"), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(NamesIn(Dir), (std::vector<std::string>{"hop.ini", "quorvane.INI", "real"}));

    // A link to nothing yet: the file is made where it points.
    fs::remove(SettingsPath);
    fs::create_symlink("real/new.ini", SettingsPath);
    ASSERT_TRUE(WriteOptionSettings());
    EXPECT_TRUE(fs::is_symlink(SettingsPath));
    EXPECT_EQ(TextOf(Dir / "real" / "new.ini"), "[Display]\nX=800\nY=600\nBit=16\n[Game]\nCAMERA=1\nSOUND=0\n");
}

TEST_F(SettingsFile, NoRegularFileOrAHugeOneGivesTheDefaultsAndOneLine) {
    struct Case {
        const char* What;
        std::function<void(const std::string& path)> Make;
        const char* Reason;  // null: read as usual
    };
    const std::string notRegular = "is not a regular file; using the defaults";
    const std::string tooLarge = "is larger than 1048576 bytes; using the defaults";
    // Files at and past the limit are sparse: they cost no disk.
    auto sized = [](uintmax_t size) {
        return [size](const std::string& path) {
            std::ofstream(path, std::ios::binary) << "[Display]\nX=800\n;";
            fs::resize_file(path, size);
        };
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { fs::create_directory(path); }, notRegular.c_str()},
        {"a FIFO without a writer", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, notRegular.c_str()},
        {"a link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, notRegular.c_str()},
        {"a link to /dev/urandom", [](const std::string& path) { fs::create_symlink("/dev/urandom", path); },
         notRegular.c_str()},
        {"one byte past the limit", sized(MaxSettingsFileBytes + 1), tooLarge.c_str()},
        {"ten megabytes", sized(10u << 20), tooLarge.c_str()},
        {"at the limit", sized(MaxSettingsFileBytes), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        c.Make(SettingsPath);
        const fs::file_status before = fs::symlink_status(SettingsPath);
        const uintmax_t sizeBefore = fs::is_regular_file(SettingsPath) ? fs::file_size(SettingsPath) : 0;

        // A read that blocked would never return: the alarm ends the test run instead.
        alarm(20);
        Settings = GameSettings();
        testing::internal::CaptureStderr();
        ReadSettings();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Settings.ScreenWidth, c.Reason ? 640 : 800);
        EXPECT_EQ(said, c.Reason ? "quorvane: settings: " + SettingsPath + " " + c.Reason + "\n" : "");

        // Nor is such a file written: the options would land in no file, or in a device.
        ChooseNewOptions();
        EXPECT_EQ(WriteOptionSettings(), c.Reason == nullptr);
        alarm(0);
        EXPECT_EQ(fs::symlink_status(SettingsPath).type(), before.type());
        if (c.Reason && fs::is_regular_file(SettingsPath)) {
            EXPECT_EQ(fs::file_size(SettingsPath), sizeBefore);
        }
    }
}

TEST_F(SettingsFile, WritingTheOptionsAtOnceMatchesWritingEachKeyInTurn) {
    // The five keys go into the file in one write, each placed as if the ones before it were already
    // written: by the same rules as five writes of one key.
    const char* const befores[] = {
        nullptr,
        "",
        "[Display]\nX=1\n",
        "[Game]\r\nRING=0\r\n[Display]\r\nMODE=0",
        "[display]\ny = 5\n\n; note\n[GAME]\nsound=1\n[Display]\nX=9\n",
        "\xEF\xBB\xBF[Other]\rk=1\r",
        "[Display]\nX=1\nX=2\n[Game]",
        "[Game]\n;CAMERA=1\n[Display]",
        "orphan=1",
        "[Display\nX=3\n[ Game ]\nTIME=1\n",
    };
    for (const char* before : befores) {
        SCOPED_TRACE(before ? before : "(no file)");
        fs::remove(SettingsPath);
        if (before) WriteFile(before);
        ChooseNewOptions();
        ASSERT_TRUE(WriteProfileString(SettingsPath, "Display", "X", "800"));
        ASSERT_TRUE(WriteProfileString(SettingsPath, "Display", "Y", "600"));
        ASSERT_TRUE(WriteProfileString(SettingsPath, "Display", "Bit", "16"));
        ASSERT_TRUE(WriteProfileString(SettingsPath, "Game", "CAMERA", "1"));
        ASSERT_TRUE(WriteProfileString(SettingsPath, "Game", "SOUND", "0"));
        const std::string oneByOne = FileText();

        fs::remove(SettingsPath);
        if (before) WriteFile(before);
        ASSERT_TRUE(WriteOptionSettings());
        EXPECT_EQ(FileText(), oneByOne);
    }

    // A key written twice in one go keeps one line, with the later value.
    std::string text = "[S]\na=1\n";
    ASSERT_TRUE(EditProfileText(text, {{"S", "k", "1"}, {"T", "k", "2"}, {"s", "K", "3"}, {"t", "K", "4"}}));
    EXPECT_EQ(text, "[S]\na=1\nK=3\n[T]\nK=4\n");
    // One entry that cannot be written stops them all.
    EXPECT_FALSE(EditProfileText(text, {{"S", "a", "2"}, {"S", "b", "x\ny"}}));
    EXPECT_EQ(text, "[S]\na=1\nK=3\n[T]\nK=4\n");
}

TEST_F(SettingsFile, TheReadmeExampleReadsAsWritten) {
    // A player copies the example: every key must be found and be a number, not fall back to its
    // default because an explanation shares its line.
    std::ifstream readme(fs::path(SOURCE_DIR) / "README.md");
    std::string line, example;
    bool inSettings = false;
    while (std::getline(readme, line)) {
        if (line.rfind("## ", 0) == 0) inSettings = line == "## Settings";
        if (inSettings && line.rfind("    ", 0) == 0) example += line.substr(4) + "\n";
    }
    ASSERT_FALSE(example.empty());
    const char* const integers[][2] = {{"Display", "X"},        {"Display", "Y"},          {"Display", "Bit"},
                                       {"Display", "MODE"},     {"Game", "CAMERA"},        {"Game", "SOUND"},
                                       {"Game", "Gridsize"},    {"Game", "divistions"},    {"Game", "BoarderHeight"},
                                       {"Game", "HINTS"}};
    for (const auto& [section, key] : integers) {
        std::string value;
        long number = 0;
        EXPECT_TRUE(FindProfileValue(example, section, key, value) && ParseProfileInteger(value, number))
            << key << "=" << value;
    }
    for (const char* key : {"TIME", "RING"}) {
        std::string value;
        float number = 0;
        EXPECT_TRUE(FindProfileValue(example, "Game", key, value) && ParseProfileFloat(value, number))
            << key << "=" << value;
    }
    WriteFile(example);
    ReadSettings();
    EXPECT_EQ(Settings.ScreenWidth, 640);
    EXPECT_TRUE(Settings.FullScreen);
    EXPECT_EQ(Settings.GridDivisions, 40.0f);
    EXPECT_EQ(Settings.TickInterval, 1e-7f);
}

TEST(SettingsPlace, BesideTheGameWhenWritableElseInTheHome) {
    struct Case {
        const char* What;
        bool Exists, FileWritable, FolderWritable, HomeOnly;
        const char* ConfigHome;
        const char* Home;
        const char* Path;       // expected
        const char* StartPath;  // expected
        bool Writable;
    };
    const char* beside = "/games/q/quorvane.INI";
    const char* home = "/home/p/.config/quorvane/quorvane.INI";
    const Case cases[] = {
        {"no file, writable folder (make play, ~/.local)", false, false, true, false, "", "/home/p", beside, "", true},
        {"a writable file in a read-only folder", true, true, false, false, "", "/home/p", beside, "", true},
        {"a read-only file in a writable folder", true, false, true, false, "", "/home/p", home, beside, true},
        {"read-only folder, no file (a system install)", false, false, false, false, "", "/home/p", home, "", true},
        {"read-only folder with a file to start from", true, false, false, false, "", "/home/p", home, beside, true},
        {"XDG_CONFIG_HOME absolute", false, false, false, false, "/cfg", "/home/p", "/cfg/quorvane/quorvane.INI", "",
         true},
        {"XDG_CONFIG_HOME with a trailing slash", false, false, false, false, "/cfg//", "/home/p",
         "/cfg/quorvane/quorvane.INI", "", true},
        {"XDG_CONFIG_HOME relative is ignored", false, false, false, false, "cfg", "/home/p", home, "", true},
        {"HOME with a trailing slash", false, false, false, false, "", "/home/p/", home, "", true},
        {"HOME is the root folder", false, false, false, false, "", "/", "/.config/quorvane/quorvane.INI", "", true},
        {"XDG_CONFIG_HOME alone", false, false, false, false, "/cfg", "", "/cfg/quorvane/quorvane.INI", "", true},
        {"no usable home: the path beside, unwritable", true, false, false, false, "", "", beside, "", false},
        {"a relative HOME is no home", false, false, false, false, "x", "home/p", beside, "", false},
        {"home-only build, writable folder (root)", false, false, true, true, "", "/root", "/root/.config/quorvane/quorvane.INI",
         "", true},
        {"home-only build, writable file beside", true, true, true, true, "", "/home/p", home, beside, true},
        {"home-only build, no home", false, false, true, true, "", "", beside, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SettingsPlaceFacts facts;
        facts.BesidePath = beside;
        facts.BesideExists = c.Exists;
        facts.BesideWritable = c.FileWritable;
        facts.FolderWritable = c.FolderWritable;
        facts.HomeOnly = c.HomeOnly;
        facts.ConfigHome = c.ConfigHome;
        facts.Home = c.Home;
        const SettingsPlace place = ChooseSettingsPlace(facts);
        EXPECT_EQ(place.Path, c.Path);
        EXPECT_EQ(place.StartPath, c.StartPath);
        EXPECT_EQ(place.Writable, c.Writable);
        EXPECT_EQ(place.InHome, c.Path != std::string(beside));
    }
}

// The game as a system install runs it: the folder beside the executable read-only, the settings in
// the player's home.
TEST_F(SettingsFile, AHomeFileStartsFromTheFileBesideTheGame) {
    const fs::path beside = Dir / "game" / "quorvane.INI";
    fs::create_directories(beside.parent_path());
    {
        std::ofstream out(beside, std::ios::binary);
        out << "[Display]\nX=1024\nY=768\nMODE=0\n[Game]\nGridsize=80\n";
    }
    SettingsInHome = true;
    SettingsPath = (Dir / "config" / "deeper" / "quorvane" / "quorvane.INI").string();

    // With no file beside the game the first write makes the folders all the same.
    ASSERT_TRUE(WriteOptionSettings());
    EXPECT_EQ(FileText(), "[Display]\nX=640\nY=480\nBit=16\n[Game]\nCAMERA=0\nSOUND=1\n");
    EXPECT_EQ(ModeOf(Dir / "config"), 0700u);
    fs::remove_all(Dir / "config");

    SettingsStartPath = beside.string();

    // Until the player's own file exists, the one beside the game gives the values.
    ReadSettings();
    EXPECT_EQ(Settings.ScreenWidth, 1024);
    EXPECT_FALSE(Settings.FullScreen);
    EXPECT_EQ(Settings.GridSize, 80.0f);
    EXPECT_FALSE(fs::exists(Dir / "config"));

    // The first write makes every missing folder for the player alone and keeps the start file's
    // other keys; the start file is never written.
    Settings.ScreenWidth = 800;
    Settings.FirstPerson = true;
    ASSERT_TRUE(WriteOptionSettings());
    for (const char* folder : {"config", "config/deeper", "config/deeper/quorvane"})
        EXPECT_EQ(ModeOf(Dir / folder), 0700u) << folder;
    EXPECT_EQ(FileText(), "[Display]\nX=800\nY=768\nMODE=0\nBit=16\n[Game]\nGridsize=80\nCAMERA=1\nSOUND=1\n");
    EXPECT_EQ(TextOf(beside), "[Display]\nX=1024\nY=768\nMODE=0\n[Game]\nGridsize=80\n");

    // From then on the player's file alone is read.
    {
        std::ofstream out(beside, std::ios::binary);
        out << "[Display]\nX=320\n";
    }
    ReadSettings();
    EXPECT_EQ(Settings.ScreenWidth, 800);
    EXPECT_TRUE(Settings.FirstPerson);

    // A part of the path that is a file, not a folder: the write fails and makes nothing.
    fs::remove_all(Dir / "config");
    std::ofstream(Dir / "config") << "a file";
    EXPECT_FALSE(WriteOptionSettings());
    EXPECT_TRUE(fs::is_regular_file(Dir / "config"));

    // With nowhere to write, nothing is tried.
    fs::remove(Dir / "config");
    SettingsWritable = false;
    EXPECT_FALSE(WriteOptionSettings());
    EXPECT_FALSE(fs::exists(Dir / "config"));
}

// What a game holds after reading or writing its settings, for comparing one start with the next.
std::string SettingsSummary() {
    return std::to_string(Settings.ScreenWidth) + "x" + std::to_string(Settings.ScreenHeight) + " mode " +
           std::to_string(Settings.FullScreen) + " grid " + std::to_string(static_cast<int>(Settings.GridSize)) +
           " camera " + std::to_string(Settings.FirstPerson) + " sound " + std::to_string(Settings.SoundOn);
}

// Every write the player can cause, started as main starts the game, in each place the settings can
// live: beside a game the player may write to, in the home of a packaged game's player (with and
// without the folder, with and without an administrator's file beside the game to start from), and
// nowhere for a packaged game run by root without HOME.
TEST_F(SettingsFile, EveryWriterFollowsThePlaceRules) {
    const fs::path game = Dir / "game", home = Dir / "home", ours = home / ".config" / "quorvane";
    const fs::path beside = game / "quorvane.INI", homeFile = ours / "quorvane.INI";
    const std::string startText = "[Display]\nX=1024\nY=768\nMODE=0\n[Game]\nGridsize=80\n";
    struct Writer {
        const char* Name;
        bool (*Write)();       // what the player chose, then the write
        const char* FromNothing;  // what a file made without a start file holds
        const char* FromStart;    // what it holds made from startText
    };
    const Writer writers[] = {
        {"the options' Back", [] { ChooseNewOptions(); return WriteOptionSettings(); },
         "[Display]\nX=800\nY=600\nBit=16\n[Game]\nCAMERA=1\nSOUND=0\n",
         "[Display]\nX=800\nY=600\nMODE=0\nBit=16\n[Game]\nGridsize=80\nCAMERA=1\nSOUND=0\n"},
        {"Alt+Enter", [] {
             Settings.FullScreen = !Settings.FullScreen;
             return WriteDisplayModeSetting();
         },
         "[Display]\nMODE=0\n", "[Display]\nX=1024\nY=768\nMODE=1\n[Game]\nGridsize=80\n"},
    };
    enum Where { Beside, InHome, Nowhere };
    struct Case {
        const char* What;
        bool Packaged, HomeSet, FolderThere, StartFile;
        Where Written;
    };
    const Case cases[] = {
        {"beside a writable game, no file yet", false, true, false, false, Beside},
        {"beside a writable game, its file there", false, true, false, true, Beside},
        {"package, home folder missing, no start file", true, true, false, false, InHome},
        {"package, home folder missing, a start file", true, true, false, true, InHome},
        {"package, home folder there, no start file", true, true, true, false, InHome},
        {"package, home folder there, a start file", true, true, true, true, InHome},
        {"package run by root without HOME, a start file", true, false, false, true, Nowhere},
        {"package run by root without HOME, no file", true, false, false, false, Nowhere},
    };
    for (const Writer& writer : writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer.Name) + ", " + c.What);
            fs::remove_all(game);
            fs::remove_all(home);
            fs::create_directories(game);
            fs::create_directories(home);
            if (c.FolderThere) {
                fs::create_directories(ours);
                fs::permissions(ours.parent_path(), fs::perms(0755));
                fs::permissions(ours, fs::perms(0755));
            }
            if (c.StartFile) std::ofstream(beside, std::ios::binary) << startText;
            const std::string homeVariable = c.HomeSet ? home.string() : "";

            const std::string said = ChildSays([&] {
                StartGameIn(game, homeVariable, c.Packaged);
                ReadSettings();
                const bool written = writer.Write();
                return std::string(written ? "written " : "refused ") + SettingsPath + ": " + SettingsSummary();
            });
            const std::string expected = c.StartFile ? writer.FromStart : writer.FromNothing;
            const std::vector<std::string> besideNames =
                c.StartFile || c.Written == Beside ? std::vector<std::string>{"quorvane.INI"} : std::vector<std::string>{};
            EXPECT_EQ(NamesIn(game), besideNames);
            if (c.Written != Beside && c.StartFile) {
                EXPECT_EQ(TextOf(beside), startText);  // never written
            }
            if (c.Written == Nowhere) {
                // The write is refused naming the file beside the game, which is left as it was.
                EXPECT_EQ(said.substr(0, said.find(':')), "refused " + beside.string());
                EXPECT_EQ(NamesIn(home), std::vector<std::string>{});
                continue;
            }
            const fs::path written = c.Written == Beside ? beside : homeFile;
            EXPECT_EQ(said.substr(0, said.find(':')), "written " + written.string());
            if (!fs::exists(written)) continue;
            EXPECT_EQ(TextOf(written), expected);
            if (c.Written == Beside) {
                EXPECT_FALSE(fs::exists(home / ".config"));
            } else {
                // The folders the write made are the player's alone; folders already there stay.
                const unsigned made = c.FolderThere ? 0755u : 0700u;
                EXPECT_EQ(ModeOf(ours.parent_path()), made);
                EXPECT_EQ(ModeOf(ours), made);
                EXPECT_EQ(NamesIn(ours), std::vector<std::string>{"quorvane.INI"});
            }

            // The next start finds what this one held when it wrote.
            const std::string next = ChildSays([&] {
                StartGameIn(game, homeVariable, c.Packaged);
                ReadSettings();
                return SettingsPath + ": " + SettingsSummary();
            });
            EXPECT_EQ(next, said.substr(said.find(' ') + 1));
        }
    }
}

// Whether the player may write beside the game is asked of the system as the player: root may
// write anything, so the question runs as an ordinary user. A file that exists but is read-only
// sends the settings home, with that file to start from.
TEST_F(SettingsFile, TheGameFolderIsUsedOnlyWhereThePlayerMayWrite) {
    const fs::path game = Dir / "game", beside = game / "quorvane.INI";
    const std::string home = "/home/p", homeFile = "/home/p/.config/quorvane/quorvane.INI";
    struct Case {
        const char* What;
        int FileMode;  // -1: no file
        unsigned FolderMode;
        bool InHome;
    };
    const Case cases[] = {
        {"a read-only file in a writable folder", 0444, 0777, true},
        {"a read-only file in a read-only folder", 0444, 0555, true},
        {"a writable file in a read-only folder", 0666, 0555, false},
        {"a writable file in a writable folder", 0666, 0777, false},
        {"no file, a writable folder", -1, 0777, false},
        {"no file, a read-only folder", -1, 0555, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (fs::exists(game)) fs::permissions(game, fs::perms::owner_all);
        fs::remove_all(game);
        fs::create_directories(game);
        if (c.FileMode >= 0) {
            std::ofstream(beside) << "[Display]\nX=800\n";
            fs::permissions(beside, fs::perms(c.FileMode));
        }
        fs::permissions(game, fs::perms(c.FolderMode));
        const std::string said = ChildSays(
            [&] {
                StartGameIn(game, home, false);
                return SettingsPath + " from '" + SettingsStartPath + "'";
            },
            true);
        const std::string start = c.InHome && c.FileMode >= 0 ? beside.string() : "";
        EXPECT_EQ(said, (c.InHome ? homeFile : beside.string()) + " from '" + start + "'");
    }
    fs::permissions(game, fs::perms::owner_all);
}

// Under a file size limit of 0 (ulimit -f 0) the write fails as on a full disk instead of killing
// the game: the old file stays whole and no temporary file is left.
TEST_F(SettingsFile, AWriteOverTheFileSizeLimitFailsInsteadOfKilling) {
    WriteFile(OldText);
    ChooseNewOptions();
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "the signal ignored, as the game does" : "the signal's default action");
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            if (ignored) IgnoreFileSizeSignal();
            rlimit limit{0, 0};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
            _exit(WriteOptionSettings() ? 0 : 1);
        }
        int status = -1;
        waitpid(child, &status, 0);
        if (ignored)
            EXPECT_TRUE(ExitedWith(status, 1)) << status;
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_EQ(FileText(), OldText);
    }
    // The killed writer's empty temporary file is gone after the next write, which removes it.
    ASSERT_TRUE(WriteOptionSettings());
    EXPECT_EQ(NamesIn(Dir), std::vector<std::string>{"quorvane.INI"});
}

// A writer removes what earlier writers of the same file left when killed before their rename, and
// nothing else.
TEST_F(SettingsFile, AWriterRemovesOnlyTheStaleTemporariesOfDeadWriters) {
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string gone = std::to_string(dead), running = std::to_string(getppid());
    fs::create_directories(Dir / "elsewhere");
    std::ofstream(Dir / "elsewhere" / "precious") << "keep";
    struct Case {
        std::string Name;
        enum { File, Link, Folder, OthersFile } Kind;
        bool Removed;
    };
    const Case cases[] = {
        {".quorvane.INI.new-" + gone + "-0", Case::File, true},
        {".quorvane.INI.new-" + gone + "-17", Case::File, true},
        {".quorvane.INI.new-" + running + "-0", Case::File, false},  // its writer still runs
        {".quorvane.INI.new-" + gone + "-5", Case::Link, false},
        {".quorvane.INI.new-" + gone + "-1", Case::Folder, false},
        {".quorvane.INI.new-" + gone + "-2", Case::OthersFile, false},
        {".quorvane.INI.new-" + gone, Case::File, false},
        {".quorvane.INI.new-" + gone + "-", Case::File, false},
        {".quorvane.INI.new-" + gone + "-1x", Case::File, false},
        {".quorvane.INI.new-0" + gone + "-1", Case::File, false},
        {".quorvane.INI.new-0-1", Case::File, false},
        {".quorvane.INI.new--1-1", Case::File, false},
        {"quorvane.INI.new-" + gone + "-3", Case::File, false},
        {".other.INI.new-" + gone + "-0", Case::File, false},
        {".quorvane.INI.old-" + gone + "-0", Case::File, false},
    };
    WriteFile(OldText);
    for (const Case& c : cases) {
        const fs::path path = Dir / c.Name;
        if (c.Kind == Case::Link) {
            fs::create_symlink(Dir / "elsewhere" / "precious", path);
        } else if (c.Kind == Case::Folder) {
            fs::create_directory(path);
        } else {
            std::ofstream(path) << "left over";
        }
        if (c.Kind == Case::OthersFile && (geteuid() != 0 || chown(path.c_str(), 65534, 65534) != 0))
            fs::remove(path);  // only root can make a file of another user's
    }
    ChooseNewOptions();
    ASSERT_TRUE(WriteOptionSettings());
    EXPECT_EQ(FileText(), NewText);
    for (const Case& c : cases) {
        if (c.Kind == Case::OthersFile && geteuid() != 0) continue;
        if (c.Kind == Case::Link) {
            EXPECT_TRUE(fs::is_symlink(Dir / c.Name)) << c.Name;
        } else {
            EXPECT_EQ(fs::exists(Dir / c.Name), !c.Removed) << c.Name;
        }
    }
    EXPECT_EQ(TextOf(Dir / "elsewhere" / "precious"), "keep");
}

TEST_F(SettingsFile, MakeFoldersMakesEachMissingFolderWithItsMode) {
    std::ofstream(Dir / "plain") << "a file";
    struct Case {
        std::string Folder;
        bool Made;
        std::vector<const char*> Check;  // folders under Dir that must then be there with mode 0700
    };
    const std::string base = Dir.string();
    const Case cases[] = {
        {base + "/a/b/c", true, {"a", "a/b", "a/b/c"}},
        {base + "/d/e//", true, {"d", "d/e"}},
        {base + "//f//g", true, {"f", "f/g"}},
        {base, true, {}},  // there already: left as it is
        {base + "/plain", false, {}},
        {base + "/plain/h", false, {}},
        {"/", true, {}},
        {"", true, {}},  // the working folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder);
        EXPECT_EQ(MakeFolders(c.Folder, 0700), c.Made);
        for (const char* folder : c.Check) {
            EXPECT_TRUE(fs::is_directory(Dir / folder)) << folder;
            EXPECT_EQ(ModeOf(Dir / folder), 0700u) << folder;
        }
    }
    EXPECT_TRUE(fs::is_regular_file(Dir / "plain"));
    EXPECT_NE(ModeOf(Dir), 0700u);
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
