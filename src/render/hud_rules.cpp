// The heads-up layer's rules: its texts, the arrow's place and the barrier's warmth. No GL here.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "render/hud.h"
#include "shell/bindings.h"
#include "shell/platform.h"

const char* const MatchesLabel = "Matches";
const char* const RoundsLabel = "Rounds";
const char* const DemoHint = "Demo  -  press any key to leave";

const char* const RoundScreenHeads[2][2] = {{"Player", "Computer"}, {"Player 1", "Player 2"}};

namespace {

const char* const Goal = "Push the computer into the barrier, but never touch it";
const char* const NetworkGoal = "Push the other player into the barrier, but never touch it";

struct Point3 {
    double X, Y, Z;
};

double Radians(double degrees) { return degrees * Pi / 180.0; }

// The Computer's vehicle (where the scene puts it, 0.1 over the floor) in the play camera's frame
// after the countdown: x to the right, y up, the eye looking down -z. The same transforms as the
// scene's cameras.
Point3 CameraPoint(const Vehicle& player, const Vehicle& computer, bool firstPerson) {
    const double x = computer.X, y = 0.1, z = computer.Z;
    if (firstPerson) {
        // Rotated by Heading + 90 about y after moving the eye, 0.5 over the Player, to the origin.
        const double dx = x - player.X, dy = y - 0.5, dz = z - player.Z;
        const double a = Radians(player.Heading + 90.0f);
        return {std::cos(a) * dx + std::sin(a) * dz, dy, -std::sin(a) * dx + std::cos(a) * dz};
    }
    // A look-at from just behind the Player towards it, then 20 units back along the line of sight.
    const double h = Radians(player.Heading);
    const float ox = static_cast<float>(-0.005 * std::cos(h)), oz = static_cast<float>(-0.005 * std::sin(h));
    const Point3 eye = {player.X + ox, 0.201, player.Z + oz};
    Point3 f = {player.X - eye.X, 0.2 - eye.Y, player.Z - eye.Z};
    const double fl = std::sqrt(f.X * f.X + f.Y * f.Y + f.Z * f.Z);
    f = {f.X / fl, f.Y / fl, f.Z / fl};
    // s = f x up, u = s x f, with up = (0, 1, 0).
    Point3 s = {-f.Z, 0, f.X};
    const double sl = std::sqrt(s.X * s.X + s.Z * s.Z);
    s = {s.X / sl, 0, s.Z / sl};
    const Point3 u = {s.Y * f.Z - s.Z * f.Y, s.Z * f.X - s.X * f.Z, s.X * f.Y - s.Y * f.X};
    const Point3 d = {x - eye.X, y - eye.Y, z - eye.Z};
    return {s.X * d.X + s.Y * d.Y + s.Z * d.Z, u.X * d.X + u.Y * d.Y + u.Z * d.Z,
            -(f.X * d.X + f.Y * d.Y + f.Z * d.Z) - 20.0};
}

std::string PointsText(int player, int computer) {
    char text[64];
    if (MatchNames.Network) std::snprintf(text, sizeof text, "You %d  The other player %d", player, computer);
    else std::snprintf(text, sizeof text, "Player %d  Computer %d", player, computer);
    return text;
}

std::string RoundText(int round) {
    char text[32];
    std::snprintf(text, sizeof text, "ROUND %d", round);
    return text;
}

// The names of player 2's key bindings joined by "or", as the settings file names them; a key that
// player 1 has too is player 1's.
std::string KeysOf(const std::vector<Binding>& bindings, const ControlSettings& first) {
    std::string text;
    for (const Binding& binding : bindings) {
        if (binding.Device != BindingDevice::Key || ActionBoundTo(first, binding) != PlayActionCount) continue;
        const std::string name = BindingName(binding);
        if (name.empty()) continue;
        text += (text.empty() ? "" : " or ") + name;
    }
    return text;
}

std::string TwoPointsText(int own, int other, int player) {
    char text[64];
    std::snprintf(text, sizeof text, "Player %d: %d  Player %d: %d", player + 1, own, 2 - player, other);
    return text;
}

}  // namespace

MatchView MatchNames;

