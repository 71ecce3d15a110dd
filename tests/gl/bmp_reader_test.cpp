/*
 * Tests the BMP reader and the texture loader with sample files, bitmaps assembled byte by byte,
 * and paths or contents that must be refused. The suite tests decode files from disk: those named
 * in a tab-separated map are compared with reference PNGs, while the bad ones need only give a
 * picture of sane size or a known message. MakeBmp supplies small bitmaps whose bytes other tests
 * alter or cut short. The texture tests either swap the message box hook for one that prints,
 * because a failure ends the process, or open a hidden OpenGL context and inspect the uploaded
 * texture.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <GL/gl.h>

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/textures.h"
#include "gl/assets_gl_context.h"
#include "hostile_files.h"
#include "shell/platform.h"

namespace {

// Ends in a slash, so names from the map are appended as they stand.
const std::string Suite = std::string(TESTDATA_DIR) + "/bmpsuite/";

struct Picture {
    int Width = 0, Height = 0;
    // Four bytes per pixel with no padding between rows.
    std::vector<unsigned char> Rgba;  // top row first
};

// A reference PNG as 8-bit RGBA, top row first; false when it cannot be read.
bool ReadPng(const std::string& path, Picture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero and takes
    // the cleanup branch. The test of info comes first because png_jmpbuf must not be given a null
    // png; info is null whenever png is.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);          // palette and low-depth grey to 8 bits, tRNS to alpha
    png_set_scale_16(png);        // 16-bit channels rounded to 8
    png_set_gray_to_rgb(png);
    // Adds an opaque alpha byte only where the image has no alpha of its own, so that every row
    // ends up with four bytes per pixel.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Must follow the transformations above and precede the row reads: it makes info describe the
    // converted rows.
    png_read_update_info(png, info);
    picture.Width = int(png_get_image_width(png, info));
    picture.Height = int(png_get_image_height(png, info));
    picture.Rgba.assign(size_t(picture.Width) * picture.Height * 4, 0);
    std::vector<png_bytep> rows(picture.Height);
    // libpng writes through these pointers straight into Rgba. For a picture 5 wide, row 2 starts
    // at byte 2 * 5 * 4 = 40.
    for (int y = 0; y < picture.Height; ++y) rows[y] = picture.Rgba.data() + size_t(y) * picture.Width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

// Where the decoded image first differs from the reference's RGB, or "" when they agree. The
// record holds the bottom row first, the reference the top row first. The record has no alpha:
// a pixel the reference shows fully transparent has no colour to compare. Channels wider than 8
// bits (questionable files) round either way, hence the tolerance there.
std::string Difference(const ImageRecord& image, const Picture& reference, int tolerance) {
    // Checked first, because the loops below index both blocks by the same width and height.
    if (image.Width != reference.Width || image.Height != reference.Height)
        return "size " + std::to_string(image.Width) + "x" + std::to_string(image.Height) + ", expected " +
               std::to_string(reference.Width) + "x" + std::to_string(reference.Height);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            // Flips the row: in an image 3 high, y = 0 reads stored row 2. Rows are taken as
            // tightly packed, three bytes per pixel.
            const unsigned char* got = image.Pixels + (size_t(image.Height - 1 - y) * image.Width + x) * 3;
            const unsigned char* want = reference.Rgba.data() + (size_t(y) * image.Width + x) * 4;
            bool same = true;
            for (int c = 0; c < 3; ++c) same = same && std::abs(int(got[c]) - int(want[c])) <= tolerance;
            if (want[3] != 0 && !same) {
                std::ostringstream out;
                out << "pixel (" << x << ", " << y << " from the top) is " << int(got[0]) << "," << int(got[1]) << ","
                    << int(got[2]) << ", expected " << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
                return out.str();
            }
        }
    }
    return "";
}

// One usable line of the map; References stays empty when the map gives only a dash.
struct SuiteEntry {
    std::string File;                     // e.g. "g/pal8.bmp"
    std::vector<std::string> References;  // acceptable renderings
};

// Splits each line on tabs and the third field on commas. A line with fewer than three fields is
// skipped, and the second field is read only to get past it. A map that cannot be opened gives an
// empty list, which the caller has to notice.
std::vector<SuiteEntry> SuiteEntries() {
    std::vector<SuiteEntry> entries;
    std::ifstream map(Suite + "reference-map.tsv");
    std::string line;
    while (std::getline(map, line)) {
        std::istringstream fields(line);
        std::string file, version, references;
        if (!std::getline(fields, file, '\t') || !std::getline(fields, version, '\t') ||
            !std::getline(fields, references, '\t'))
            continue;
        SuiteEntry entry{file, {}};
        std::istringstream list(references);
        std::string reference;
        while (std::getline(list, reference, ','))
            if (reference != "-") entry.References.push_back(reference);
        entries.push_back(entry);
    }
    return entries;
}

// The failure to open a file is deliberately absent from these messages, so a suite file that is
// missing on disk fails the test and does not count as refused.
bool IsReaderMessage(const std::string& error) {
    return error == "Unknown DIB file format." || error == "Out of memory." || error == "Image file conversion error.";
}

// Touches every byte of a decoded picture, so that AddressSanitizer sees a short block.
unsigned Checksum(const ImageRecord& image) {
    unsigned sum = 0;
    size_t bytes = size_t(image.Width) * image.Height * 3;
    for (size_t i = 0; i < bytes; ++i) sum = sum * 31 + image.Pixels[i];
    return sum;
}

TEST(BmpReader, GoodFilesDecodeExactlyAndQuestionableOnesDecodeWellOrAreRefused) {
    std::vector<SuiteEntry> entries = SuiteEntries();
    // Stops here when the test data is absent; otherwise the loop would have nothing to check.
    ASSERT_GT(entries.size(), 60u) << "bmpsuite not found under " << Suite;
    int good = 0;
    for (const SuiteEntry& entry : entries) {
        // The folder name's first letter gives the kind: g must decode exactly, q may be refused
        // or be off by one per channel, and anything else is left out here.
        char kind = entry.File[0];
        if (kind != 'g' && kind != 'q') continue;
        SCOPED_TRACE(entry.File);
        std::string error;
        ImageRecord* image = ReadBmpImage(Suite + entry.File, error);
        if (!image) {
            EXPECT_EQ(kind, 'q') << "a good file was refused: " << error;
            EXPECT_TRUE(IsReaderMessage(error)) << error;
            continue;
        }
        // Starts out non-empty, so a decoded file with no readable reference fails and does not
        // pass unnoticed.
        std::string verdict = "no reference can be compared";
        for (const std::string& name : entry.References) {
            Picture reference;
            if (!ReadPng(Suite + "reference/" + name, reference)) continue;
            verdict = Difference(*image, reference, kind == 'g' ? 0 : 1);
            // One matching reference is enough. If none matches, verdict keeps the difference from
            // the last one that could be read.
            if (verdict.empty()) break;
        }
        EXPECT_EQ(verdict, "") << "decoded wrongly";
        good += kind == 'g' && verdict.empty();
        FreeImage(image);
    }
    // The exact count catches good files that have dropped out of the map, which the loop alone
    // would not notice.
    EXPECT_EQ(good, 27);
}

// Either outcome is allowed for these files, but a decoded picture must have sides within the
// limits and pixels readable to the last byte, and a refusal must use a known message.
TEST(BmpReader, BadFilesAreRefusedCleanlyOrDecodeToAWholeBlock) {
    int files = 0;
    for (const auto& file : std::filesystem::directory_iterator(Suite + "b")) {
        SCOPED_TRACE(file.path().string());
        ++files;
        std::string error;
        ImageRecord* image = ReadBmpImage(file.path().string(), error);
        if (image) {
            EXPECT_GT(image->Width, 0);
            EXPECT_GT(image->Height, 0);
            EXPECT_LE(image->Width, MaxImageSide);
            EXPECT_LE(image->Height, MaxImageSide);
            Checksum(*image);
            FreeImage(image);
        } else {
            EXPECT_TRUE(IsReaderMessage(error)) << error;
        }
    }
    // Shows that the whole folder was visited, since an empty one would pass every check above.
    EXPECT_EQ(files, 20);
}

// A 24-bit BMP of the given size, every pixel the same colour, rows stored bottom first.
std::vector<unsigned char> MakeBmp(int32_t width, int32_t height, unsigned char r, unsigned char g, unsigned char b) {
    // A negative height marks a file stored top row first. INT32_MIN must not be passed, as it has
    // no positive counterpart.
    int32_t rows = height < 0 ? -height : height;
    // Rows are padded to a multiple of four bytes: 3 pixels take 9 bytes, stored as 12. A negative
    // width counts as zero.
    size_t rowBytes = (size_t(width > 0 ? width : 0) * 3 + 3) / 4 * 4;
    size_t pixelBytes = rowBytes * size_t(rows);
    // The pixels follow a 14-byte file header and a 40-byte info header, hence 54. Fields not set
    // below stay zero.
    std::vector<unsigned char> bytes(54 + pixelBytes, 0);
    // Writes the low byte first, as the format requires whatever the host's byte order.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = (v >> (8 * i)) & 0xff;
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, uint32_t(bytes.size()));
    // Offset of the pixels, then the info header's own size, then the sides with their signs kept.
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    // One colour plane and 24 bits per pixel; both are 16-bit fields whose high bytes are already
    // zero.
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, uint32_t(pixelBytes));
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x) {
            unsigned char* p = &bytes[54 + size_t(y) * rowBytes + size_t(x) * 3];
            // The file stores blue first, whereas a decoded record holds red first.
            p[0] = b, p[1] = g, p[2] = r;
        }
    return bytes;
}

TEST(BmpReader, HeaderSidesAreCheckedBeforeDecoding) {
    struct Case {
        int32_t width, height;
        bool accepted;
    };
    // Each side is tried at the limit and one past it. A negative height is valid but a negative
    // width is not, and INT32_MIN is a height that cannot be negated in 32 bits.
    const Case cases[] = {
        {MaxImageSide, 1, true}, {1, MaxImageSide, true}, {3, -2, true},
        {MaxImageSide + 1, 1, false}, {1, MaxImageSide + 1, false}, {0, 4, false}, {4, 0, false},
        {-4, 4, false}, {1, INT32_MIN, false}, {INT32_MAX, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The pixel block is sized for the sane cases only: the others must be refused from the header.
        std::vector<unsigned char> bytes = c.accepted ? MakeBmp(c.width, c.height, 10, 20, 30) : MakeBmp(1, 1, 0, 0, 0);
        // Overwrites width at offset 18 and height at 22. For a refused case the file still holds
        // a single pixel, so only the header makes the claim.
        for (int i = 0; i < 4; ++i) {
            bytes[18 + i] = (uint32_t(c.width) >> (8 * i)) & 0xff;
            bytes[22 + i] = (uint32_t(c.height) >> (8 * i)) & 0xff;
        }
        std::string error;
        ImageRecord* image = ReadBmpBytes(bytes.data(), bytes.size(), error);
        EXPECT_EQ(image != nullptr, c.accepted) << error;
        if (image) {
            EXPECT_EQ(image->Width, c.width);
            EXPECT_EQ(image->Height, c.height < 0 ? -c.height : c.height);
            EXPECT_EQ(image->Pixels[0], 10);  // red first: not swapped
            EXPECT_EQ(image->Pixels[2], 30);
        } else {
            EXPECT_EQ(error, "Unknown DIB file format.");
        }
        FreeImage(image);
    }
}

TEST(BmpReader, RowsComeBottomFirstWithoutPadding) {
    // 3x2, top-down on disk: the top row red, the bottom row blue.
    std::vector<unsigned char> bytes = MakeBmp(3, -2, 0, 0, 0);
    for (int x = 0; x < 3; ++x) {
        bytes[54 + x * 3 + 2] = 255;       // first stored row (top): red
        // The second row starts 12 bytes on, as 9 bytes of pixels are padded to 12. Blue is byte 0
        // of a pixel and red is byte 2.
        bytes[54 + 12 + x * 3 + 0] = 255;  // second stored row (bottom): blue
    }
    std::string error;
    ImageRecord* image = ReadBmpBytes(bytes.data(), bytes.size(), error);
    ASSERT_NE(image, nullptr) << error;
    // Three blue pixels, then three red ones, in RGB order. Keeping the padding would shift the
    // red row by three bytes, and keeping the file's row order would put red first.
    const unsigned char expected[18] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    EXPECT_EQ(std::memcmp(image->Pixels, expected, 18), 0);
    FreeImage(image);
}

TEST(BmpReader, FailureMessages) {
    std::string error;
    // The path goes into the message as text, never as a format.
    EXPECT_EQ(ReadBmpImage("no/such/%s%n%d.bmp", error), nullptr);
    EXPECT_EQ(error, "Failed to open DIB file no/such/%s%n%d.bmp.\n");

    const std::string notBmp = (std::filesystem::temp_directory_path() / "qv_not_a_bitmap.bmp").string();
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // the reader opens the file.
    std::ofstream(notBmp) << "GIF89a, or anything else that is not a bitmap at all";
    EXPECT_EQ(ReadBmpImage(notBmp, error), nullptr);
    EXPECT_EQ(error, "Unknown DIB file format.");
    std::remove(notBmp.c_str());

    struct Case {
        const char* name;
        size_t keep;
    };
    std::vector<unsigned char> bytes = MakeBmp(4, 4, 1, 2, 3);
    // The whole file is 54 + 4 * 12 = 102 bytes. Keeping 74 leaves both headers, one full row and
    // 8 bytes of the second.
    for (Case c : {Case{"empty", 0}, Case{"file header only", 14}, Case{"rows cut short", 54 + 20}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadBmpBytes(bytes.data(), c.keep, error), nullptr);
        EXPECT_EQ(error, "Unknown DIB file format.");
    }
}

TEST(BmpReader, ADeviceAFifoAFolderOrAnOversizedFileIsRefusedAtOnce) {
    HostileFiles files(MaxBmpFileBytes, ".bmp");
    std::string error, reason;
    for (const HostileFile& file : files.Cases()) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(ReadBmpImage(file.Path, error, &reason), nullptr);
        // The general message is the same for every kind of unsuitable file; the separate reason
        // tells them apart.
        EXPECT_EQ(error, "Failed to open DIB file " + file.Path + ".\n");
        EXPECT_EQ(reason, file.Reason);
    }
    // A file of exactly the limit is opened, and its header judged.
    EXPECT_EQ(ReadBmpImage(files.Sparse("full.bmp", MaxBmpFileBytes), error, &reason), nullptr);
    EXPECT_EQ(error, "Unknown DIB file format.");
    EXPECT_EQ(reason, "Unknown DIB file format.");
}

// The message boxes of a texture failure, written where the death test can see them.
int PrintBox(const char* text, const char* caption, unsigned flags) {
    // Prints all three arguments between fixed marks, so that one pattern can check caption, text
    // and flags together.
    std::fprintf(stderr, "[%s|%s|%u]", caption, text, flags);
    return IDOK;
}

TEST(LoadTextureDeathTest, AMissingFileShowsTheReadersMessageAndEndsWithStatusOne) {
    MessageBoxFunction before = ShowMessageBox;
    ShowMessageBox = PrintBox;
    uint32_t slots[5] = {};
    // The call runs in a child process, which inherits the replaced hook. Its exit therefore
    // leaves this test running to put the old hook back.
    EXPECT_EXIT(LoadTexture(slots, "Data/no such picture.bmp", 2), ::testing::ExitedWithCode(1),
                "\\[Error\\|Failed to open DIB file Data/no such picture.bmp.\n\\|48\\]");
    ShowMessageBox = before;
}

// The box keeps the reader's words; the line on standard error names the file and says what is wrong.
TEST(LoadTextureDeathTest, ADamagedFileOrAFifoIsNamedOnStandardErrorAndEndsWithStatusOne) {
    MessageBoxFunction before = ShowMessageBox;
    ShowMessageBox = PrintBox;
    HostileFiles files(MaxBmpFileBytes, ".bmp");
    std::string damaged = files.Sparse("damaged.bmp", 0);
    // Replaces the empty file with text that begins with the BMP signature but has no valid header
    // after it.
    std::ofstream(damaged, std::ios::binary) << "BM and then nothing that a bitmap holds";
    std::string fifo = files.Cases()[1].Path;
    // The case is picked by position, so this guards against a change in the order of the list.
    ASSERT_EQ(files.Cases()[1].Name, "fifo.bmp");
    uint32_t slots[5] = {};
    // The anchors demand that standard error holds exactly the named line followed by the box, in
    // that order and with nothing else.
    EXPECT_EXIT(LoadTexture(slots, damaged.c_str(), 1), ::testing::ExitedWithCode(1),
                "^quorvane: texture " + damaged + ": Unknown DIB file format.\n"
                "\\[Error\\|Unknown DIB file format.\\|48\\]$");
    EXPECT_EXIT(LoadTexture(slots, fifo.c_str(), 1), ::testing::ExitedWithCode(1),
                "^quorvane: texture " + fifo + ": not a regular file\n"
                "\\[Error\\|Failed to open DIB file " + fifo + ".\n\\|48\\]$");
    ShowMessageBox = before;
}

TEST(LoadTexture, MakesALinearTextureScaledToPowersOfTwoWithoutSwappingRedAndBlue) {
    TestGlContext gl;
    ASSERT_TRUE(gl.Open(64, 64)) << SDL_GetError();
    const std::string path = (std::filesystem::temp_directory_path() / "qv_texture_5x3.bmp").string();
    std::vector<unsigned char> bytes = MakeBmp(5, 3, 200, 40, 10);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    uint32_t slots[5] = {};
    LoadTexture(slots, path.c_str(), 3);
    std::remove(path.c_str());
    EXPECT_NE(slots[3], 0u);
    // Only the slot chosen by the index may be written.
    EXPECT_EQ(slots[0] + slots[1] + slots[2] + slots[4], 0u);
    glBindTexture(GL_TEXTURE_2D, slots[3]);
    GLint width = 0, height = 0, minFilter = 0, magFilter = 0, alignment = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(width, 4);   // 5 scaled to the nearest power of two
    EXPECT_EQ(height, 4);  // 3 likewise
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    // OpenGL starts with 4, so 1 shows that the loader set it. Unpadded RGB rows need this: 5
    // pixels take 15 bytes.
    EXPECT_EQ(alignment, 1);
    unsigned char texel[4 * 4 * 3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    // Red comes first. Scaling may round a channel by one, though every source pixel has the same
    // colour.
    EXPECT_NEAR(texel[0], 200, 1);
    EXPECT_NEAR(texel[1], 40, 1);
    EXPECT_NEAR(texel[2], 10, 1);
    GLint levels = 0;
    // Level 2 of a 4x4 texture is 1x1, by way of 2x2; a level that was never defined would report
    // width 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levels);
    EXPECT_EQ(levels, 1);  // the whole chain of levels was built
    gl.Close();
}

}  // namespace
