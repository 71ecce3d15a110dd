// The window code's questions drawn as a page of the game, so that a player with only a pad can
// answer them: SDL's own box runs a loop of its own in which no pad is read.
#include "display/question.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/display_choice.h"
#include "display/font.h"
#include "shell/commands.h"
#include "shell/gamepad_sdl.h"
#include "shell/platform.h"
#include "shell/platform_sdl.h"

void (*QuestionPageShown)(int frame) = nullptr;

namespace {

// The page's layout on the pages' 20 by 20 grid, y upwards, as the menus are laid out.
constexpr float CaptionRow = 17;
constexpr float FirstTextRow = 14;
constexpr float TextLineStep = 1.1f;
constexpr float TextEm = 0.8f;
constexpr float TextWidthLimit = 18;
constexpr float ChoiceRows[2] = {8, 6};  // Yes, No; a message's OK stands at the first
constexpr int Bright = 255, Dim = 127;   // the selected choice, the others

// The stick moves the choice past half-way and is back once under the release point, as in menus.
constexpr int StickPushed = 16384, StickBack = 12288;

const char* ChoiceText(const QuestionPage& page, int choice) {
    return !page.YesNo ? "OK" : choice == 0 ? "Yes" : "No";
}

int ChoiceCount(const QuestionPage& page) { return page.YesNo ? 2 : 1; }

void TakeSelected(QuestionPage& page) {
    page.Answer = !page.YesNo ? IDOK : page.Selected == 0 ? IDYES : IDNO;
}

// No to a question, OK to a message.
void Decline(QuestionPage& page) { page.Answer = page.YesNo ? IDNO : IDOK; }

void Select(QuestionPage& page, int choice) {
    if (choice >= 0 && choice < ChoiceCount(page)) page.Selected = choice;
}

// The choice under a point of the window (SDL's window coordinates), or -1.
int ChoiceAt(const QuestionPage& page, int x, int y) {
    if (page.WindowWidth <= 0 || page.WindowHeight <= 0) return -1;
    const double px = static_cast<double>(x) * page.DrawableWidth / page.WindowWidth;
    const double py = static_cast<double>(y) * page.DrawableHeight / page.WindowHeight;
    const PageArea area = PageAreaIn(page.DrawableWidth, page.DrawableHeight);
    const double gridX = (px - area.X) * 20.0 / area.Width;
    const double pageTop = page.DrawableHeight - area.Y - area.Height;
    const double gridY = 20.0 - (py - pageTop) * 20.0 / area.Height;
    for (int choice = 0; choice < ChoiceCount(page); ++choice) {
        const double halfWidth = std::max(TextWidth(ChoiceText(page, choice)) / 2.0, 1.5) + 0.5;
        const double row = ChoiceRows[choice];
        if (std::abs(gridX - 10) <= halfWidth && gridY >= row - 0.4 && gridY <= row + 1.1) return choice;
    }
    return -1;
}

void StickTo(QuestionPage& page, int value) {
    if (!page.StickHeld && std::abs(value) > StickPushed) {
        page.StickHeld = true;
        Select(page, value < 0 ? 0 : 1);
    } else if (page.StickHeld && std::abs(value) < StickBack) {
        page.StickHeld = false;
    }
}

void Text(float x, float y, float em, void (*printer)(const char*), const char* text) {
    glLoadIdentity();
    glTranslatef(x, y, 0);
    glScalef(em, em, em);
    printer(text);
}

// The text in lines no wider than the page's width, broken between words.
std::vector<std::string> TextLines(const char* text) {
    const std::string wrapped = WrapText(text, static_cast<int>(TextWidthLimit / TextEm * 1000),
                                         [](const std::string& line) { return static_cast<int>(TextWidth(line.c_str()) * 1000); });
    std::vector<std::string> lines(1);
    for (char c : wrapped) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

bool IsAltF4(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT);
}

bool IsCloseRequest(const SDL_Event& event) {
    return event.type == SDL_QUIT ||
           (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) || IsAltF4(event);
}

// Input that answers the question and goes no further; anything else is the game's.
bool IsQuestionInput(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        return !IsAltF4(event);
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return true;
    default:
        return false;
    }
}

bool IsControllerEvent(const SDL_Event& event) {
    return event.type >= SDL_CONTROLLERAXISMOTION && event.type <= SDL_CONTROLLERSENSORUPDATE;
}

}  // namespace

