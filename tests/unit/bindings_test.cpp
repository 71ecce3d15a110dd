// The binding table's text form: names of keys, mouse buttons and pad controls, the [Controls] lists
// and numbers read with their defaults and limits, and written back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "null/null_platform.h"
#include "shell/bindings.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

// Checks the text form of control bindings in three layers: single names through ParseBinding and
// BindingName, comma-separated lists through ParseBindingList and BindingListText, and a whole
// [Controls] section through ReadControlSettings and ControlSettingEntries. The small helpers
// build the expected Binding values, so the tables compare device and code directly. The tests
// lean on one rule throughout: text that can't be used is refused and leaves a usable value in
// place, either the caller's own or the default. The last two tests go further, one through
// EditProfileText and back, the other through a real file read by ReadSettings into the global
// Settings.
Binding Key(int code) { return {BindingDevice::Key, code}; }
Binding Mouse(int code) { return {BindingDevice::Mouse, code}; }
Binding Pad(int control) { return {BindingDevice::Pad, control}; }

class Bindings : public ::testing::Test {
protected:
    // Runs before each test. It matters because the last test changes the globals SettingsPath and
    // Settings, which other tests could otherwise inherit.
    void SetUp() override { ResetEverything(); }
};

TEST_F(Bindings, NamesReadAndWrittenBack) {
    struct Case {
        const char* Written;  // as a player may write it
        Binding Expected;
        const char* Name;     // as the game writes it
    };
    // Reading ignores case, spaces at the ends and doubled spaces between words, while writing has
    // one fixed spelling: " w " comes in and "W" goes out.
    const Case cases[] = {
        {"W", Key('W'), "W"},
        {" w ", Key('W'), "W"},
        {"Left", Key(VK_LEFT), "Left"},
        {"return", Key(VK_RETURN), "Return"},
        {"7", Key('7'), "7"},
        {"Mouse Left", Mouse(VK_LBUTTON), "Mouse Left"},
        {"mouse right", Mouse(VK_RBUTTON), "Mouse Right"},
        {"Mouse  Middle", Mouse(VK_MBUTTON), "Mouse Middle"},
        {"Pad A", Pad(PadA), "Pad A"},
        {"pad righttrigger", Pad(PadRightTrigger), "Pad RightTrigger"},
        {"Pad LeftTrigger", Pad(PadLeftTrigger), "Pad LeftTrigger"},
        {"Pad DpadLeft", Pad(PadDpadLeft), "Pad DpadLeft"},
        {"Pad Touchpad", Pad(PadTouchpad), "Pad Touchpad"},
        {"comma", Key(188), "Comma"},
    };
    for (const Case& c : cases) {
        Binding binding;
        // An assert, not an expect: after a refused name the binding holds nothing worth
        // comparing.
        ASSERT_TRUE(ParseBinding(c.Written, binding)) << c.Written;
        EXPECT_EQ(binding, c.Expected) << c.Written;
        EXPECT_EQ(BindingName(binding), c.Name) << c.Written;
    }
}

TEST_F(Bindings, NamesThatStandForNothingAreRefused) {
    // Besides blanks, the list tries a device word with no control, an unknown control, a word
    // that merely begins with "Pad", and a valid name with a word too many.
    for (const char* name : {"", "  ", "Mouse", "Mouse Fourth", "Pad", "Pad Z", "Pad LeftStickX", "Padded",
                             "Nothing At All", "Mouse Left Left"}) {
        // Preset to Q so that a refusal can be seen to leave the caller's binding untouched.
        Binding binding = Key('Q');
        EXPECT_FALSE(ParseBinding(name, binding)) << '"' << name << '"';
        EXPECT_EQ(binding, Key('Q')) << name;
    }
    // A code that is a mouse button's, or none at all, has no key name.
    for (const Binding& binding : {Key(VK_LBUTTON), Key(0), Key(255), Mouse('W'), Pad(PadControlCount),
                                   Binding{}}) {
        // Having no name is reported as an empty string. The device is cast to int only so that
        // the failure message can print it.
        EXPECT_EQ(BindingName(binding), "") << static_cast<int>(binding.Device) << " " << binding.Code;
    }
}

