// The main menu with its attract mode and the options screen with "Back".
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "game_fixture.h"

namespace {

class Menus : public GameTest {
protected:
    // A started game sitting on a page at full brightness.
    void ShowPage(int state, int item) {
        StartGame();
        Game.GameState = state;
        Game.MenuBrightness = 255;
        Game.MenuItem = item;
        NullPlatform.SoundLog.clear();
    }

    // One menu frame with a key pressed (and released again after the frame if it was not used).
    void PressInMenu(int virtualKey) {
        KeyDown(virtualKey);
        Frame();
        KeyUp(virtualKey);
    }

    int Beeps() const {
        int beeps = 0;
        for (const std::string& sound : NullPlatform.SoundLog) beeps += sound == "PlayEffect Mbeep.wav";
        return beeps;
    }
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(Menus, UpAndDownMoveWithinTheItemsAndBeepOnlyWhenTheyMove) {
    struct Case {
        int State, Item, Key, ItemAfter, BeepsAfter;
    };
    const Case cases[] = {
        {MainMenu, 0, VK_UP, 0, 0},      {MainMenu, 0, VK_DOWN, 1, 1},      {MainMenu, ExitRow, VK_DOWN, ExitRow, 0},
        {MainMenu, ExitRow, VK_UP, ExitRow - 1, 1},      {OptionsScreen, 0, VK_UP, 0, 0},   {OptionsScreen, 3, VK_DOWN, 4, 1},
        {OptionsScreen, 4, VK_DOWN, 4, 0}, {OptionsScreen, 4, VK_UP, 3, 1},
    };
    for (const Case& c : cases) {
        ResetEverything();
        ShowPage(c.State, c.Item);
        KeyDown(c.Key);
        Frame();
        EXPECT_EQ(Game.MenuItem, c.ItemAfter) << "state " << c.State << " item " << c.Item << " key " << c.Key;
        EXPECT_EQ(Beeps(), c.BeepsAfter) << "state " << c.State << " item " << c.Item << " key " << c.Key;
        // The press is used up: the held key does not move again in the next frame.
        EXPECT_EQ(Input.KeyTable[c.Key], 0);
        Frame();
        EXPECT_EQ(Game.MenuItem, c.ItemAfter);
    }
}

TEST_F(Menus, HeldKeyRepeatsMoveOneStepEach) {
    ShowPage(MainMenu, 0);
    KeyDown(VK_DOWN);
    KeyDown(VK_DOWN);  // auto-repeat before the frame counts once
    Frame();
    KeyDown(VK_DOWN);
    Frame();
    EXPECT_EQ(Game.MenuItem, 2);
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(Menus, RightAndLeftStepThroughTheTablesWithWrapAround) {
    struct Case {
        int Item, Key;
        int Width, Height, Bits;
        int WidthAfter, HeightAfter, BitsAfter;
    };
    const Case cases[] = {
        {0, VK_RIGHT, 1600, 1200, 16, 320, 240, 16}, {0, VK_LEFT, 320, 240, 16, 1600, 1200, 16},
        {0, VK_RIGHT, 640, 480, 16, 800, 600, 16},   {0, VK_LEFT, 1024, 768, 16, 800, 600, 16},
        // Only the width is looked up: the height follows the row.
        {0, VK_RIGHT, 800, 123, 16, 1024, 768, 16},
        // A width not in the table goes to the first row forward and the last row back.
        {0, VK_RIGHT, 1000, 700, 16, 320, 240, 16},  {0, VK_LEFT, 1000, 700, 16, 1600, 1200, 16},
        {1, VK_RIGHT, 640, 480, 32, 640, 480, 16},   {1, VK_LEFT, 640, 480, 16, 640, 480, 32},
        {1, VK_RIGHT, 640, 480, 16, 640, 480, 24},   {1, VK_RIGHT, 640, 480, 8, 640, 480, 16},
        {1, VK_LEFT, 640, 480, 8, 640, 480, 32},
        // On "Back" Left and Right change nothing.
        {4, VK_RIGHT, 640, 480, 16, 640, 480, 16},
    };
    for (const Case& c : cases) {
        ResetEverything();
        ShowPage(OptionsScreen, c.Item);
        Settings.ScreenWidth = c.Width;
        Settings.ScreenHeight = c.Height;
        Settings.ColourDepth = c.Bits;
        PressInMenu(c.Key);
        EXPECT_EQ(Settings.ScreenWidth, c.WidthAfter) << "item " << c.Item << " from " << c.Width << "x" << c.Bits;
        EXPECT_EQ(Settings.ScreenHeight, c.HeightAfter) << "item " << c.Item << " from " << c.Width;
        EXPECT_EQ(Settings.ColourDepth, c.BitsAfter) << "item " << c.Item << " from " << c.Bits;
        EXPECT_TRUE(NullPlatform.SoundLog.empty());  // changing an option makes no sound
        EXPECT_EQ(NullPlatform.WindowOpens, 1);      // the mode takes effect on "Back" only
    }
}

// A desktop whose size is none of the seven is an eighth row, after 1600 x 1200; found by its whole
// size, since its width may be a row's (1280 x 1024). On it the depth does not apply.
TEST_F(Menus, TheDesktopSizeIsAnEighthRowAfterTheSeven) {
    struct Case {
        int DesktopWidth, DesktopHeight;
        int Item, Key;
        int Width, Height, Bits;
        int WidthAfter, HeightAfter, BitsAfter;
    };
    const Case cases[] = {
        {1920, 1080, 0, VK_RIGHT, 1600, 1200, 16, 1920, 1080, 16},
        {1920, 1080, 0, VK_RIGHT, 1920, 1080, 16, 320, 240, 16},
        {1920, 1080, 0, VK_LEFT, 320, 240, 16, 1920, 1080, 16},
        {1920, 1080, 0, VK_LEFT, 1920, 1080, 16, 1600, 1200, 16},
        {1280, 1024, 0, VK_RIGHT, 1280, 960, 16, 1600, 1200, 16},
        {1280, 1024, 0, VK_RIGHT, 1600, 1200, 16, 1280, 1024, 16},
        {1280, 1024, 0, VK_RIGHT, 1280, 1024, 16, 320, 240, 16},
        {1280, 1024, 0, VK_LEFT, 1280, 1024, 16, 1600, 1200, 16},
        // A width not in the list goes to the first row forward and the last row back.
        {2560, 1080, 0, VK_LEFT, 1000, 700, 16, 2560, 1080, 16},
        // A desktop of one of the seven sizes adds no row.
        {1024, 768, 0, VK_RIGHT, 1600, 1200, 16, 320, 240, 16},
        // The depth stays as it is at the desktop's row, and steps at the others.
        {1920, 1080, 1, VK_RIGHT, 1920, 1080, 16, 1920, 1080, 16},
        {1920, 1080, 1, VK_LEFT, 1920, 1080, 32, 1920, 1080, 32},
        {1920, 1080, 1, VK_RIGHT, 1600, 1200, 16, 1600, 1200, 24},
    };
    for (const Case& c : cases) {
        ResetEverything();
        NullPlatform.DesktopWidth = c.DesktopWidth;
        NullPlatform.DesktopHeight = c.DesktopHeight;
        ShowPage(OptionsScreen, c.Item);
        Settings.ScreenWidth = c.Width;
        Settings.ScreenHeight = c.Height;
        Settings.ColourDepth = c.Bits;
        const bool desktopRow = c.Width == c.DesktopWidth && c.Height == c.DesktopHeight &&
                                !(c.DesktopWidth == 1024 && c.DesktopHeight == 768);
        EXPECT_EQ(DepthApplies(), !desktopRow) << c.Width << "x" << c.Height;
        PressInMenu(c.Key);
        const std::string what = "desktop " + std::to_string(c.DesktopWidth) + "x" + std::to_string(c.DesktopHeight) +
                                 " item " + std::to_string(c.Item) + " from " + std::to_string(c.Width) + "x" +
                                 std::to_string(c.Height);
        EXPECT_EQ(Settings.ScreenWidth, c.WidthAfter) << what;
        EXPECT_EQ(Settings.ScreenHeight, c.HeightAfter) << what;
        EXPECT_EQ(Settings.ColourDepth, c.BitsAfter) << what;
    }
}

TEST_F(Menus, CameraAndSoundSwitchBothWaysAndOneStepPerPress) {
    ShowPage(OptionsScreen, 2);
    PressInMenu(VK_RIGHT);
    EXPECT_TRUE(Settings.FirstPerson);
    Frame();
    EXPECT_TRUE(Settings.FirstPerson);
    PressInMenu(VK_LEFT);
    EXPECT_FALSE(Settings.FirstPerson);
    Game.MenuItem = 3;
    PressInMenu(VK_LEFT);
    EXPECT_FALSE(Settings.SoundOn);
    PressInMenu(VK_RIGHT);
    EXPECT_TRUE(Settings.SoundOn);
}

TEST_F(Menus, LeftAndRightAreNotUsedOnTheMainMenuAndEscapeDoesNothingOnEitherPage) {
    ShowPage(MainMenu, 1);
    KeyDown(VK_RIGHT);
    KeyDown(VK_ESCAPE);
    Frame();
    EXPECT_EQ(Game.GameState, MainMenu);
    EXPECT_EQ(Game.MenuItem, 1);
    EXPECT_EQ(Input.KeyTable[VK_RIGHT], 1);
    EXPECT_EQ(Settings.ScreenWidth, 640);

    ResetEverything();
    ShowPage(OptionsScreen, 4);
    KeyDown(VK_ESCAPE);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Game.GameState, OptionsScreen);
    EXPECT_EQ(NullPlatform.WindowOpens, 1);
}

TEST_F(Menus, PlayFirstStartsTheMatchWithCountdownAndLaterResumes) {
    ShowPage(MainMenu, 0);
    Game.Match.IntroClock = 301;  // left at 301 by a demo
    Game.Match.Vehicles[BlueSide].X = 7;
    PressInMenu(VK_RETURN);
    EXPECT_EQ(Game.GameState, MenuFadeOut);
    EXPECT_EQ(Game.NextState, EnteringPlay);
    EXPECT_TRUE(Game.Match.Started);
    EXPECT_EQ(Game.Match.IntroClock, 0);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, 20.0f);
    EXPECT_EQ(NullPlatform.SoundLog, std::vector<std::string>{"RestartEffectPath"});

