// The display-mode question as a page of the game: drawn in the window with its choices, answered
// with the keyboard, the mouse or a game controller (SDL's virtual one), only by input given while
// it shows, and that input reaching the game no further.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/question.h"
#include "game/game.h"
#include "gl_fixture.h"
#include "shell/commands.h"
#include "shell/gamepad_sdl.h"
#include "shell/input.h"
#include "shell/messages.h"
#include "shell/platform.h"

namespace {

const char* const Question = "This Display mode is not supported would you like to set the mode to the lowest setting?";

// What the test does in each frame the page presents, from the first; a page still unanswered
// some frames after the last step is closed, so that a fault fails the test instead of hanging it.
std::vector<std::function<void()>> Steps;
int FramesShown = 0;
bool GaveUp = false;

void RunStep(int frame) {
    FramesShown = frame;
    if (frame <= static_cast<int>(Steps.size())) {
        Steps[frame - 1]();
    } else if (frame > static_cast<int>(Steps.size()) + 30 && !GaveUp) {
        GaveUp = true;
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

// A point of the 640 x 480 window (all page) at a height of the pages' 20-unit grid, y upwards.
int GridToWindowY(double gridY) { return static_cast<int>((20 - gridY) / 20 * 480); }

void Mouse(Uint32 type, int x, int y) {
    SDL_Event event = {};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

int ScriptedAnswer = IDOK;
int BoxesShown = 0;
int ScriptedBox(const char*, const char*, unsigned) {
    ++BoxesShown;
    return ScriptedAnswer;
}

class QuestionPageTest : public ::testing::Test {
protected:
    SDL_Joystick* Pad = nullptr;
    MessageBoxFunction SavedBox = nullptr;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(gltest::OpenWindow(640, 480)) << SDL_GetError();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        BuildFont();
        ASSERT_GT(TextWidth("Yes"), 0) << "no font for the page";
        StartGamepads();
        Pad = AttachVirtualPad("question pad");
        ASSERT_NE(Pad, nullptr) << SDL_GetError();
        Game = GameRecord();
        Game.GameState = MainMenu;
        Input = InputState();
        TakeMessages();
        SavedBox = ShowMessageBox;
        ShowMessageBox = ScriptedBox;
        BoxesShown = 0;
        FramesShown = 0;
        QuestionPageShown = RunStep;
    }
    void TearDown() override {
        QuestionPageShown = nullptr;
        ShowMessageBox = SavedBox;
        DetachVirtualPad(Pad);
        StopGamepads();
        ClearGameMessages();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        gltest::CloseWindow();
        Game = GameRecord();
        Input = InputState();
    }

    // The messages the game takes next, handled as the main loop does.
    static std::vector<Message> TakeMessages() {
        std::vector<Message> taken;
        Message message;
        while (PeekGameMessage(message)) {
            taken.push_back(message);
            WindowProc(message);
        }
        return taken;
    }

    int Ask(std::vector<std::function<void()>> steps, unsigned flags = MB_YESNO | MB_ICONEXCLAMATION) {
        Steps = std::move(steps);
        FramesShown = 0;
        GaveUp = false;
        const int answer = AskOnGamePage(Question, "Quorvane", flags);
        EXPECT_FALSE(GaveUp) << "nothing answered the page";
        return answer;
    }

    std::function<void()> Button(SDL_GameControllerButton button, bool down) {
        return [this, button, down] { SetVirtualPadButton(Pad, button, down); };
    }
    std::function<void()> Stick(SDL_GameControllerAxis axis, int value) {
        return [this, axis, value] { SetVirtualPadAxis(Pad, axis, value); };
    }
};

TEST_F(QuestionPageTest, AnsweredWithTheKeyboardTheMouseOrAPad) {
    using Step = std::function<void()>;
    const int noX = 320, noY = GridToWindowY(6.35), yesY = GridToWindowY(8.35);
    struct Case {
        const char* Name;
        unsigned Flags;
        std::vector<Step> Steps;
        int Answer;
    };
    const unsigned yesNo = MB_YESNO | MB_ICONEXCLAMATION, ok = MB_OK | MB_ICONSTOP;
    const Case cases[] = {
        {"Enter takes Yes, the first choice", yesNo, {[] { Key(SDLK_RETURN); }}, IDYES},
        {"Escape is No", yesNo, {[] { Key(SDLK_ESCAPE); }}, IDNO},
        {"Y", yesNo, {[] { Key(SDLK_y); }}, IDYES},
        {"N", yesNo, {[] { Key(SDLK_n); }}, IDNO},
        {"Down then Space", yesNo, {[] { Key(SDLK_DOWN); }, [] { Key(SDLK_SPACE); }}, IDNO},
        {"Down, Up, Enter", yesNo, {[] { Key(SDLK_DOWN); }, [] { Key(SDLK_UP); }, [] { Key(SDLK_RETURN); }}, IDYES},
        {"a key repeat answers nothing", yesNo, {[] { Key(SDLK_RETURN, KMOD_NONE, 1); }, [] { Key(SDLK_n); }}, IDNO},
        {"Alt+Enter answers nothing", yesNo, {[] { Key(SDLK_RETURN, KMOD_LALT); }, [] { Key(SDLK_ESCAPE); }}, IDNO},
        {"pad A takes Yes", yesNo, {Button(SDL_CONTROLLER_BUTTON_A, true)}, IDYES},
        {"pad Start takes Yes", yesNo, {Button(SDL_CONTROLLER_BUTTON_START, true)}, IDYES},
        {"pad B is No", yesNo, {Button(SDL_CONTROLLER_BUTTON_B, true)}, IDNO},
        {"pad d-pad down then A", yesNo,
         {Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false),
          Button(SDL_CONTROLLER_BUTTON_A, true)},
         IDNO},
        {"pad stick down then A", yesNo,
         {Stick(SDL_CONTROLLER_AXIS_LEFTY, 30000), Stick(SDL_CONTROLLER_AXIS_LEFTY, 0), Button(SDL_CONTROLLER_BUTTON_A, true)},
         IDNO},
        {"pad stick a little down is no move", yesNo,
         {Stick(SDL_CONTROLLER_AXIS_LEFTY, 9000), Button(SDL_CONTROLLER_BUTTON_A, true)},
         IDYES},
        {"a click on No", yesNo, {[=] { Mouse(SDL_MOUSEBUTTONDOWN, noX, noY); }}, IDNO},
        {"a click on Yes", yesNo, {[=] { Mouse(SDL_MOUSEBUTTONDOWN, noX, yesY); }}, IDYES},
        {"a click beside the choices", yesNo, {[=] { Mouse(SDL_MOUSEBUTTONDOWN, 20, noY); }, [] { Key(SDLK_n); }}, IDNO},
        {"the pointer over No, then Enter", yesNo, {[=] { Mouse(SDL_MOUSEMOTION, noX, noY); }, [] { Key(SDLK_RETURN); }}, IDNO},
        {"a close request is No", yesNo,
         {[] {
             SDL_Event quit = {};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
         }},
         IDNO},
        {"a message: Enter", ok, {[] { Key(SDLK_RETURN); }}, IDOK},
        {"a message: pad B", ok, {Button(SDL_CONTROLLER_BUTTON_B, true)}, IDOK},
        {"a message: N is nothing, Escape is OK", ok, {[] { Key(SDLK_n); }, [] { Key(SDLK_ESCAPE); }}, IDOK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ask(c.Steps, c.Flags), c.Answer) << c.Name;
        // Let go of the pad and take what is left, as the game would after the page.
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
            SetVirtualPadButton(Pad, static_cast<SDL_GameControllerButton>(button), false);
        SetVirtualPadAxis(Pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
        ClearGameMessages();
        TakeMessages();
    }
    EXPECT_EQ(BoxesShown, 0);
}

// Only what is given while the page shows answers it: a key, a button or a click that came before
// (a key still held from the choice that led here, its repeats) counts for nothing.
TEST_F(QuestionPageTest, InputFromBeforeThePageAnswersNothing) {
    Key(SDLK_RETURN);
    SetVirtualPadButton(Pad, SDL_CONTROLLER_BUTTON_A, true);
    Mouse(SDL_MOUSEBUTTONDOWN, 320, GridToWindowY(8.35));
    EXPECT_EQ(Ask({Button(SDL_CONTROLLER_BUTTON_A, false), [] { Key(SDLK_n); }}), IDNO);
    EXPECT_GE(FramesShown, 2);
}

// What answered the page reaches the game no further: no key press from the pad or the keyboard
// gets to the menu behind it. Releases and a close request do, so that nothing sticks and the
// player can still close the game.
TEST_F(QuestionPageTest, TheAnswerStaysWithThePage) {
    // The pad's A answers, let go on the page or still held after it, on the menu and on the
    // round screen: the game's screen sees no press of it, and no press rule acts.
    struct Case {
        const char* Name;
        int State;
        bool HeldAfter;
    };
    const Case cases[] = {
        {"A on the menu", MainMenu, false},
        {"A held on after the page, on the menu", MainMenu, true},
        {"A on the round screen", RoundScreen, false},
        {"A held on after the page, on the round screen", RoundScreen, true},
    };
    for (const Case& c : cases) {
        Game.GameState = c.State;
        std::vector<std::function<void()>> steps = {Button(SDL_CONTROLLER_BUTTON_A, true)};
        if (!c.HeldAfter) steps.push_back(Button(SDL_CONTROLLER_BUTTON_A, false));
        EXPECT_EQ(Ask(steps), IDYES) << c.Name;
        for (const Message& message : TakeMessages()) {
            EXPECT_NE(message.Id, static_cast<unsigned>(WM_KEYDOWN)) << c.Name << ": key " << message.WParam;
            EXPECT_NE(message.Id, static_cast<unsigned>(WM_LBUTTONDOWN)) << c.Name;
        }
        BuildCommands();
        EXPECT_EQ(Game.GameState, c.State) << c.Name;
        for (int action = 0; action < MenuActionCount; ++action)
            EXPECT_FALSE(MenuActionGiven(static_cast<MenuAction>(action))) << c.Name << ": action " << action;
        EXPECT_EQ(Input.KeyTable[VK_RETURN], 0) << c.Name;
        SetVirtualPadButton(Pad, SDL_CONTROLLER_BUTTON_A, false);
        TakeMessages();
        BuildCommands();
        EXPECT_FALSE(MenuActionGiven(MenuChoose)) << c.Name << ": the release";
    }
    Game.GameState = MainMenu;

    EXPECT_EQ(Ask({[] { Key(SDLK_ESCAPE); }}), IDNO);
    for (const Message& message : TakeMessages()) EXPECT_NE(message.Id, static_cast<unsigned>(WM_KEYDOWN));

    EXPECT_EQ(Ask({[] {
                  SDL_Event quit = {};
                  quit.type = SDL_QUIT;
                  SDL_PushEvent(&quit);
              }}),
              IDNO);
    bool closed = false;
    for (const Message& message : TakeMessages()) closed = closed || message.Id == WM_CLOSE;
    EXPECT_TRUE(closed) << "the close request was lost";
}

// The page as it shows: the caption, the question in lines that stay inside the page, and the two
// choices, the selected one bright and the other at half brightness.
TEST_F(QuestionPageTest, ThePageShowsTheQuestionAndItsChoices) {
    struct Band {
        int Brightest = 0, Lit = 0, Left = 640, Right = -1;
    };
    // The green pixels of a band of the page's grid rows.
    auto band = [](const gltest::Frame& frame, double gridTop, double gridBottom) {
        Band b;
        for (int y = GridToWindowY(gridTop); y < GridToWindowY(gridBottom); ++y)
            for (int x = 0; x < frame.Width; ++x) {
                const gltest::Rgb p = frame.At(x, y);
                if (p.g > 40 && p.r < 40 && p.b < 40) {
                    ++b.Lit;
                    b.Brightest = std::max(b.Brightest, p.g);
                    b.Left = std::min(b.Left, x);
                    b.Right = std::max(b.Right, x);
                }
            }
        return b;
    };
    for (int selected : {0, 1}) {
        QuestionPage page;
        page.Selected = selected;
        DrawQuestionPage(page, Question, "Quorvane");
        const gltest::Frame frame = gltest::ReadBackBuffer();
        const Band caption = band(frame, 18.3, 16.7), text = band(frame, 15, 11.4);
        const Band yes = band(frame, 9.2, 7.6), no = band(frame, 7.2, 5.6);
        EXPECT_GT(caption.Lit, 100) << "no caption";
        EXPECT_GT(text.Lit, 1000) << "no question";
        EXPECT_GT(text.Left, 0) << "the question runs off the page";
        EXPECT_LT(text.Right, 639) << "the question runs off the page";
        EXPECT_GT(text.Right - text.Left, 400) << "the question is not across the page";
        const Band& chosen = selected == 0 ? yes : no;
        const Band& other = selected == 0 ? no : yes;
        EXPECT_GT(chosen.Brightest, 200) << selected;
        EXPECT_GT(other.Lit, 50) << selected;
        EXPECT_LT(other.Brightest, 160) << selected;
        EXPECT_EQ(band(frame, 20, 18.4).Lit, 0) << "something above the caption";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without a context to draw in (or without a font), the question goes to a message box.
TEST_F(QuestionPageTest, WithoutAContextTheQuestionGoesToAMessageBox) {
    SDL_GL_MakeCurrent(gltest::Window(), nullptr);
    ScriptedAnswer = IDNO;
    EXPECT_EQ(AskOnGamePage(Question, "Quorvane", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
    EXPECT_EQ(BoxesShown, 1);
    EXPECT_EQ(FramesShown, 0);
    SDL_GL_MakeCurrent(gltest::Window(), gltest::Context());
}

}  // namespace
