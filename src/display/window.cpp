// The game window on SDL: opening in a display mode or as a window, the OpenGL context, closing,
// and the projection.
#include "display/window.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <GL/gl.h>
#include <GL/glu.h>

#include "display/font.h"
#include "display/question.h"
#include "display/textures.h"
#include "display/window_sdl.h"
#include "shell/platform.h"
#include "shell/settings.h"

#ifdef QUORVANE_XLIB
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

bool ResourcesLoaded = false;
GameWindowRecord GameWindow;
DisplayQuery QueryDisplay = SdlQueryDisplay;
MessageBoxFunction DisplayQuestion = AskOnGamePage;
std::vector<ScreenSize> LowestTakenFor;
DisplayChoice ShownDisplay;
int PixelFormatColourBits = 0;
int ViewWidth = 0, ViewHeight = 0;

namespace {

// The window manager's frame round a window's client area, as last measured on an ordinary window:
// a window that must fit the screen leaves room for it.
int FrameWidth = 0, FrameHeight = 0;

// RGB sizes for a colour depth: 16 bits are 5/6/5, anything else 8/8/8. Double-buffered, a 16-bit
// depth buffer, no alpha, stencil or accumulation, a context that keeps OpenGL 1.1.
void SetPixelFormatAttributes(int colourBits) {
    bool sixteen = colourBits == 16;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, sixteen ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, sixteen ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, sixteen ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

Uint32 PixelFormatForBits(int bits) {
    switch (bits) {
    case 15:
        return SDL_PIXELFORMAT_RGB555;
    case 16:
        return SDL_PIXELFORMAT_RGB565;
    case 24:
        return SDL_PIXELFORMAT_RGB24;
    default:
        return SDL_PIXELFORMAT_RGB888;
    }
}

int WindowDisplay() {
    int display = GameWindow.Window ? SDL_GetWindowDisplayIndex(GameWindow.Window) : 0;
    return display < 0 ? 0 : display;
}

// The full-screen switch into a display mode: refused when SDL cannot make the window full-screen
// in it. (SDL would quietly take another mode for one the display lacks; the choice never asks for
// one.)
bool ChangeDisplayMode(int width, int height, int bits) {
    SDL_DisplayMode mode = {};
    mode.format = PixelFormatForBits(bits);
    mode.w = width;
    mode.h = height;
    if (SDL_SetWindowDisplayMode(GameWindow.Window, &mode) != 0) return false;
    return SDL_SetWindowFullscreen(GameWindow.Window, SDL_WINDOW_FULLSCREEN) == 0;
}

#ifdef QUORVANE_XLIB
// The X connection of the game's window, and the window itself where asked; null off X.
Display* XDisplayOf(Window* window = nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(GameWindow.Window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (window) *window = info.info.x11.window;
    return info.info.x11.display;
}

// The items of a property of that type, at most max of them; empty when it is not there.
std::vector<unsigned long> PropertyItems(Display* display, Window window, const char* name, Atom wanted, long max) {
    std::vector<unsigned long> items;
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return items;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, max, False, wanted, &type, &format, &count, &after, &data) ==
            Success &&
        type == wanted && format == 32 && data) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);  // 32-bit items come as longs
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

// Whether a window manager that names itself (as EWMH asks of one) runs on the window's X display:
// it frames an ordinary window, and says how large the frame is only after the window is shown.
bool WindowManagerRuns() {
    Display* display = XDisplayOf();
    return display &&
           PropertyItems(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).size() == 1;
}

// Whether the window manager tells each window its frame (it lists _NET_FRAME_EXTENTS among what it
// supports). One that does not, as some tiling ones, is not waited for.
bool WindowManagerTellsFrames() {
    Display* display = XDisplayOf();
    if (!display || !WindowManagerRuns()) return false;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    const std::vector<unsigned long> supported =
        PropertyItems(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, 4096);
    return extents != None && std::find(supported.begin(), supported.end(), extents) != supported.end();
}

// Whether the window manager has told the window its frame yet, a frame of nothing included.
bool FrameTold() {
    Window window = 0;
    Display* display = XDisplayOf(&window);
    return display && PropertyItems(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4).size() == 4;
}
#else
// Off X no window manager is known of, and no frame is waited for.
bool WindowManagerRuns() { return false; }
bool WindowManagerTellsFrames() { return false; }
bool FrameTold() { return false; }
#endif

// Full-screen over the desktop as it is. Where no window manager runs, nobody acts on SDL's request:
// the window is first made the desktop's size at its corner, so that it covers the screen (and no
// window has a frame to take off). A window manager covers the screen itself, and gives a window
// leaving full-screen the place it had before: moved to the corner first, a framed window would
// come back with its title bar above the screen.
void EnterDesktopFullScreen(const DisplayFacts& facts) {
    SDL_Window* window = GameWindow.Window;
    SDL_SetWindowFullscreen(window, 0);
    if (!WindowManagerRuns()) {
        SDL_SetWindowSize(window, facts.Desktop.Width, facts.Desktop.Height);
        SDL_SetWindowPosition(window, 0, 0);
    }
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        std::fprintf(stderr, "Quorvane: full-screen on the desktop failed (SDL: %s); the window covers it\n",
                     SDL_GetError());
}

// An ordinary window: framed, resizable, its client area of that size at the top-left corner.
void MakeOrdinaryWindow(int width, int height) {
    SDL_Window* window = GameWindow.Window;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
    // Giving a frame re-maps the window under X, which can take the keyboard focus from it.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowResizable(window, SDL_TRUE);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, 0, 0);
}

// The frame round the window's client area. A window manager tells it in a property of the window
// some time after the window is mapped (and may tell it in steps, the frame's handle last), which
// SDL reads only as it takes events: events are taken until the frame has been told and has stayed
// the same for a fifth of a second, for up to two seconds (a loaded machine's window manager
// answers late). Without a window manager that tells frames there is none to wait for.
bool MeasureFrame(int& top, int& left, int& bottom, int& right) {
    const bool managed = WindowManagerTellsFrames();
    const Uint64 deadline = SDL_GetTicks64() + 2000;
    Uint64 steadySince = 0;
    int last[4] = {0, 0, 0, 0};
    for (;;) {
        SDL_PumpEvents();
        top = left = bottom = right = 0;
        if (SDL_GetWindowBordersSize(GameWindow.Window, &top, &left, &bottom, &right) != 0) return false;
        const Uint64 now = SDL_GetTicks64();
        if (!managed || now >= deadline) return true;
        if (top || left || bottom || right || FrameTold()) {
            const int frame[4] = {top, left, bottom, right};
            if (!std::equal(frame, frame + 4, last) || steadySince == 0) {
                std::copy(frame, frame + 4, last);
                steadySince = now;
            } else if (now - steadySince >= 200) {
                return true;
            }
        }
        SDL_Delay(5);
    }
}

// After an ordinary window is shown its frame can be measured: a window that no longer fits with
// it is made the largest of its proportions that does. The frame's corner is put at the usable
// area's (SDL places a window by its client area), so that the title bar stays on the screen. A
// window manager may change the frame once more as the window is resized (openbox gives a resizable
// window its handle then): it is measured again until it stays as it was.
void FitFrameOnScreen(const DisplayChoice& choice, int width, int height) {
    DisplayChoice shown = choice;
    int last[4] = {-1, -1, -1, -1};
    for (int round = 0; round < 3; ++round) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (!MeasureFrame(top, left, bottom, right)) return;
        const int frame[4] = {top, left, bottom, right};
        if (std::equal(frame, frame + 4, last)) return;
        std::copy(frame, frame + 4, last);
        FrameWidth = left + right;
        FrameHeight = top + bottom;
        if (FrameWidth == 0 && FrameHeight == 0) return;
        const DisplayChoice fitted =
            ChooseDisplay(width, height, choice.Bits, false, QueryDisplay(), LowestAnswer::NotAsked);
        if (fitted.Width != shown.Width || fitted.Height != shown.Height) {
            SDL_SetWindowSize(GameWindow.Window, fitted.Width, fitted.Height);
            ShownDisplay = shown = fitted;
        }
        SDL_Rect usable = {0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(WindowDisplay(), &usable) != 0) usable = {0, 0, 0, 0};
        SDL_SetWindowPosition(GameWindow.Window, usable.x + left, usable.y + top);
    }
}