    // Back at the menu after Escape: no reset and no countdown.
    Game.GameState = MainMenu;
    Game.MenuBrightness = 255;
    Game.Match.IntroClock = 301;
    Game.Match.Vehicles[BlueSide].X = 7;
    PressInMenu(VK_RETURN);
    EXPECT_EQ(Game.GameState, MenuFadeOut);
    EXPECT_EQ(Game.Match.IntroClock, 301);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, 7.0f);
}

TEST_F(Menus, OptionsOpensOnItsSecondLineAndEnterHeldActsInEveryFrame) {
    ShowPage(MainMenu, 1);
    KeyDown(VK_RETURN);
    Frame();
    EXPECT_EQ(Game.GameState, MenuFadeOut);
    EXPECT_EQ(Game.NextState, OptionsScreen);
    FramesWhile(MenuFadeOut);
    ASSERT_EQ(Game.GameState, OptionsScreen);
    EXPECT_EQ(Game.MenuItem, 1);
    // Enter still held, but only "Back" acts on it.
    Frame();
    EXPECT_EQ(NullPlatform.WindowOpens, 1);
}

class OptionsBack : public Menus {
protected:
    void SetUp() override {
        Menus::SetUp();
        SettingsPath = (folder_.Path() / "quorvane.INI").string();
    }
    // Choose new values, then "Back".
    bool ChooseBack() {
        ShowPage(OptionsScreen, 4);
        Settings.ScreenWidth = 1024;
        Settings.ScreenHeight = 768;
        Settings.ColourDepth = 32;
        Settings.FirstPerson = true;
        Settings.SoundOn = false;
        NullPlatform.CursorCentrings = 0;
        Input.KeyTable[VK_RETURN] = 1;
        return UpdateGame();
    }
    ScratchFolder folder_;
};

