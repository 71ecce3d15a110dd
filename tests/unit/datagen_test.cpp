// The generated pictures and vehicle mesh, read back the way the game reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "display/textures.h"
#include "model/model.h"

#include "datagen/bmp_writer.h"
#include "datagen/datagen.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// A BMP read with the few rules the game's reader needs: 24 bits, no compression, bottom-up rows
// padded to 4 bytes. Pixels come back RGB, top row first, so tests can speak of "the top".
struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
    int Grey(int x, int y) const {  // the green channel, which the game's tint uses most
        return Rgb[(size_t(y) * size_t(Width) + size_t(x)) * 3 + 1];
    }
};

Picture ReadPicture(const std::string& path) {
    std::vector<uint8_t> b = ReadBytes(path);
    Picture p;
    EXPECT_GE(b.size(), 54u) << path;
    if (b.size() < 54) return p;
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), b.size()) << "file size field";
    EXPECT_EQ(U32(b, 10), 54u) << "pixel offset";
    EXPECT_EQ(U32(b, 14), 40u) << "info header size";
    p.Width = int(U32(b, 18));
    p.Height = int(U32(b, 22));
    EXPECT_GT(p.Width, 0);
    EXPECT_GT(p.Height, 0) << "rows stored bottom-up";
    EXPECT_EQ(U16(b, 26), 1) << "planes";
    EXPECT_EQ(U16(b, 28), 24) << "bits per pixel";
    EXPECT_EQ(U32(b, 30), 0u) << "compression";
    size_t row = (size_t(p.Width) * 3 + 3) & ~size_t(3);
    EXPECT_EQ(U32(b, 34), row * size_t(p.Height)) << "image size field";
    EXPECT_EQ(b.size(), 54 + row * size_t(p.Height));
    if (b.size() != 54 + row * size_t(p.Height)) return p;
    for (int y = 0; y < p.Height; ++y) {
        const uint8_t* source = b.data() + 54 + row * size_t(p.Height - 1 - y);
        for (int x = 0; x < p.Width; ++x) {
            p.Rgb.push_back(source[x * 3 + 2]);
            p.Rgb.push_back(source[x * 3 + 1]);
            p.Rgb.push_back(source[x * 3 + 0]);
        }
    }
    return p;
}

class GeneratedData : public ::testing::Test {
protected:
    static std::string Dir;
    static bool TexturesWritten, ModelWritten, SoundsWritten;