const char* OtherSideName() { return MatchNames.Network ? "The other player" : "Computer"; }
const char* OtherSideSentenceName(const MatchView& view) { return view.Network ? "The other player" : "The computer"; }

HudScore TwoPlayerScoreTexts(const GameRecord& game, int player) {
    const HudScore one = HudScoreTexts(game);
    const bool last = game.GameState == LeavingPlay && game.NextState == RoundScreen && game.Match.LastRound.RoundNumber > 0;
    const int p1 = last ? game.Match.LastRound.Points[BlueSide] : game.Match.Points[BlueSide];
    const int p2 = last ? game.Match.LastRound.Points[RedSide] : game.Match.Points[RedSide];
    return {one.Round, player == 0 ? TwoPointsText(p1, p2, 0) : TwoPointsText(p2, p1, 1)};
}

ResultLines TwoPlayerResultLines(const RoundOutcome& result) {
    ResultLines lines;
    if (result.RoundNumber <= 0) return lines;
    if (result.Scored[BlueSide] && result.Scored[RedSide]) lines.Round = "You both touched the barrier";
    else if (result.Scored[BlueSide]) lines.Round = "Player 1 wins the round";
    else if (result.Scored[RedSide]) lines.Round = "Player 2 wins the round";

    char text[96];
    const int p = result.Points[BlueSide], c = result.Points[RedSide];
    switch (result.Match) {
        case BlueWinsMatch: std::snprintf(text, sizeof text, "Player 1 wins the match, %d rounds to %d", p, c); break;
        case RedWinsMatch: std::snprintf(text, sizeof text, "Player 2 wins the match, %d rounds to %d", c, p); break;
        case MatchDrawn: std::snprintf(text, sizeof text, "The match is drawn, %d rounds each", p); break;
        default: text[0] = '\0'; break;
    }
    lines.Match = text;
    return lines;
}

namespace {
std::string ControlsLine(const ControlSettings& controls, bool pad);

// A pad's line without its "Pad: ", for a line that says whose pad it is.
std::string PadPart(const ControlSettings& controls) {
    const std::string line = ControlsLine(controls, true);
    const std::string prefix = "Pad: ";
    return line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
}
}  // namespace

std::vector<std::string> TwoPlayerHintLines(int player, int padsHeld, const ControlSettings& first,
                                            const ControlSettings& second, bool oneRow) {
    std::vector<std::string> lines;
    std::string goal;
    if (player == 0) {
        if (padsHeld >= 1) lines.push_back("Player 1, pad: " + PadPart(first));
        lines.push_back("Player 1: " + ControlsLine(first, false));
        goal = "Push player 2 into the barrier, but never touch it";
    } else {
        if (padsHeld >= 1) {
            lines.push_back("Player 2, pad: " + PadPart(second));
        } else {
            // Each part names the keys bound now; a part with no key of player 2's is left out.
            const std::string left = KeysOf(second.Bound[SteerLeftAction], first);
            const std::string right = KeysOf(second.Bound[SteerRightAction], first);
            const std::string thrust = KeysOf(second.Bound[ThrustAction], first);
            const std::string brake = KeysOf(second.Bound[BrakeAction], first);
            std::string line = "Player 2:";
            if (!left.empty() && !right.empty()) line += " " + left + " and " + right + " steer  ";
            if (!thrust.empty()) line += " " + thrust + " thrusts  ";
            if (!brake.empty()) line += " " + brake + " brakes  ";
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
        }
        goal = "Push player 1 into the barrier, but never touch it";
    }
    if (oneRow) lines.back() += "   -   " + goal;
    else lines.push_back(goal);
    return lines;
}

SplitScreen SplitScreenFor(int width, int height) {
    SplitScreen split;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A divider that shows at any size without taking much of it: 2 pixels, 4 at 1080 lines.
    const int divider = std::max(2, std::min(width, height) / 270);
    split.SideBySide = 3LL * width > 4LL * height;
    if (split.SideBySide) {
        const int left = std::max(0, (width - divider) / 2);
        split.Views[0] = {0, 0, left, height};
        split.Divider = {left, 0, std::min(divider, width - left), height};
        split.Views[1] = {left + split.Divider.Width, 0, width - left - split.Divider.Width, height};
    } else {
        const int top = std::max(0, (height - divider) / 2);
        split.Views[0] = {0, height - top, width, top};
        const int gap = std::min(divider, height - top);
        split.Divider = {0, height - top - gap, width, gap};
        split.Views[1] = {0, 0, width, height - top - gap};
    }
    return split;
}