bool LowestTaken(int width, int height) {
    for (const ScreenSize& size : LowestTakenFor)
        if (size.Width == width && size.Height == height) return true;
    return false;
}

// The questions of a display step are pages of the game, drawn in a context with the font: the
// game's own when it has one (Alt+Enter), else one made for them alone and gone with the step, as
// an opening makes the game's own once the display is settled. An opening's window covers the
// screen for them first, so that the page shows whole whatever size was asked.
class QuestionContext {
public:
    QuestionContext(const DisplayFacts& facts, int bits) : Facts(facts), Bits(bits) {}
    QuestionContext(const QuestionContext&) = delete;
    QuestionContext& operator=(const QuestionContext&) = delete;
    ~QuestionContext() {
        if (!Context) return;
        SDL_GL_MakeCurrent(GameWindow.Window, nullptr);
        SDL_GL_DeleteContext(Context);
    }

    int Ask(const char* text, const char* caption, unsigned flags) {
        if (!GameWindow.RenderingContext && !Context) {
            EnterDesktopFullScreen(Facts);
            SetPixelFormatAttributes(PixelFormatColourBits != 0 ? PixelFormatColourBits : Bits);
            Context = SDL_GL_CreateContext(GameWindow.Window);
            // Without a context the question goes to a message box.
            if (Context && SDL_GL_MakeCurrent(GameWindow.Window, Context) == 0) BuildFont();
        }
        return DisplayQuestion(text, caption, flags);
    }

private:
    const DisplayFacts& Facts;
    int Bits;
    SDL_GLContext Context = nullptr;
};