    static void SetUpTestSuite() {
        Dir = (std::filesystem::temp_directory_path() / ("quorvane-datagen-test-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(Dir + "/Data");
        TexturesWritten = WriteTextures(Dir);
        ModelWritten = WriteVehicleModel(Dir);
        SoundsWritten = WriteSounds(Dir);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
};
std::string GeneratedData::Dir;
bool GeneratedData::TexturesWritten = false;
bool GeneratedData::ModelWritten = false;
bool GeneratedData::SoundsWritten = false;

TEST(BmpWriter, RowsAreBottomUpBgrAndPaddedToFourBytes) {
    // 3 by 2: each row of 9 bytes is padded with 3 zero bytes.
    const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90,         // top row
                                      11, 21, 31, 41, 51, 61, 71, 81, 91};        // bottom row
    std::string path = (std::filesystem::temp_directory_path() / ("quorvane-bmp-" + std::to_string(::getpid()) + ".bmp")).string();
    ASSERT_TRUE(WriteBmp(path, 3, 2, rgb));
    std::vector<uint8_t> b = ReadBytes(path);
    ASSERT_EQ(b.size(), 54u + 24u);
    const std::vector<uint8_t> pixels(b.begin() + 54, b.end());
    const std::vector<uint8_t> expected = {31, 21, 11, 61, 51, 41, 91, 81, 71, 0, 0, 0,
                                           30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0};
    EXPECT_EQ(pixels, expected);
    Picture p = ReadPicture(path);
    EXPECT_EQ(p.Rgb, rgb);
    std::filesystem::remove(path);
}

TEST(BmpWriter, RefusesAPictureThatDoesNotMatchItsSizeAndAnUnwritablePath) {
    std::string dir = std::filesystem::temp_directory_path().string();
    EXPECT_FALSE(WriteBmp(dir + "/quorvane-bad.bmp", 2, 2, std::vector<uint8_t>(11)));
    EXPECT_FALSE(WriteBmp(dir + "/quorvane-bad.bmp", 0, 0, {}));
    EXPECT_FALSE(std::filesystem::exists(dir + "/quorvane-bad.bmp"));
    EXPECT_FALSE(WriteBmp(dir + "/no-such-folder-for-quorvane/x.bmp", 1, 1, {1, 2, 3}));
}

TEST_F(GeneratedData, EveryTextureIsAPlain24BitBmp) {
    ASSERT_TRUE(TexturesWritten);
    const char* names[] = {"Loading.bmp", "EnergyBarrier.bmp", "EnergyRipple.bmp", "MENUTital.bmp", "beam.bmp"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Picture p = ReadPicture(Dir + "/Data/" + name);
        EXPECT_LE(std::max(p.Width, p.Height), MaxImageSide);
        // Sides that are powers of two go to the driver as they are; others GLU rescales at every start.
        auto powerOfTwo = [](int side) { return side > 0 && (side & (side - 1)) == 0; };
        EXPECT_TRUE(powerOfTwo(p.Width) && powerOfTwo(p.Height)) << p.Width << " x " << p.Height;
        // Not blank: something in the picture is bright.
        EXPECT_GT(*std::max_element(p.Rgb.begin(), p.Rgb.end()), 200);
    }
}

TEST_F(GeneratedData, TitlePicturesAreWideBandsAndTheMenuTitleMeltsIntoBlack) {
    Picture loading = ReadPicture(Dir + "/Data/Loading.bmp");
    Picture title = ReadPicture(Dir + "/Data/MENUTital.bmp");
    // Shown across the full width over 60% and 30% of the height of a 4:3 to 16:9 screen.
    EXPECT_GE(double(loading.Width) / loading.Height, 2.0);
    EXPECT_GE(double(title.Width) / title.Height, 3.5);
    // The menu page is black: the title's border must be too.
    int brightest = 0;
    for (int x = 0; x < title.Width; ++x) brightest = std::max({brightest, title.Grey(x, 0), title.Grey(x, title.Height - 1)});
    for (int y = 0; y < title.Height; ++y) brightest = std::max({brightest, title.Grey(0, y), title.Grey(title.Width - 1, y)});
    EXPECT_LE(brightest, 2);
}

TEST_F(GeneratedData, BarrierIsGreyBrightAtTheFootAndCarriesLightAtTheTopEdge) {
    Picture p = ReadPicture(Dir + "/Data/EnergyBarrier.bmp");
    ASSERT_FALSE(p.Rgb.empty());
    // Tinted green or red by the game: the same light in every channel.
    for (size_t i = 0; i < p.Rgb.size(); i += 3) {
        ASSERT_EQ(p.Rgb[i], p.Rgb[i + 1]);
        ASSERT_EQ(p.Rgb[i + 1], p.Rgb[i + 2]);
    }
    // Row t lies at picture row (1 - t) * height from the top.
    auto rowAt = [&](double t) { return std::min(p.Height - 1, int((1 - t) * p.Height)); };
    int mid = p.Width / 2;
    EXPECT_GT(p.Grey(mid, rowAt(0.02)), p.Grey(mid, rowAt(0.5)) + 60) << "foot brighter than the middle";
    // The glow squares under the player sample the texture at s = 1, t = 0.9, where the wrap
    // blends the two side columns. Up to four squares stack there in the wall's colour (green up
    // to 200): they should show, and four of them should not burn out into a solid block.
    for (int x : {0, p.Width - 1}) {
        int texel = p.Grey(x, rowAt(0.9));
        EXPECT_GE(texel, 25) << "column " << x;
        EXPECT_LT(4 * 200 * texel / 255, 255) << "column " << x;
    }
}

TEST_F(GeneratedData, RippleIsASquareFrameWithBlackBorderAndCentre) {
    Picture p = ReadPicture(Dir + "/Data/EnergyRipple.bmp");
    ASSERT_FALSE(p.Rgb.empty());
    int n = p.Width;
    ASSERT_EQ(p.Height, n);
    // The texture repeats: its edge texels stay black so the linear filter shows no seam.
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(p.Grey(i, 0), 0);
        EXPECT_EQ(p.Grey(0, i), 0);
        EXPECT_EQ(p.Grey(i, n - 1), 0);
        EXPECT_EQ(p.Grey(n - 1, i), 0);
    }
    EXPECT_LT(p.Grey(n / 2, n / 2), 16) << "the middle of the square is dark";
    // The frame is a square: the same light on all four sides.
    int side = int(n * 0.14f);
    EXPECT_GT(p.Grey(n / 2, side), 200);
    EXPECT_EQ(p.Grey(n / 2, side), p.Grey(side, n / 2));
    EXPECT_EQ(p.Grey(n / 2, side), p.Grey(n / 2, n - 1 - side));
}

// "Tri-mesh, Vertices: N Faces: M" in the preamble says what the file holds.
void HeaderCounts(const std::string& path, int& vertices, int& faces) {
    std::ifstream in(path);
    std::string token;
    vertices = faces = -1;
    while (in >> token && token != "list:") {
        if (token == "Vertices:") in >> vertices;
        if (token == "Faces:") in >> faces;
    }
}

TEST_F(GeneratedData, VehicleLoadsWholeWithTheGamesLoader) {
    ASSERT_TRUE(ModelWritten);
    std::string path = Dir + "/Data/Vehical.model";
    int vertices, faces;
    HeaderCounts(path, vertices, faces);
    std::string error;
    ASSERT_TRUE(LoadModel(path.c_str(), &error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(ModelVertexCount, vertices);
    // Both face trailers are used (the canopy has a material); a misread trailer loses faces.
    EXPECT_EQ(ModelFaceCount, faces);
    // Every triangle edge is drawn in the vehicle's colour and the chase camera sees the craft 40
    // to 70 pixels across: tens of large faces, not hundreds of small ones.
    EXPECT_GE(ModelFaceCount, 10);
    EXPECT_LE(ModelFaceCount, 99);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Material:"), std::string::npos);
    EXPECT_EQ(text.find("Mapped"), std::string::npos);
    EXPECT_EQ(text.find(","), text.find("Tri-mesh,") + 8) << "decimal points only";

    for (int i = 0; i < ModelFaceCount; ++i) {
        const ModelFace& f = ModelFaces[i];
        ASSERT_TRUE(f.A >= 0 && f.A < vertices && f.B >= 0 && f.B < vertices && f.C >= 0 && f.C < vertices) << "face " << i;
        const ModelVertex &a = ModelVertices[f.A], &b = ModelVertices[f.B], &c = ModelVertices[f.C];
        float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        EXPECT_GT(nx * nx + ny * ny + nz * nz, 1e-10f) << "face " << i << " has no area";
    }
}

TEST_F(GeneratedData, VehicleIsCentredSitsOnTheFloorAndPointsAlongY) {
    std::string path = Dir + "/Data/Vehical.model";
    std::string error;
    ASSERT_TRUE(LoadModel(path.c_str(), &error)) << error;
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    float frontWidth = 0, backWidth = 0;
    for (int i = 0; i < ModelVertexCount; ++i) {
        const ModelVertex& v = ModelVertices[i];
        const float c[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        if (v.y > 0.5f) frontWidth = std::max(frontWidth, std::fabs(v.x));
        if (v.y < -0.5f) backWidth = std::max(backWidth, std::fabs(v.x));
    }
    // About 1.6 across, inside the collision circle of radius 0.75 give or take the nose.
    EXPECT_NEAR(hi[1] - lo[1], 1.6f, 0.1f);
    EXPECT_LT(hi[0] - lo[0], 1.6f);
    EXPECT_NEAR(lo[0] + hi[0], 0.0f, 0.01f);
    EXPECT_NEAR(lo[1] + hi[1], 0.0f, 0.15f);
    // Third axis up: the skirt at 0, nothing below the floor, a low craft (even the fins' tips
    // stay under about half its length).
    EXPECT_EQ(lo[2], 0.0f);
    EXPECT_LT(hi[2], 0.85f);
    // The nose is the narrow end and lies along +y.
    EXPECT_LT(frontWidth, backWidth * 0.75f);
}

// A WAV file as the generator writes it: 16-bit mono PCM at 44.1 kHz, a 44-byte header.
std::vector<int16_t> ReadSamples(const std::string& path) {
    std::vector<uint8_t> b = ReadBytes(path);
    std::vector<int16_t> samples;
    EXPECT_GE(b.size(), 44u) << path;
    if (b.size() < 44) return samples;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U16(b, 20), 1) << "PCM";
    EXPECT_EQ(U16(b, 22), 1) << "mono";
    EXPECT_EQ(U32(b, 24), 44100u);
    EXPECT_EQ(U16(b, 34), 16) << "bits";
    EXPECT_EQ(U32(b, 40), b.size() - 44) << "data size";
    for (size_t at = 44; at + 1 < b.size(); at += 2) samples.push_back(int16_t(U16(b, at)));
    return samples;
}

double Db(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-12)); }
double PeakDb(const std::vector<double>& wave) {
    double most = 0;
    for (double v : wave) most = std::max(most, std::fabs(v));
    return Db(most);
}
double RmsDb(const std::vector<double>& wave, size_t start = 0, size_t end = SIZE_MAX) {
    end = std::min(end, wave.size());
    double sum = 0;
    for (size_t i = start; i < end; ++i) sum += wave[i] * wave[i];
    return Db(std::sqrt(sum / double(std::max<size_t>(1, end - start))));
}

TEST_F(GeneratedData, SoundsHaveTheirLevelsAndLengthsAndStartAndEndAtZero) {
    ASSERT_TRUE(SoundsWritten);
    // Peaks and RMS in dB of full scale, set for the channel each sound is heard on (HACKING.md,
    // "Sound levels"); lengths in seconds. The engine grains are restarted every frame: 150 ms
    // bridges a frame of 120 ms, and beyond 200 ms two grains a frame would run a channel's 32
    // voices dry at 64 frames a second.
    struct Sound {
        const char* Name;
        double Peak, Rms, ShortestSeconds, LongestSeconds;
        bool Grain;
    };
    const Sound sounds[] = {
        {"Hover.wav", -15.0, -23.1, 0.150, 0.200, true},  {"accel.wav", -16.0, -24.4, 0.150, 0.200, true},
        {"Brake.wav", -20.0, -30.7, 0.150, 0.200, true},  {"Bounce.wav", -0.1, -10.5, 0.2, 0.6, false},
        {"Mbeep.wav", -0.1, -6.4, 0.04, 0.15, false},     {"beep.wav", -3.5, -8.0, 0.15, 0.3, false},
    };
    for (const Sound& sound : sounds) {
        SCOPED_TRACE(sound.Name);
        std::vector<int16_t> samples = ReadSamples(Dir + "/" + sound.Name);
        ASSERT_GT(samples.size(), 100u);
        // No step where a play starts or ends.
        EXPECT_LE(std::abs(samples.front()), 2);
        EXPECT_LE(std::abs(samples.back()), 2);
        double seconds = double(samples.size()) / 44100;
        EXPECT_GE(seconds, sound.ShortestSeconds);
        EXPECT_LE(seconds, sound.LongestSeconds);
        std::vector<double> wave(samples.begin(), samples.end());
        for (double& v : wave) v /= 32768;
        EXPECT_NEAR(PeakDb(wave), sound.Peak, 0.5);
        EXPECT_NEAR(RmsDb(wave), sound.Rms, 1.5);
        if (sound.Grain) {
            // Grains pile up ten deep: any offset would pile up with them.
            double sum = 0;
            for (int16_t v : samples) sum += v;
            EXPECT_LE(std::fabs(sum / double(samples.size())), 1.0) << "offset in LSB";
        }
    }
}

}  // namespace