HudScore HudScoreTexts(const GameRecord& game) {
    if (game.GameState == LeavingPlay && game.NextState == RoundScreen && game.Match.LastRound.RoundNumber > 0) {
        const RoundOutcome& last = game.Match.LastRound;
        return {RoundText(last.RoundNumber), PointsText(last.Points[BlueSide], last.Points[RedSide])};
    }
    return {RoundText(game.Match.RoundNumber + 1), PointsText(game.Match.Points[BlueSide], game.Match.Points[RedSide])};
}

ResultLines RoundResultLines(const RoundOutcome& result, const MatchView& view) {
    ResultLines lines;
    if (result.RoundNumber <= 0) return lines;
    if (result.Scored[BlueSide] && result.Scored[RedSide]) lines.Round = "You both touched the barrier";
    else if (result.Scored[BlueSide]) lines.Round = "You win the round";
    else if (result.Scored[RedSide]) lines.Round = std::string(OtherSideSentenceName(view)) + " wins the round";

    char text[96];
    const int p = result.Points[BlueSide], c = result.Points[RedSide];
    switch (result.Match) {
        case BlueWinsMatch: std::snprintf(text, sizeof text, "You win the match, %d rounds to %d", p, c); break;
        case RedWinsMatch:
            std::snprintf(text, sizeof text, "%s wins the match, %d rounds to %d", OtherSideSentenceName(view), c, p);
            break;
        case MatchDrawn: std::snprintf(text, sizeof text, "The match is drawn, %d rounds each", p); break;
        default: text[0] = '\0'; break;
    }
    lines.Match = text;
    return lines;
}

namespace {

// A binding as the hints name it: the mouse's buttons and the triggers in words, a key by its name,
// a pad button by its letter or name.
std::string HintName(const Binding& binding) {
    if (binding.Device == BindingDevice::Mouse) {
        if (binding.Code == VK_LBUTTON) return "Left button";
        if (binding.Code == VK_RBUTTON) return "Right button";
        return "Middle button";
    }
    if (binding.Device == BindingDevice::Pad) {
        if (binding.Code == PadRightTrigger) return "Right trigger";
        if (binding.Code == PadLeftTrigger) return "Left trigger";
    }
    const std::string name = BindingName(binding);
    return binding.Device == BindingDevice::Pad && name.size() > 4 ? name.substr(4) : name;
}

// The bindings of one kind (the pad's, or the keyboard's and mouse's) named and joined by " or ";
// the triggers before the pad's buttons, as a pad is held.
std::string NamesOfKind(const std::vector<Binding>& bound, bool pad) {
    std::vector<std::string> names;
    for (int pass = 0; pass < 2; ++pass)
        for (const Binding& binding : bound) {
            if ((binding.Device == BindingDevice::Pad) != pad) continue;
            const bool trigger = binding.Code == PadRightTrigger || binding.Code == PadLeftTrigger;
            if (pad && trigger != (pass == 0)) continue;
            if (!pad && pass == 1) continue;
            names.push_back(HintName(binding));
        }
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " or ") + name;
    return text;
}

// "Mouse steers   Left button thrusts   Right button brakes" with the default bindings, or the
// pad's line: each part names what is bound now, and a part with nothing bound is left out.
std::string ControlsLine(const ControlSettings& controls, bool pad) {
    std::string line = pad ? "Pad: left stick steers" : "Mouse steers";
    const std::string left = NamesOfKind(controls.Bound[SteerLeftAction], pad);
    const std::string right = NamesOfKind(controls.Bound[SteerRightAction], pad);
    const ControlSettings defaults;
    const bool defaultSteering = controls.Bound[SteerLeftAction] == defaults.Bound[SteerLeftAction] &&
                                 controls.Bound[SteerRightAction] == defaults.Bound[SteerRightAction];
    if (!defaultSteering && !left.empty() && !right.empty()) line += "   " + left + " / " + right + " steer";
    const std::string thrust = NamesOfKind(controls.Bound[ThrustAction], pad);
    const std::string brake = NamesOfKind(controls.Bound[BrakeAction], pad);
    if (!thrust.empty()) line += "   " + thrust + " thrusts";
    if (!brake.empty()) line += "   " + brake + " brakes";
    return line;
}

}  // namespace