TEST_F(Bindings, ListsKeepTheKnownNamesOnceInTheirOrder) {
    struct Case {
        const char* Text;
        // The expected return value: true as soon as one name in the list is known, even if others
        // are not.
        bool Read;
        std::vector<Binding> Expected;
    };
    // Unknown names and empty items are skipped and repeats dropped after names are resolved, so
    // "W, w, W" yields one W. A list with no known name at all counts as not read.
    const Case cases[] = {
        {"W", true, {Key('W')}},
        {"W, Up,Pad A , Mouse Left", true, {Key('W'), Key(VK_UP), Pad(PadA), Mouse(VK_LBUTTON)}},
        {"W, Bogus, Pad A", true, {Key('W'), Pad(PadA)}},
        {"W, w, W", true, {Key('W')}},
        {",,W,", true, {Key('W')}},
        {"", false, {}},
        {" , ,", false, {}},
        {"Bogus, Pad Q", false, {}},
    };
    for (const Case& c : cases) {
        // The Z put in beforehand shows both outcomes: a list that is read replaces it rather than
        // adding to it, and one that is not read leaves it there.
        std::vector<Binding> bindings = {Key('Z')};
        EXPECT_EQ(ParseBindingList(c.Text, bindings), c.Read) << c.Text;
        EXPECT_EQ(bindings, c.Read ? c.Expected : std::vector<Binding>{Key('Z')}) << c.Text;
    }
    // Key(0) has no name, so it is left out whole, without an empty item between the commas.
    EXPECT_EQ(BindingListText({Key('W'), Mouse(VK_RBUTTON), Key(0), Pad(PadB)}), "W, Mouse Right, Pad B");
    std::vector<Binding> read;
    // Key 188 is written as the word "Comma", so it can't be mistaken for the separator when the
    // list is read again.
    ASSERT_TRUE(ParseBindingList(BindingListText({Key(188), Key('W')}), read));
    EXPECT_EQ(read, (std::vector<Binding>{Key(188), Key('W')}));
}

TEST_F(Bindings, DefaultsAreTheKeysAndButtonsOfThePlayAndThePadsControls) {
    const ControlSettings controls;
    EXPECT_EQ(BindingListText(controls.Bound[SteerLeftAction]), "Left, Pad DpadLeft");
    EXPECT_EQ(BindingListText(controls.Bound[SteerRightAction]), "Right, Pad DpadRight");
    EXPECT_EQ(BindingListText(controls.Bound[ThrustAction]), "Mouse Left, Pad A, Pad RightTrigger");
    EXPECT_EQ(BindingListText(controls.Bound[BrakeAction]), "Mouse Right, Pad B, Pad LeftTrigger");
    EXPECT_EQ(controls.MouseSensitivity, 1.0f);
    EXPECT_FALSE(controls.InvertMouse);
    EXPECT_EQ(controls.PadRate, 180);
    EXPECT_EQ(controls.DeadZone, 21);
    EXPECT_EQ(ActionBoundTo(controls, Pad(PadA)), ThrustAction);
    // The third argument leaves one action out of the search. Pad A is bound to thrust alone, so
    // without thrust the answer is PlayActionCount, which stands for no action.
    EXPECT_EQ(ActionBoundTo(controls, Pad(PadA), ThrustAction), PlayActionCount);
    EXPECT_EQ(ActionBoundTo(controls, Key('W')), PlayActionCount);
}

// Each key read alone from a [Controls] section; every other key keeps its default.
TEST_F(Bindings, ControlsSectionReadWithDefaultsForWhatCannotBeUsed) {
    struct Case {
        const char* Line;
        std::string Thrust;  // the THRUST list as written back
        float Mouse;
        bool Invert;
        int Rate, DeadZone;
    };
    const std::string thrust = "Mouse Left, Pad A, Pad RightTrigger";
    // Numbers outside their limits fall back to the default instead of being clamped: MOUSE=4 is
    // kept, but MOUSE=4.5 gives 1, not 4. The limits themselves are accepted: 0.25 to 4, 90 to 360
    // and 0 to 50. PADRATE=200.5 is refused whole, not cut to 200.
    const Case cases[] = {
        {"THRUST=W", "W", 1, false, 180, 21},
        {"thrust = W, Mouse Left", "W, Mouse Left", 1, false, 180, 21},
        {"THRUST=", thrust, 1, false, 180, 21},
        {"THRUST=Jetpack", thrust, 1, false, 180, 21},
        {"MOUSE=2.5", thrust, 2.5f, false, 180, 21},
        {"MOUSE=0.25", thrust, 0.25f, false, 180, 21},
        {"MOUSE=4", thrust, 4, false, 180, 21},
        {"MOUSE=0.2", thrust, 1, false, 180, 21},
        {"MOUSE=4.5", thrust, 1, false, 180, 21},
        {"MOUSE=fast", thrust, 1, false, 180, 21},
        {"MOUSE=nan", thrust, 1, false, 180, 21},
        {"INVERT=1", thrust, 1, true, 180, 21},
        {"INVERT=yes", thrust, 1, false, 180, 21},
        {"PADRATE=90", thrust, 1, false, 90, 21},
        {"PADRATE=360", thrust, 1, false, 360, 21},
        {"PADRATE=89", thrust, 1, false, 180, 21},
        {"PADRATE=361", thrust, 1, false, 180, 21},
        {"PADRATE=200.5", thrust, 1, false, 180, 21},
        {"DEADZONE=0", thrust, 1, false, 180, 0},
        {"DEADZONE=50", thrust, 1, false, 180, 50},
        {"DEADZONE=51", thrust, 1, false, 180, 21},
        {"DEADZONE=-1", thrust, 1, false, 180, 21},
    };
    for (const Case& c : cases) {
        ControlSettings controls;
        controls.Bound[BrakeAction] = {Key('X')};  // not in the file: back to its default
        // [Controls] comes second here, so the reader has to find its section past another one.
        ReadControlSettings(std::string("[Game]\nSOUND=1\n[Controls]\n") + c.Line + "\n", controls);
        EXPECT_EQ(BindingListText(controls.Bound[ThrustAction]), c.Thrust) << c.Line;
        EXPECT_EQ(BindingListText(controls.Bound[BrakeAction]), "Mouse Right, Pad B, Pad LeftTrigger") << c.Line;
        // Exact comparison works because 0.25, 1, 2.5 and 4 have exact float values.
        EXPECT_EQ(controls.MouseSensitivity, c.Mouse) << c.Line;
        EXPECT_EQ(controls.InvertMouse, c.Invert) << c.Line;
        EXPECT_EQ(controls.PadRate, c.Rate) << c.Line;
        EXPECT_EQ(controls.DeadZone, c.DeadZone) << c.Line;
    }
    // The keys belong to [Controls]: the same names elsewhere are not read.
    ControlSettings controls;
    ReadControlSettings("[Game]\nTHRUST=W\nMOUSE=2\n", controls);
    EXPECT_EQ(BindingListText(controls.Bound[ThrustAction]), thrust);
    EXPECT_EQ(controls.MouseSensitivity, 1.0f);
}