// Does what the choice for these settings says on the open window, asking and falling back as it
// must, until something is shown; the choice shown goes to ShownDisplay. False when the player
// answered No: the window has been left an ordinary window of its size.
bool ShowDisplayChoice(int width, int height, int bits, bool fullScreen) {
    DisplayFacts facts = QueryDisplay();
    // The first opening of a run without any settings file: the player has chosen nothing yet.
    facts.NothingChosen = NoSettingsFile && PixelFormatColourBits == 0;
    QuestionContext questions(facts, bits);
    LowestAnswer answer = LowestAnswer::NotAsked;
    for (;;) {
        const DisplayChoice choice = ChooseDisplay(width, height, bits, fullScreen, facts, answer);
        switch (choice.Step) {
        case DisplayStep::OpenWindow:
            MakeOrdinaryWindow(choice.Width, choice.Height);
            ShownDisplay = choice;
            return true;
        case DisplayStep::DesktopFullScreen:
            EnterDesktopFullScreen(facts);
            ShownDisplay = choice;
            return true;
        case DisplayStep::ChangeMode:
            if (ChangeDisplayMode(choice.Width, choice.Height, choice.Bits)) {
                ShownDisplay = choice;
                return true;
            }
            (answer == LowestAnswer::NotAsked ? facts.ModeRefused : facts.LowestRefused) = true;
            break;
        case DisplayStep::AskForLowest:
            // Asked once a run for a size: a Yes stands until the game ends. A question that
            // cannot be shown comes back as Yes: the game then shows itself.
            if (LowestTaken(width, height)) {
                answer = LowestAnswer::Yes;
                break;
            }
            answer = questions.Ask(
                         "This Display mode is not supported would you like to set the mode to the lowest setting?",
                         "Quorvane", MB_YESNO | MB_ICONEXCLAMATION) == IDNO
                         ? LowestAnswer::No
                         : LowestAnswer::Yes;
            if (answer == LowestAnswer::Yes) LowestTakenFor.push_back({width, height});
            break;
        case DisplayStep::Refuse:
            questions.Ask("Reported Error : Display mode not supported.", "ERROR", MB_OK | MB_ICONSTOP);
            return false;
        }
    }
}