std::vector<std::string> CountdownHintLines(const ControlSettings& controls, bool pad, bool oneRow) {
    std::vector<std::string> lines;
    if (pad) lines.push_back(ControlsLine(controls, true));
    const std::string mouse = ControlsLine(controls, false);
    if (oneRow) {
        lines.push_back(mouse + "   -   " + (MatchNames.Network ? NetworkGoal : Goal));
    } else {
        lines.push_back(mouse);
        lines.push_back(MatchNames.Network ? NetworkGoal : Goal);
    }
    return lines;
}

OpponentArrow PlaceOpponentArrow(const Vehicle& player, const Vehicle& computer, bool firstPerson, int width,
                                 int height, float inset, float topBand) {
    OpponentArrow arrow;
    if (width <= 0 || height <= 0) return arrow;
    const Point3 p = CameraPoint(player, computer, firstPerson);
    // The projection of the scene: 45 degrees high, the view's proportions, near plane at 0.1.
    const double focal = 1.0 / std::tan(Radians(22.5));
    const double aspect = static_cast<double>(width) / height;
    const double depth = -p.Z;
    if (depth > 0.1) {
        const double nx = focal / aspect * p.X / depth, ny = focal * p.Y / depth;
        if (std::fabs(nx) <= 1.0 && std::fabs(ny) <= 1.0) return arrow;
    }
    // Behind the eye the projection turns over; the same projection of its mirror image in the eye's
    // plane keeps left as left and below as below.
    const double w = std::max(std::fabs(depth), 1e-6);
    double dx = focal / aspect * p.X / w * width * 0.5;
    double dy = focal * p.Y / w * height * 0.5;
    if (std::fabs(dx) < 1e-9 && std::fabs(dy) < 1e-9) dy = -1;

    // From the centre along (dx, dy) to the first side of the rectangle the tip may stand in.
    const double cx = width * 0.5, cy = height * 0.5;
    const double left = std::min<double>(inset, cx), right = std::max<double>(width - inset, cx);
    const double bottom = std::min<double>(inset, cy), top = std::max<double>(height - topBand, cy);
    double t = 1e30;
    if (dx > 0) t = std::min(t, (right - cx) / dx);
    if (dx < 0) t = std::min(t, (left - cx) / dx);
    if (dy > 0) t = std::min(t, (top - cy) / dy);
    if (dy < 0) t = std::min(t, (bottom - cy) / dy);
    arrow.Shown = true;
    arrow.X = static_cast<float>(cx + dx * t);
    arrow.Y = static_cast<float>(cy + dy * t);
    arrow.Angle = static_cast<float>(std::atan2(dy, dx) * 180.0 / Pi);
    return arrow;
}

BarrierWarning BarrierWarningFor(const Vehicle& vehicle, float gridSize, float stepsPerSecond) {
    BarrierWarning warning;
    const double radius = gridSize * 0.5;
    if (!(radius > 0)) return warning;
    // The barrier test touches when the vehicle's centre reaches this far from the arena centre.
    const double reach = radius - BarrierDiameter * 0.5;
    const double x = vehicle.X, z = vehicle.Z;
    const double distance = std::sqrt(x * x + z * z);

    const double range = std::min<double>(BarrierWarningRange, radius * 0.2);
    warning.Near = static_cast<float>(std::clamp(1.0 - (reach - distance) / range, 0.0, 1.0));
    warning.NearAngle = static_cast<float>(distance > 0 ? std::atan2(z, x) : 0.0);

    // The glide is straight (friction takes 0.002 % of the speed a step): the first step count s
    // at which |position + s x velocity| reaches the barrier's reach.
    const double vx = vehicle.Velocity.X, vz = vehicle.Velocity.Z;
    const double a = vx * vx + vz * vz, b = x * vx + z * vz, c = x * x + z * z - reach * reach;
    if (!(a > 0) || !(stepsPerSecond > 0)) return warning;
    if (c >= 0) {
        // Touching already: the warning by distance says so in full.
        warning.Ahead = warning.Near;
        warning.AheadAngle = warning.NearAngle;
        return warning;
    }
    const double steps = (-b + std::sqrt(b * b - a * c)) / a;
    const double seconds = steps / stepsPerSecond;
    warning.Ahead = static_cast<float>(std::clamp(1.0 - seconds / BarrierWarningTime, 0.0, 1.0));
    warning.AheadAngle = static_cast<float>(std::atan2(z + steps * vz, x + steps * vx));
    return warning;
}