TEST_F(OptionsBack, RecreatesTheWindowWritesTheFiveKeysAndReturnsToTheTitle) {
    ASSERT_TRUE(ChooseBack());
    EXPECT_EQ(NullPlatform.WindowCloses, 1);
    ASSERT_EQ(NullPlatform.OpenCalls.size(), 2u);
    EXPECT_EQ(NullPlatform.OpenCalls[1].Width, 1024);
    EXPECT_EQ(NullPlatform.OpenCalls[1].Height, 768);
    EXPECT_EQ(NullPlatform.OpenCalls[1].Bits, 32);
    EXPECT_TRUE(NullPlatform.OpenCalls[1].FullScreen);
    EXPECT_EQ(Game.GameState, TitleFade);
    EXPECT_EQ(Game.MenuBrightness, 255);
    EXPECT_EQ(Game.MenuItem, 0);
    EXPECT_EQ(NullPlatform.CursorCentrings, 1);
    EXPECT_TRUE(NullPlatform.MessageBoxes.empty());
    EXPECT_EQ(ReadText(SettingsPath), "[Display]\nX=1024\nY=768\nBit=32\n[Game]\nCAMERA=1\nSOUND=0\n");
}

TEST_F(OptionsBack, ARefusedModeReopensTheOldWindowAndWritesNothing) {
    NullPlatform.OpenResults = {true, false, true};  // start-up, the new mode, the old one again
    bool result = ChooseBack();
    EXPECT_FALSE(result);
    EXPECT_EQ(NullPlatform.CursorCentrings, 0);  // the frame ended at once
    ASSERT_EQ(NullPlatform.OpenCalls.size(), 3u);
    EXPECT_EQ(NullPlatform.OpenCalls[2].Width, 640);
    EXPECT_EQ(NullPlatform.OpenCalls[2].Height, 480);
    EXPECT_EQ(NullPlatform.OpenCalls[2].Bits, 16);
    EXPECT_EQ(NullPlatform.WindowCloses, 2);  // closed before each opening
    EXPECT_EQ(Settings.ScreenWidth, 640);
    EXPECT_EQ(Settings.ScreenHeight, 480);
    EXPECT_EQ(Settings.ColourDepth, 16);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath));
    EXPECT_EQ(Game.GameState, TitleFade);
    EXPECT_EQ(Game.MenuItem, 0);
    EXPECT_FALSE(Loop.QuitRequested);
    // The game goes on: the title leads to the menu again.
    Input.KeyTable[VK_RETURN] = 0;
    FramesWhile(TitleFade);
    EXPECT_EQ(Game.GameState, MainMenu);
}