bool HandleQuestionEvent(QuestionPage& page, const SDL_Event& event) {
    if (IsCloseRequest(event)) {
        Decline(page);
        return true;
    }
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.repeat || (event.key.keysym.mod & KMOD_ALT)) return true;
        switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            TakeSelected(page);
            break;
        case SDLK_ESCAPE:
            Decline(page);
            break;
        case SDLK_y:
            if (page.YesNo) page.Answer = IDYES;
            break;
        case SDLK_n:
            if (page.YesNo) page.Answer = IDNO;
            break;
        case SDLK_UP:
        case SDLK_LEFT:
            Select(page, 0);
            break;
        case SDLK_DOWN:
        case SDLK_RIGHT:
            Select(page, 1);
            break;
        case SDLK_TAB:
            Select(page, 1 - page.Selected);
            break;
        default:
            break;
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START:
            TakeSelected(page);
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            Decline(page);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            Select(page, 0);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            Select(page, 1);
            break;
        default:
            break;
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            StickTo(page, event.caxis.value);
        return true;
    case SDL_MOUSEMOTION:
        Select(page, ChoiceAt(page, event.motion.x, event.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            const int choice = ChoiceAt(page, event.button.x, event.button.y);
            if (choice >= 0) {
                page.Selected = choice;
                TakeSelected(page);
            }
        }
        return true;
    default:
        return IsQuestionInput(event);
    }
}

void DrawQuestionPage(QuestionPage& page, const char* text, const char* caption) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    SDL_GL_GetDrawableSize(window, &page.DrawableWidth, &page.DrawableHeight);
    SDL_GetWindowSize(window, &page.WindowWidth, &page.WindowHeight);

    // Whatever the game had set is put back afterwards: a question can come in the middle of play.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 20, 0, 20, -90, 90);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, page.DrawableWidth, page.DrawableHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const PageArea area = PageAreaIn(page.DrawableWidth, page.DrawableHeight);
    glViewport(area.X, area.Y, area.Width, area.Height);

    glColor4ub(0, Bright, 0, 255);
    Text(10, CaptionRow, 1, PrintFaceOnCentred, caption);
    float row = FirstTextRow;
    for (const std::string& line : TextLines(text)) {
        Text(10, row, TextEm, PrintFaceOnCentred, line.c_str());
        row -= TextLineStep;
    }
    for (int choice = 0; choice < ChoiceCount(page); ++choice) {
        const int level = choice == page.Selected ? Bright : Dim;
        glColor4ub(0, static_cast<GLubyte>(level), 0, 255);
        Text(10, ChoiceRows[choice], 1, PrintFaceOnCentred, ChoiceText(page, choice));
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

int AskOnGamePage(const char* text, const char* caption, unsigned flags) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || !SDL_GL_GetCurrentContext() || TextWidth("Yes") <= 0) return ShowMessageBox(text, caption, flags);

    QuestionPage page;
    page.YesNo = (flags & 0x0F) == MB_YESNO;
    // A question before the title is the first thing a player sees: the pads must answer it too.
    StartGamepadsNow();
    const SDL_bool relative = SDL_GetRelativeMouseMode();
    const int cursor = SDL_ShowCursor(SDL_QUERY);
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);

    // Input from before the page showed answers nothing (a key held, its repeats): only what is
    // given while the page shows counts. The pads see every event, so that none of their controls
    // sticks, but what they press meanwhile presses nothing on the game's screens.
    SetPressesAside(true);
    std::vector<SDL_Event> kept;
    auto take = [&](const SDL_Event& event, bool answers) {
        if (IsControllerEvent(event)) HandleGamepadEvent(event);
        if (answers || IsCloseRequest(event)) HandleQuestionEvent(page, event);
        if (!IsQuestionInput(event) && !IsControllerEvent(event)) kept.push_back(event);
    };
    auto show = [&] {
        DrawQuestionPage(page, text, caption);
        SDL_GL_SwapWindow(window);
    };
    show();
    SDL_Event event;
    while (SDL_PollEvent(&event)) take(event, false);
    for (int frame = 1; page.Answer == 0; ++frame) {
        if (QuestionPageShown) QuestionPageShown(frame);
        SDL_WaitEventTimeout(nullptr, 100);
        FeedTestPad();
        while (page.Answer == 0 && SDL_PollEvent(&event)) take(event, true);
        if (page.Answer == 0) show();
    }

    SDL_ShowCursor(cursor);
    SDL_SetRelativeMouseMode(relative);
    // What came after the answer is the game's, all of it; SDL ends a run of polls where it began,
    // so the rest is taken now and given back with what the page kept, for the game's next pump.
    while (SDL_PollEvent(&event)) kept.push_back(event);
    for (SDL_Event& event : kept) SDL_PushEvent(&event);
    SetPressesAside(false);
    return page.Answer;
}