float BarrierWarmth(const BarrierWarning& warning, float cx, float cz, float gridSize, int divisions) {
    const double radius = gridSize * 0.5;
    if (!(radius > 0) || divisions < 1) return 0;
    // Along the rim from the warned point; the warmth reaches past the neighbouring columns whatever
    // the spacing, so that the nearest stretch of wall always shows it.
    const double column = std::atan2(cz, cx);
    const double spacing = 2 * Pi * radius / divisions;
    const double spread = std::max(12.0, 1.5 * spacing);
    auto along = [&](double angle) {
        double apart = std::fabs(column - angle);
        if (apart > Pi) apart = 2 * Pi - apart;
        return std::clamp(1.0 - apart * radius / spread, 0.0, 1.0);
    };
    return static_cast<float>(
        std::max(warning.Near * along(warning.NearAngle), warning.Ahead * along(warning.AheadAngle)));
}

float GameStepsPerSecond(float stepInterval) {
    const double ticks = std::max(1.0, std::ceil(static_cast<double>(stepInterval) * ClockTicksPerSecond - 1e-9));
    return static_cast<float>(ClockTicksPerSecond / ticks);
}

float HudTextSize(int height) { return std::max(12.0f, static_cast<float>(height) * 0.035f); }

float HalfTextSize(int height) { return std::max(HudTextSize(height), MinHalfTextSize); }

namespace {

// The pieces of a line between runs of at least `blanks` blanks, each with the blanks before it.
struct Piece {
    std::string Gap, Text;
};
std::vector<Piece> Pieces(const std::string& line, size_t blanks) {
    std::vector<Piece> pieces;
    size_t at = 0;
    std::string gap;
    while (at < line.size()) {
        size_t run = line.find(std::string(blanks, ' '), at);
        if (run == std::string::npos) run = line.size();
        if (run > at) pieces.push_back({gap, line.substr(at, run - at)});
        size_t next = run;
        while (next < line.size() && line[next] == ' ') ++next;
        gap = line.substr(run, next - run);
        at = next;
    }
    return pieces;
}

// Greedy filling: each piece on the line before it where the two fit; a piece too wide alone is
// broken at its single blanks in turn.
void Fill(const std::string& line, size_t blanks, float width, const std::function<float(const std::string&)>& measure,
          std::vector<std::string>& lines) {
    std::string current;
    // A piece that starts a line: broken at single blanks when it is too wide on its own, its last
    // line then left open for what follows.
    auto start = [&](const Piece& piece) {
        if (measure(piece.Text) > width && blanks > 1) {
            Fill(piece.Text, 1, width, measure, lines);
            current = lines.back();
            lines.pop_back();
        } else {
            current = piece.Text;
        }
    };
    for (const Piece& piece : Pieces(line, blanks)) {
        if (current.empty()) {
            start(piece);
            continue;
        }
        const std::string joined = current + piece.Gap + piece.Text;
        if (measure(joined) <= width) {
            current = joined;
            continue;
        }
        lines.push_back(current);
        current.clear();
        start(piece);
    }
    if (!current.empty()) lines.push_back(current);
}

}  // namespace

std::vector<std::string> WrapHintLine(const std::string& line, float width,
                                      const std::function<float(const std::string&)>& measure) {
    std::vector<std::string> lines;
    Fill(line, 2, width, measure, lines);
    return lines;
}