TEST_F(OptionsBack, WithoutAnyWindowTheGameEndsWithStatus1) {
    NullPlatform.OpenResults = {true, false, false};
    EXPECT_FALSE(ChooseBack());
    EXPECT_TRUE(Loop.QuitRequested);
    EXPECT_EQ(Loop.ExitStatus, 1);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath));
}

TEST_F(OptionsBack, AnUnwritableSettingsFileIsReportedAndTheGameGoesOn) {
    SettingsPath = (folder_.Path() / "missing-folder" / "quorvane.INI").string();
    ASSERT_TRUE(ChooseBack());
    ASSERT_EQ(NullPlatform.MessageBoxes.size(), 1u);
    EXPECT_EQ(NullPlatform.MessageBoxes[0], "ERROR: Unable to write to " + SettingsPath);
    EXPECT_EQ(Game.GameState, TitleFade);
    EXPECT_EQ(Game.MenuItem, 0);
    EXPECT_EQ(Settings.ScreenWidth, 1024);  // the new mode stays applied
}

TEST_F(OptionsBack, OtherLinesOfAnExistingFileStay) {
    {
        std::ofstream file(SettingsPath, std::ios::binary);
        file << "[Display]\nX=800\nMODE=0\n[Game]\nTIME=0.02\n";
    }
    ASSERT_TRUE(ChooseBack());
    std::string text = ReadText(SettingsPath);
    EXPECT_NE(text.find("MODE=0\n"), std::string::npos);
    EXPECT_NE(text.find("TIME=0.02\n"), std::string::npos);
    EXPECT_NE(text.find("X=1024\n"), std::string::npos);
    EXPECT_EQ(text.find("X=800"), std::string::npos);
    EXPECT_EQ(text.find("Gridsize"), std::string::npos);
}

