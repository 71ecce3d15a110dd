// The virtual game controller that tests play with, and the test switch that lets a script drive
// the test build of the game with it: QUORVANE_TEST_PAD names a FIFO or a regular file whose lines
// move the pad. Built into the tests and the test build only, never into the game.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "shell/gamepad_sdl.h"
#include "shell/test_pad.h"

namespace {

constexpr size_t LongestLine = 200;      // longer lines are no command of ours
constexpr size_t ReadPerPump = 4096;     // a file that never ends cannot hold up a frame

// One virtual pad and the lines of its file: QUORVANE_TEST_PAD's, and QUORVANE_TEST_PAD2's for a
// second pad (attached after the first, so the game counts it second).
struct TestPadSlot {
    const char* Variable;
    const char* Name;
    bool FileOpen = false;
    SDL_Joystick* Pad = nullptr;
    std::string PartLine;
    bool PartLineTooLong = false;
};
TestPadSlot Slots[TestPadSlots] = {{"QUORVANE_TEST_PAD", "Quorvane test pad", false, nullptr, {}, false},
                                   {"QUORVANE_TEST_PAD2", "Quorvane test pad 2", false, nullptr, {}, false}};

// A test pad says what the game asked of its motors, for the script to check.
int ReportRumble(void* userdata, Uint16 low, Uint16 high) {
    const TestPadSlot* slot = static_cast<const TestPadSlot*>(userdata);
    std::fprintf(stderr, "%s: rumble %u %u\n", slot ? slot->Name : "Quorvane test pad", static_cast<unsigned>(low),
                 static_cast<unsigned>(high));
    return 0;
}

bool IsTrigger(SDL_GameControllerAxis axis) {
    return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}



bool ParseNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// One command: "attach", "detach", "button NAME 0|1" or "axis NAME VALUE", with SDL's names of the
// buttons and axes ("a", "start", "dpup", "leftx", "righttrigger").
void RunCommand(TestPadSlot& slot, const std::string& line) {
    SDL_Joystick*& TestPad = slot.Pad;
    std::istringstream words(line);
    std::string verb, name, number, extra;
    words >> verb >> name >> number >> extra;
    long value = 0;
    bool ok = extra.empty();
    if (verb.empty()) return;
    if (verb == "attach" && name.empty()) {
        if (!TestPad) TestPad = AttachVirtualPad(slot.Name, ReportRumble, &slot);
    } else if (verb == "detach" && name.empty()) {
        DetachVirtualPad(TestPad);
    } else if (verb == "button" && ok && ParseNumber(number, value) && (value == 0 || value == 1)) {
        SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        if (button == SDL_CONTROLLER_BUTTON_INVALID) ok = false;
        else if (TestPad) SetVirtualPadButton(TestPad, button, value == 1);
    } else if (verb == "axis" && ok && ParseNumber(number, value) && value >= -32768 && value <= 32767) {
        SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
        if (axis == SDL_CONTROLLER_AXIS_INVALID) ok = false;
        else if (TestPad) SetVirtualPadAxis(TestPad, axis, static_cast<int>(value));
    } else {
        ok = false;
    }
    if (!ok) std::fprintf(stderr, "%s: not a command: %s\n", slot.Name, line.c_str());
}

}  // namespace

SDL_Joystick* AttachVirtualPad(const char* name, int (*rumble)(void*, Uint16, Uint16), void* userdata) {
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    desc.userdata = userdata;
    desc.Rumble = rumble;
    int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex < 0) return nullptr;
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick) {
        SDL_JoystickDetachVirtual(deviceIndex);
        return nullptr;
    }
    // A virtual axis starts at the middle of its range, which for a trigger is half pulled.
    SetVirtualPadAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    SetVirtualPadAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    return joystick;
}

void DetachVirtualPad(SDL_Joystick*& joystick) {
    if (!joystick) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            SDL_JoystickDetachVirtual(index);
            return;
        }
    }
}

void SetVirtualPadAxis(SDL_Joystick* joystick, SDL_GameControllerAxis axis, int value) {
    // SDL reads a trigger's whole joystick range -32768..32767 as 0..32767.
    int raw = IsTrigger(axis) ? value * 2 - 32768 : value;
    raw = raw < -32768 ? -32768 : raw > 32767 ? 32767 : raw;
    SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(raw));
}

void SetVirtualPadButton(SDL_Joystick* joystick, SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void StartTestPadFile() {
    for (int index = 0; index < TestPadSlots; ++index) {
        TestPadSlot& slot = Slots[index];
        const char* path = std::getenv(slot.Variable);
        if (!path || !*path || slot.FileOpen) continue;
        // Only a FIFO or a regular file, never waiting for a writer: a device or a folder is refused.
        if (!OpenTestPadFile(index, path)) {
            std::fprintf(stderr, "%s: %s is no FIFO or regular file that can be read\n", slot.Name, path);
            continue;
        }
        slot.FileOpen = true;
        slot.Pad = AttachVirtualPad(slot.Name, ReportRumble, &slot);
        if (!slot.Pad) std::fprintf(stderr, "%s: cannot attach (SDL: %s)\n", slot.Name, SDL_GetError());
    }
}

void FeedTestPadFile() {
    for (int index = 0; index < TestPadSlots; ++index) {
        TestPadSlot& slot = Slots[index];
        if (!slot.FileOpen) continue;
        for (char c : ReadTestPadFile(index, ReadPerPump)) {
            if (c == '\n') {
                if (slot.PartLineTooLong)
                    std::fprintf(stderr, "%s: a line longer than %zu characters\n", slot.Name, LongestLine);
                else RunCommand(slot, slot.PartLine);
                slot.PartLine.clear();
                slot.PartLineTooLong = false;
            } else if (slot.PartLine.size() < LongestLine) {
                slot.PartLine += c;
            } else {
                slot.PartLineTooLong = true;
            }
        }
    }
}

namespace {
// The test pad takes its place beside the real pads as the program starts.
const bool TestPadInPlace = [] {
    TestPadSource.Start = StartTestPadFile;
    TestPadSource.Feed = FeedTestPadFile;
    return true;
}();
}  // namespace