// The view takes the drawable size of the window as it is now.
void ViewWholeWindow() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(GameWindow.Window, &width, &height);
    ResizeView(width, height);
}

bool FailToStartOpenGl(unsigned icon) {
    CloseGameWindow();
    ShowMessageBox("Unable to Start OpenGL.", "ERROR", MB_OK | icon);
    return false;
}

}  // namespace

DisplayFacts SdlQueryDisplay() {
    DisplayFacts facts;
    const int display = WindowDisplay();
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0) facts.Desktop = {desktop.w, desktop.h};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0) facts.Usable = {usable.w, usable.h};
    else facts.Usable = facts.Desktop;
    facts.Usable.Width -= FrameWidth;
    facts.Usable.Height -= FrameHeight;
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0) facts.Modes.push_back({mode.w, mode.h});
    }
    return facts;
}

bool DesktopSize(int& width, int& height) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(WindowDisplay(), &desktop) != 0) return false;
    width = desktop.w;
    height = desktop.h;
    return width > 0 && height > 0;
}

bool OpenGameWindow(const char* title, int width, int height, int bits, bool fullScreen) {
    // 1. The client rectangle is (0, 0) to (width, height).
    Settings.FullScreen = fullScreen;

    // 2-3. Background brush, instance and window class: SDL has none of them, so nothing can fail.
    GameWindow.Instance = true;
    GameWindow.ClassRegistered = true;

    // 4. The cursor is hidden in both modes.
    SDL_ShowCursor(SDL_DISABLE);

    // 5-6. SDL sizes a window by its client area. A full-screen window is a bare popup; an ordinary
    // window can be resized like any other. Either takes the display's pixels on a scaled desktop.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= fullScreen ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;

    // While the window and its context are made, a thread of its own reads the textures' files.
    ReadLoadingTexturesAhead();

    // 7. Create the window at the top-left corner: an ordinary one at the size chosen for it, one
    // to go full-screen at the size asked for. SDL chooses the window's pixel format here.
    const DisplayChoice first = ChooseDisplay(width, height, bits, fullScreen, QueryDisplay(), LowestAnswer::NotAsked);
    const bool ordinary = first.Step == DisplayStep::OpenWindow;
    SetPixelFormatAttributes(PixelFormatColourBits != 0 ? PixelFormatColourBits : bits);
    GameWindow.Window = SDL_CreateWindow(title, 0, 0, ordinary ? first.Width : width,
                                         ordinary ? first.Height : height, flags);
    if (!GameWindow.Window) {
        CloseGameWindow();
        ShowMessageBox("Unable to create window.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // 8.
    SDL_ShowWindow(GameWindow.Window);

    // 9. The window as chosen: a window, the desktop as it is, or a display mode; on a refused mode
    // the player may take the lowest one, and where the display refuses that too the game shows
    // itself on the desktop as it is. Answered No, the window stays open with no context.
    if (!ShowDisplayChoice(width, height, bits, fullScreen)) return false;
    if (ordinary) FitFrameOnScreen(ShownDisplay, width, height);
    bits = ShownDisplay.Bits;

    // 10. The first opening to get this far fixes the colour bits for the life of the process.
    if (PixelFormatColourBits == 0) PixelFormatColourBits = bits;

    // 11. The window's drawable.
    if (!(SDL_GetWindowFlags(GameWindow.Window) & SDL_WINDOW_OPENGL)) return FailToStartOpenGl(MB_ICONEXCLAMATION);
    GameWindow.DeviceContext = true;

    // 12-13. The pixel format was chosen with the window; the context is asked for the same.
    SetPixelFormatAttributes(PixelFormatColourBits);

    // 14-15. The rendering context, made current; frames wait for the display where it can.
    GameWindow.RenderingContext = SDL_GL_CreateContext(GameWindow.Window);
    if (!GameWindow.RenderingContext) return FailToStartOpenGl(MB_ICONEXCLAMATION);
    if (SDL_GL_MakeCurrent(GameWindow.Window, GameWindow.RenderingContext) != 0)
        return FailToStartOpenGl(MB_ICONEXCLAMATION);
    SDL_GL_SetSwapInterval(1);

    // 16. Foreground and keyboard focus.
    SDL_RaiseWindow(GameWindow.Window);
    SDL_SetWindowInputFocus(GameWindow.Window);

    // 17. The projection for what the window shows: the mode's size after the fall-back, the
    // desktop's on the desktop as it is, the drawable's pixels on a scaled desktop.
    ViewWholeWindow();

    // 18. Everything that lives in a rendering context, made anew.
    bool loaded = ResourcesLoaded ? ReloadResources() : LoadResources();
    if (!loaded) return FailToStartOpenGl(MB_ICONSTOP);

    // 19.
    ResourcesLoaded = true;
    return true;
}

void CloseGameWindow() {
    // 1. Back to the desktop's display mode, and the cursor back with it.
    if (Settings.FullScreen) {
        if (GameWindow.Window) SDL_SetWindowFullscreen(GameWindow.Window, 0);
        SDL_ShowCursor(SDL_ENABLE);
    }

    // 2. The rendering context: no context current, then delete it. Forgotten either way.
    if (GameWindow.RenderingContext) {
        if (SDL_GL_MakeCurrent(GameWindow.Window, nullptr) != 0)
            ShowMessageBox("Release Of DC And RC Failed.", "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
        SDL_GL_DeleteContext(GameWindow.RenderingContext);
        GameWindow.RenderingContext = nullptr;
    }

    // 3. The drawable goes with the window; SDL has nothing to release apart from it.
    GameWindow.DeviceContext = false;

    // 4. The window.
    if (GameWindow.Window) {
        SDL_DestroyWindow(GameWindow.Window);
        GameWindow.Window = nullptr;
    }

    // 5. The class and the instance. Only a registered class is unregistered, so a second closing
    // reports nothing.
    GameWindow.ClassRegistered = false;
    GameWindow.Instance = false;
}

bool ToggleFullScreen() {
    if (!GameWindow.Window || !GameWindow.RenderingContext) return false;
    const bool fullScreen = !Settings.FullScreen;
    const DisplayChoice before = ShownDisplay;
    if (!ShowDisplayChoice(Settings.ScreenWidth, Settings.ScreenHeight, Settings.ColourDepth, fullScreen)) {
        // Refused and answered No (only full-screen can be refused): the window it was.
        MakeOrdinaryWindow(before.Width, before.Height);
        ShownDisplay = before;
        ViewWholeWindow();
        return false;
    }
    if (!fullScreen) FitFrameOnScreen(ShownDisplay, Settings.ScreenWidth, Settings.ScreenHeight);
    Settings.FullScreen = fullScreen;
    SDL_RaiseWindow(GameWindow.Window);
    SDL_SetWindowInputFocus(GameWindow.Window);
    ViewWholeWindow();
    return true;
}

void SetPageViewport() {
    const PageArea page = PageAreaIn(ViewWidth, ViewHeight);
    glViewport(page.X, page.Y, page.Width, page.Height);
}

void ResizeView(int width, int height) {
    ViewWidth = width;
    ViewHeight = height;
    // Size messages can arrive while no context is current; they have no effect then.
    if (!SDL_GL_GetCurrentContext()) return;
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 0.1f, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