// Alt+Enter: a system key that switches full-screen and window once per press, writes MODE alone
// and is no Enter of the game's (here on "Back", which Enter would choose).
TEST_F(OptionsBack, AltEnterSwitchesFullScreenWritesModeAndIsNoEnter) {
    {
        std::ofstream file(SettingsPath, std::ios::binary);
        file << "[Display]\r\nX=800\r\nMODE=1\r\n[Game]\r\nSOUND=0\r\n";
    }
    ShowPage(OptionsScreen, 4);
    Settings.FullScreen = true;
    Message altEnter;
    altEnter.Id = WM_SYSKEYDOWN;
    altEnter.WParam = VK_RETURN;
    NullPlatform.PendingEvents.push_back(altEnter);
    Frame();
    EXPECT_EQ(NullPlatform.Toggles, 1);
    EXPECT_FALSE(Settings.FullScreen);
    EXPECT_FALSE(Game.OpenedMode.FullScreen);
    EXPECT_EQ(ReadText(SettingsPath), "[Display]\r\nX=800\r\nMODE=0\r\n[Game]\r\nSOUND=0\r\n");
    // Not an Enter: the options page is still up, nothing re-created, nothing else written.
    EXPECT_EQ(Game.GameState, OptionsScreen);
    EXPECT_EQ(Input.KeyTable[VK_RETURN], 0);
    EXPECT_EQ(NullPlatform.WindowOpens, 1);

    // The keyboard's repeat of a held Alt+Enter switches nothing more.
    altEnter.LParam = 1u << 30;
    NullPlatform.PendingEvents.push_back(altEnter);
    Frame();
    EXPECT_EQ(NullPlatform.Toggles, 1);

    // A switch the player refused writes nothing.
    NullPlatform.ToggleResult = false;
    altEnter.LParam = 0;
    NullPlatform.PendingEvents.push_back(altEnter);
    Frame();
    EXPECT_EQ(NullPlatform.Toggles, 2);
    EXPECT_EQ(ReadText(SettingsPath), "[Display]\r\nX=800\r\nMODE=0\r\n[Game]\r\nSOUND=0\r\n");
    EXPECT_TRUE(NullPlatform.MessageBoxes.empty());
}

class AttractMode : public Menus {
protected:
    void SetUp() override {
        Menus::SetUp();
        std::filesystem::create_directories("Demos");
        // Each demo is told apart by its first heading.
        for (int n = 0; n < 3; ++n) WriteDemo(n, 12);
    }
    static void WriteDemo(int number, int records) {
        std::ofstream file("Demos/" + std::to_string(number) + ".Demo", std::ios::binary);
        for (int r = 0; r < records; ++r) {
            file << 100 + number << "\r\n0\r\n-10\r\n1\r\n10\r\n1\r\n";
        }
        file << "--------------------END OF DEMO---------------------";
    }
    // The menu at full brightness, idle from now.
    void IdleMenu() {
        ShowPage(MainMenu, 0);
        Game.IdleStart = NullPlatform.Clock;
    }
    ScratchFolder folder_;
};

TEST_F(AttractMode, TenIdleSecondsAtFullBrightnessStartADemo) {
    IdleMenu();
    int32_t start = NullPlatform.Clock;
    while (NullPlatform.Clock - start < 9990) Frame(10);
    EXPECT_EQ(Game.GameState, MainMenu);
    Game.Match.Vehicles[BlueSide].X = 3;
    Frame(10);
    ASSERT_EQ(Game.GameState, MenuFadeOut);
    EXPECT_EQ(Game.NextState, EnteringDemo);
    EXPECT_EQ(Game.DemoLine, 0);
    EXPECT_EQ(Game.DemoList.size(), 12u * 6 + 1);
    EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, 20.0f);  // the round was reset for the demo
    FramesWhile(MenuFadeOut);
    EXPECT_EQ(FramesWhile(EnteringDemo), 100);
    EXPECT_EQ(Game.GameState, DemoPlayback);
}

TEST_F(AttractMode, AMenuStillFadingInDoesNotCount) {
    IdleMenu();
    Game.MenuBrightness = 250;  // one tick short of full
    NullPlatform.Clock += 20000;
    UpdateGame();
    EXPECT_EQ(Game.GameState, MainMenu);
    EXPECT_EQ(Game.IdleStart, NullPlatform.Clock);
}

