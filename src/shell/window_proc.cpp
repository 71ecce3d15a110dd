#include <string>

#include "display/window.h"
#include "game/game.h"
#include "shell/input.h"
#include "shell/messages.h"
#include "shell/net_play.h"
#include "shell/settings.h"

InputState Input;

namespace {

constexpr uint32_t VK_F4 = 115;

uint32_t LowWord(uint32_t value) { return value & 0xFFFF; }
uint32_t HighWord(uint32_t value) { return (value >> 16) & 0xFFFF; }

// A key message's previous-state flag: set when the key was already down (the keyboard's repeat).
constexpr uint32_t KeyWasDown = 1u << 30;

// Alt+Enter: full-screen and window change places on the same window, the game goes on where it
// was, and MODE is written as the options write their keys. The window it was is what a failed
// re-creation from the options puts back.
void SwitchFullScreen() {
    if (!ToggleFullScreen()) return;
    Game.OpenedMode.FullScreen = Settings.FullScreen;
    if (!WriteDisplayModeSetting()) {
        std::string text = "Unable to write to " + SettingsPath;
        ShowMessageBox(text.c_str(), "ERROR", MB_OK | MB_ICONEXCLAMATION);
    }
}

// The default handling of what the game leaves alone: Alt+F4 asks to close, Alt+Enter switches
// between full-screen and a window (once per press, not on the keyboard's repeat), the rest is
// ignored. Neither is a key press of the game's.
int32_t DefaultWindowProc(const Message& message) {
    if (message.Id == WM_SYSKEYDOWN && message.WParam == VK_F4) {
        Message close;
        close.Id = WM_CLOSE;
        PostGameMessage(close);
    }
    if (message.Id == WM_SYSKEYDOWN && message.WParam == VK_RETURN && !(message.LParam & KeyWasDown))
        SwitchFullScreen();
    return 0;
}

}  // namespace

int32_t WindowProc(const Message& message) {
    switch (message.Id) {
    case WM_ACTIVATE:
        Input.WindowActive = HighWord(message.WParam) == 0;
        Input.WindowFocused = Input.WindowActive && LowWord(message.WParam) != 0;
        // A minimised window runs no frames: minimised and restored before the next one, the
        // leaving must still count.
        if (!Input.WindowFocused) Input.WindowLeft = true;
        return 0;
    case WM_SYSCOMMAND:
        if (message.WParam == SC_SCREENSAVE || message.WParam == SC_MONITORPOWER) return 0;
        return DefaultWindowProc(message);
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN: {
        GivePress(message.LParam & KeyWasDown ? PressKind::KeyRepeat : PressKind::Key);
        uint32_t key = message.WParam & 0xFF;
        if (!(message.LParam & KeyWasDown)) NoteBindingPress({BindingDevice::Key, static_cast<int>(key)});
        NoteTypedKey(static_cast<int>(key));
        Input.KeyTable[key] = 1;
        Input.KeyUnseen[key] = 1;
        Input.KeyUpPending[key] = 0;
        return 0;
    }
    // Typed text, only while a field is typed: no press of the game's (its key down was one).
    case WM_CHAR:
        NoteTypedCharacter(message.WParam);
        return 0;
    case WM_KEYUP: {
        uint32_t key = message.WParam & 0xFF;
        if (Input.KeyUnseen[key]) Input.KeyUpPending[key] = 1;
        else Input.KeyTable[key] = 0;
        return 0;
    }
    case WM_SIZE:
        ResizeView(static_cast<int>(LowWord(message.LParam)), static_cast<int>(HighWord(message.LParam)));
        return 0;
    case WM_LBUTTONDOWN:
        GivePress(PressKind::MouseButton);
        Input.LeftButtonDown = true;
        NoteBindingPress({BindingDevice::Mouse, VK_LBUTTON});
        return 0;
    // A button let go is no press: one held since play is let go on the round screen.
    case WM_LBUTTONUP:
        GivePress(PressKind::MouseRelease);
        Input.LeftButtonDown = false;
        return 0;
    case WM_RBUTTONDOWN:
        GivePress(PressKind::MouseButton);
        Input.RightButtonDown = true;
        NoteBindingPress({BindingDevice::Mouse, VK_RBUTTON});
        return 0;
    case WM_RBUTTONUP:
        GivePress(PressKind::MouseRelease);
        Input.RightButtonDown = false;
        return 0;
    // The middle button only drives what it is bound to: it is no click of the press rule.
    case WM_MBUTTONDOWN:
        Input.MiddleButtonDown = true;
        NoteBindingPress({BindingDevice::Mouse, VK_MBUTTON});
        return 0;
    case WM_MBUTTONUP:
        Input.MiddleButtonDown = false;
        return 0;
    default:
        return DefaultWindowProc(message);
    }
}

void ReleaseTappedKeys() {
    for (int key = 0; key < 256; ++key) {
        if (Input.KeyUpPending[key]) Input.KeyTable[key] = 0;
        Input.KeyUpPending[key] = 0;
        Input.KeyUnseen[key] = 0;
    }
}