// What the page writes reads back as it was, through the settings file's own editing.
TEST_F(Bindings, WrittenEntriesReadBackTheSame) {
    ControlSettings controls;
    controls.Bound[SteerLeftAction] = {Key('A'), Pad(PadDpadLeft)};
    controls.Bound[SteerRightAction] = {Key('D')};
    controls.Bound[ThrustAction] = {Key('W'), Mouse(VK_MBUTTON)};
    controls.Bound[BrakeAction] = {Key(VK_SPACE), Pad(PadLeftTrigger)};
    controls.MouseSensitivity = 0.75f;
    controls.InvertMouse = true;
    controls.PadRate = 270;
    controls.DeadZone = 10;
    const std::vector<ProfileEntry> entries = ControlSettingEntries(controls);
    std::vector<std::string> lines;
    for (const ProfileEntry& entry : entries) {
        EXPECT_EQ(entry.Section, "Controls");
        lines.push_back(entry.Key + "=" + entry.Value);
    }
    // The order is part of the check: the four actions first, then the numbers. The inversion flag
    // is written as 1, the form the reader accepts.
    EXPECT_EQ(lines, (std::vector<std::string>{"LEFT=A, Pad DpadLeft", "RIGHT=D", "THRUST=W, Mouse Middle",
                                                "BRAKE=Space, Pad LeftTrigger", "MOUSE=0.75", "INVERT=1",
                                                "PADRATE=270", "DEADZONE=10"}));

    // There is no [Controls] section in this text, so the edit has to add one.
    std::string text = "[Display]\nX=640\n";
    ASSERT_TRUE(EditProfileText(text, entries));
    // Starts from the defaults, which differ from all eight values set above, so an entry lost on
    // the way would show up as its default.
    ControlSettings read;
    ReadControlSettings(text, read);
    for (int action = 0; action < PlayActionCount; ++action) EXPECT_EQ(read.Bound[action], controls.Bound[action]);
    EXPECT_EQ(read.MouseSensitivity, 0.75f);
    EXPECT_TRUE(read.InvertMouse);
    EXPECT_EQ(read.PadRate, 270);
    EXPECT_EQ(read.DeadZone, 10);
}

// The game reads [Controls] at start with the other settings, from the same file.
TEST_F(Bindings, TheSettingsFileGivesTheControlsAtStart) {
    ScratchFolder folder;
    SettingsPath = (folder.Path() / "quorvane.INI").string();
    {
        // Binary mode keeps the \r\n endings exactly as written, and the inner block closes the
        // file, flushing it, before ReadSettings opens it.
        std::ofstream file(SettingsPath, std::ios::binary);
        file << "[Game]\r\nSOUND=0\r\n[Controls]\r\nTHRUST=W, Pad A\r\nLEFT=Nothing\r\nMOUSE=0.5\r\n";
    }
    ReadSettings();
    EXPECT_FALSE(Settings.SoundOn);
    EXPECT_EQ(Settings.Controls.Bound[ThrustAction], (std::vector<Binding>{Key('W'), Pad(PadA)}));
    // LEFT=Nothing holds no known name, so this action alone falls back, while THRUST beside it is
    // taken from the file.
    EXPECT_EQ(Settings.Controls.Bound[SteerLeftAction], DefaultBindings(SteerLeftAction));
    EXPECT_EQ(Settings.Controls.MouseSensitivity, 0.5f);
    // PADRATE does not appear in the file, so a section that is only partly filled still gives a
    // full set of controls.
    EXPECT_EQ(Settings.Controls.PadRate, 180);
}

}  // namespace