// Every input on the menu starts the ten idle seconds again: a key that means nothing there, an
// arrow, either mouse button, a pad's button or stick.
TEST_F(AttractMode, AnyInputOnTheMenuStartsTheIdleTimeAgain) {
    constexpr int PadId = 9;
    struct Case {
        const char* Name;
        std::function<void()> Give;
    };
    const Case cases[] = {
        {"a key", [this] { Press('Q'); }},
        {"an arrow", [this] { Press(VK_DOWN); }},
        {"the left button", [this] { Send(WM_LBUTTONDOWN), Send(WM_LBUTTONUP); }},
        {"the right button", [this] { Send(WM_RBUTTONDOWN), Send(WM_RBUTTONUP); }},
        {"a pad's button", [] { PadButtonChanged(PadId, PadY, true), PadButtonChanged(PadId, PadY, false); }},
        {"a pad's stick", [this] { PadAxisMoved(PadId, PadLeftY, 32767), Frame(1), PadAxisMoved(PadId, PadLeftY, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetEverything();
        PadAttached(PadId);
        IdleMenu();
        const int32_t start = NullPlatform.Clock;
        while (NullPlatform.Clock - start < 6000) Frame(10);
        c.Give();
        const int32_t given = NullPlatform.Clock;
        while (NullPlatform.Clock - given < 9900) Frame(10);
        EXPECT_EQ(Game.GameState, MainMenu) << "the demo came ten seconds after the start, not after the input";
        while (NullPlatform.Clock - given < 10100) Frame(10);
        EXPECT_EQ(Game.GameState, MenuFadeOut);
        EXPECT_EQ(Game.NextState, EnteringDemo);
    }
}

TEST_F(AttractMode, NoDemoOnceThePlayerHasPlayed) {
    IdleMenu();
    Game.HasPlayed = true;
    NullPlatform.Clock += 60000;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Game.GameState, MainMenu);
}

TEST_F(AttractMode, EveryRunOffersTheDemosInTheSameSequence) {
    auto sequence = [this] {
        std::vector<std::string> picks;
        ResetEverything();
        IdleMenu();
        for (int i = 0; i < 6; ++i) {
            Game.GameState = MainMenu;
            NullPlatform.Clock += 10000;
            UpdateGame();
            EXPECT_EQ(Game.GameState, MenuFadeOut);
            picks.push_back(Game.DemoList.empty() ? "" : Game.DemoList[0]);
        }
        return picks;
    };
    std::vector<std::string> first = sequence();
    EXPECT_EQ(sequence(), first);
    // All three demos come up within those six picks.
    for (const char* heading : {"100", "101", "102"}) {
        EXPECT_NE(std::find(first.begin(), first.end(), heading), first.end()) << heading;
    }
}

TEST_F(AttractMode, AMissingOrDamagedDemoLeavesTheMenuAsItIs) {
    std::filesystem::remove_all("Demos");
    IdleMenu();
    NullPlatform.Clock += 10000;
    testing::internal::CaptureStderr();
    Frame();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Game.GameState, MainMenu);
    EXPECT_TRUE(Game.DemoList.empty());
    EXPECT_NE(said.find("Demos/"), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    // The idle time starts again: the next try comes ten seconds later.
    EXPECT_EQ(Game.IdleStart, NullPlatform.Clock);

    std::filesystem::create_directories("Demos");
    for (int n = 0; n < 3; ++n) std::ofstream("Demos/" + std::to_string(n) + ".Demo") << "1\n2\n";
    NullPlatform.Clock += 10000;
    testing::internal::CaptureStderr();
    Frame();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Game.GameState, MainMenu);
}

TEST_F(AttractMode, EnterInTheFrameThatStartsADemoStillChoosesPlay) {
    IdleMenu();
    NullPlatform.Clock += 10000;
    KeyDown(VK_RETURN);
    Frame(0);
    EXPECT_EQ(Game.GameState, MenuFadeOut);
    EXPECT_EQ(Game.NextState, EnteringPlay);
}

}  // namespace
