/*
 * Checks how LoadModel turns a whitespace-separated model text into the global tables
 * ModelVertices and ModelFaces with their two counts, and what it reports when the text is
 * damaged, cut short or too large. The fixture's Load writes a literal text to a temporary file
 * and loads it; the tests then compare counts, single records and the error string. The tables are
 * shared global state, so they are filled with marker values before each test, and inside one test
 * a later load sees what an earlier one left. The last test uses the parameterless LoadModel
 * instead and checks what it prints to stderr.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game_fixture.h"
#include "hostile_files.h"
#include "model/model.h"

namespace {

// gtest builds a new fixture object for each test, so path and error start empty every time. The
// model tables are globals and would carry over from test to test without SetUp.
class ModelLoader : public ::testing::Test {
protected:
    std::string path;
    std::string error;

    void SetUp() override {
        // The test's name is part of the file name, so two tests of one run do not write to the
        // same file.
        path = (std::filesystem::temp_directory_path() /
                ("qv_model_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".model"))
                   .string();
        // Start every case from known tables: some cases check what a load leaves alone.
        for (auto& v : ModelVertices) v = {-7, -7, -7};
        // No text below contains the value -7, so a record that still holds it was not written by
        // the load.
        for (auto& f : ModelFaces) f = {-7, -7, -7, -7, -7, -7};
        // A load has to set both counts itself: after a text without lists they must read 0, and a
        // loader that left them alone would show -1.
        ModelFaceCount = -1;
        ModelVertexCount = -1;
    }
    void TearDown() override { std::remove(path.c_str()); }

    // Writes the text byte for byte and returns LoadModel's own result. Calling it again in one
    // test replaces the file, but records left in the tables by the earlier call stay.
    bool Load(const std::string& text) {
        // The stream is a temporary, flushed and closed at the end of this statement, so LoadModel
        // opens a complete file.
        std::ofstream(path, std::ios::binary) << text;
        // Cleared so that a message from an earlier case cannot satisfy a later case's search.
        error.clear();
        return LoadModel(path.c_str(), &error);
    }
};

// Covers the number forms a field may take: a sign, an exponent in either letter case, and a point
// with no digit before or after it. For example 3e-1 reads as 0.3, -4.5E+1 as -45, .25 as 0.25 and
// 7. as 7.
const char* const Triangle =
    "Named object: \"Hull\"\nTri-mesh, Vertices: 3 Faces: 1\n"
    "Vertex list:\n"
    "Vertex 0: X:1.25 Y:-0.5 Z:0.1\n"
    "Vertex 1: X:2 Y:3e-1 Z:-4.5E+1\n"
    "Vertex 2: X:+0.5 Y:.25 Z:7.\n"
    "Face list:\n"
    "Face 0: A:0 B:1 C:2 AB:1 BC:0 CA:1\n"
    "Smoothing: 1\n"
    "EOF\n";

TEST_F(ModelLoader, ReadsVerticesAndFacesInFileOrder) {
    ASSERT_TRUE(Load(Triangle)) << error;
    EXPECT_EQ(ModelVertexCount, 3);
    EXPECT_EQ(ModelFaceCount, 1);
    EXPECT_FLOAT_EQ(ModelVertices[0].x, 1.25f);
    EXPECT_FLOAT_EQ(ModelVertices[0].y, -0.5f);
    EXPECT_FLOAT_EQ(ModelVertices[0].z, 0.1f);
    EXPECT_FLOAT_EQ(ModelVertices[1].y, 0.3f);
    EXPECT_FLOAT_EQ(ModelVertices[1].z, -45.0f);
    EXPECT_FLOAT_EQ(ModelVertices[2].x, 0.5f);
    EXPECT_FLOAT_EQ(ModelVertices[2].y, 0.25f);
    EXPECT_FLOAT_EQ(ModelVertices[2].z, 7.0f);
    const ModelFace& f = ModelFaces[0];
    EXPECT_EQ(f.A, 0);
    EXPECT_EQ(f.B, 1);
    EXPECT_EQ(f.C, 2);
    EXPECT_EQ(f.AB, 1);
    EXPECT_EQ(f.BC, 0);
    EXPECT_EQ(f.CA, 1);
    // Nothing beyond the counts is touched.
    EXPECT_FLOAT_EQ(ModelVertices[3].x, -7);
    EXPECT_EQ(ModelFaces[1].A, -7);
}

TEST_F(ModelLoader, VertexKeywordAndLabelMayBeAnyTextAndTheFileNumberIsIgnored) {
    // An unmapped entry is five tokens: keyword, label, x, y, z. "Point #9" therefore fills record
    // 0 despite its number, and "x y A:4 B:5 C:6" fills record 1.
    ASSERT_TRUE(Load("Vertex list: Point #9 P:1 Q:2 R:3 x y A:4 B:5 C:6 Face list: EOF")) << error;
    EXPECT_EQ(ModelVertexCount, 2);
    EXPECT_FLOAT_EQ(ModelVertices[1].x, 4);
    EXPECT_FLOAT_EQ(ModelVertices[1].z, 6);
    EXPECT_EQ(ModelFaceCount, 0);
}

// With "Mapped" before the list an entry is seven tokens long. Were U and V not skipped, the
// second record would start at "U:0.5" and its x would not be 4.
TEST_F(ModelLoader, MappedInThePreambleSkipsTwoTextureTokensPerVertex) {
    ASSERT_TRUE(Load("Mapped Vertex list:\n"
                     "Vertex 0: X:1 Y:2 Z:3 U:0.5 V:0.25\n"
                     "Vertex 1: X:4 Y:5 Z:6 U:1 V:1\n"
                     "Face list: Face 0: A:0 B:1 C:1 AB:0 BC:0 CA:0 Smoothing: 1 EOF"))
        << error;
    EXPECT_EQ(ModelVertexCount, 2);
    EXPECT_FLOAT_EQ(ModelVertices[1].x, 4);
    EXPECT_FLOAT_EQ(ModelVertices[1].z, 6);
    EXPECT_EQ(ModelFaceCount, 1);
}

TEST_F(ModelLoader, MappedAfterTheVertexListBeganHasNoEffect) {
    // Unmapped reading of texture tokens falls out of step: the second entry begins at "U:0.5".
    EXPECT_FALSE(Load("Vertex list:\n"
                      "Vertex 0: X:1 Y:2 Z:3 U:0.5 V:0.25\n"
                      "Mapped 1: X:4 Y:5 Z:6 U:1 V:1 W:1\n"
                      "Face list: EOF"));
    // Fifteen tokens stand between the list's start and "Face", which makes three entries of five.
    // The extra "W:1" is what brings "Face" to the start of an entry, where it is recognised.
    EXPECT_EQ(ModelVertexCount, 3);
    EXPECT_FLOAT_EQ(ModelVertices[0].z, 3);
    // Keyword "U:0.5", label "V:0.25", then "Mapped", "1:" and "X:4" as x, y and z.
    EXPECT_FLOAT_EQ(ModelVertices[1].x, 0);
    EXPECT_FLOAT_EQ(ModelVertices[1].z, 4);
    // The third entry is "Y:5 Z:6 U:1 V:1 W:1", so its x comes from "U:1".
    EXPECT_FLOAT_EQ(ModelVertices[2].x, 1);
}

TEST_F(ModelLoader, FaceTrailerForms) {
    struct Case {
        const char* name;
        const char* faces;
        int count;
        // The A of the last stored face tells which faces were kept, which the count alone cannot:
        // in the lost-face case it is 2, from "Face 2", and not 1.
        int lastA;
    };
    // What follows a face's six numbers is its trailer, whatever the words are. After "Material:"
    // everything up to "Smoothing:" is passed over, even "Face" and "EOF". A "Face" directly after
    // CA is taken as the trailer too, so that face's numbers become stray tokens and are skipped
    // until the next "Face".
    const Case cases[] = {
        {"smoothing", "Face 0: A:0 B:1 C:2 AB:0 BC:0 CA:0 Smoothing: 1 Face 1: A:2 B:1 C:0 AB:0 BC:0 CA:0 Smoothing: 2",
         2, 2},
        {"material up to smoothing",
         "Face 0: A:0 B:1 C:2 AB:0 BC:0 CA:0 Material: \"r g b\" Face EOF Smoothing: 1 "
         "Face 1: A:1 B:1 C:1 AB:0 BC:0 CA:0 Smoothing: 1",
         2, 1},
        {"stray tokens between faces",
         "Face 0: A:0 B:1 C:2 AB:0 BC:0 CA:0 Smoothing: 1 Page 3 face Face 1: A:2 B:2 C:2 AB:0 BC:0 CA:0 x y", 2, 2},
        {"a face right after a face is lost",
         "Face 0: A:0 B:1 C:2 AB:0 BC:0 CA:0 Face 1: A:1 B:1 C:1 AB:0 BC:0 CA:0 Smoothing: 1 "
         "Face 2: A:2 B:0 C:1 AB:0 BC:0 CA:0 Smoothing: 1",
         2, 2},
        {"EOF as a face's label is skipped", "Face EOF A:1 B:2 C:0 AB:0 BC:0 CA:0 Smoothing: 1", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three vertices cover the indexes 0 to 2 that the faces use.
        std::string text = std::string("Vertex list: V 0 X:0 Y:0 Z:0 V 1 X:1 Y:0 Z:0 V 2 X:0 Y:1 Z:0 Face list: ") +
                           c.faces + " EOF";
        EXPECT_TRUE(Load(text)) << error;
        EXPECT_EQ(ModelFaceCount, c.count);
        // Indexes the last stored face, so a case added here must store at least one.
        EXPECT_EQ(ModelFaces[ModelFaceCount - 1].A, c.lastA);
    }
}

TEST_F(ModelLoader, EndOfFileMarkerAndKeywordCase) {
    struct Case {
        const char* name;
        const char* text;
        int vertices;
        int faces;
    };
    // In the lower-case row only the exact "Vertex list:" opens the list. "face list: X:1 Y:1 Z:1"
    // is then an ordinary vertex entry, which with V 0 and F 1 makes three vertices; "face 0:" and
    // "eof" are stray tokens, leaving one face.
    const Case cases[] = {
        {"no vertex list", "Tri-mesh Vertices: 3 Face list: Face 0: A:0 B:0 C:0 AB:0 BC:0 CA:0 Smoothing: 1 EOF",
         0, 0},
        {"EOF in the preamble ends the file", "EOF Vertex list: V 0 X:1 Y:1 Z:1 Face list: EOF", 0, 0},
        {"EOF as a vertex entry's first token ends it",
         "Vertex list: V 0 X:1 Y:1 Z:1 EOF 1: X:2 Y:2 Z:2 Face list: EOF", 1, 0},
        {"lower-case keywords are ordinary tokens",
         "vertex list: Vertex LIST: Vertex list: V 0 X:1 Y:1 Z:1 face list: X:1 Y:1 Z:1 F 1 X:1 Y:1 Z:1 Face list: "
         "face 0: A:0 B:0 C:0 Face 1: A:0 B:0 C:0 AB:0 BC:0 CA:0 Smoothing: 1 eof EOF",
         3, 1},
        {"text after EOF is never read", "Vertex list: V 0 X:1 Y:1 Z:1 Face list: EOF Face 0: A:0 B:0 C:0", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A text that reaches its end marker counts as a success even when it gave no vertices or
        // faces.
        EXPECT_TRUE(Load(c.text)) << error;
        EXPECT_EQ(ModelVertexCount, c.vertices);
        EXPECT_EQ(ModelFaceCount, c.faces);
    }
}

// Once faces are being read, tokens other than "Face" and "EOF" are passed over between them, so
// the second list's X:9 never reaches record 0 and the next face takes the next index.
TEST_F(ModelLoader, ASecondVertexListIsSkippedAndLaterFacesJoinTheMesh) {
    ASSERT_TRUE(Load("Vertex list: V 0 X:1 Y:1 Z:1 V 1 X:2 Y:2 Z:2 Face list:\n"
                     "Face 0: A:0 B:1 C:0 AB:0 BC:0 CA:0 Smoothing: 1\n"
                     "Vertex list: V 0 X:9 Y:9 Z:9\n"
                     "Face 1: A:1 B:0 C:1 AB:0 BC:0 CA:0 Smoothing: 1 EOF"))
        << error;
    EXPECT_EQ(ModelVertexCount, 2);
    EXPECT_FLOAT_EQ(ModelVertices[0].x, 1);
    EXPECT_EQ(ModelFaceCount, 2);
    EXPECT_EQ(ModelFaces[1].A, 1);
}

// A load resets the counts but does not clear the tables. Code that reads them must stop at the
// counts: here face 0 still holds the first load's numbers while ModelFaceCount is 0.
TEST_F(ModelLoader, LoadingTwiceKeepsTheSecondCountsAndLeavesOlderRecordsBeyondThem) {
    ASSERT_TRUE(Load(Triangle));
    ASSERT_TRUE(Load("Vertex list: V 0 X:5 Y:5 Z:5 Face list: EOF"));
    EXPECT_EQ(ModelFaceCount, 0);
    EXPECT_EQ(ModelVertexCount, 1);
    EXPECT_FLOAT_EQ(ModelVertices[0].x, 5);
    EXPECT_FLOAT_EQ(ModelVertices[1].x, 2);  // from the first load
    EXPECT_EQ(ModelFaces[0].C, 2);
}

TEST_F(ModelLoader, InputEndingBeforeEofKeepsWhatWasReadAndSaysSo) {
    struct Case {
        const char* name;
        const char* text;
        int vertices;
        int faces;
    };
    // A record is counted once its last number has been read. "V 1 X:2" and a face cut off after
    // AB are not counted, while a face whose material trailer never ends is.
    const Case cases[] = {
        {"inside a vertex entry", "Vertex list: V 0 X:1 Y:1 Z:1 V 1 X:2", 1, 0},
        {"after a face", "Vertex list: V 0 X:1 Y:1 Z:1 Face list: Face 0: A:0 B:0 C:0 AB:0 BC:0 CA:0 Smoothing: 1", 1,
         1},
        {"inside a face's numbers", "Vertex list: V 0 X:1 Y:1 Z:1 Face list: Face 0: A:0 B:0 C:0 AB:0", 1, 0},
        {"in a material trailer that never reaches Smoothing:",
         "Vertex list: V 0 X:1 Y:1 Z:1 Face list: Face 0: A:0 B:0 C:0 AB:0 BC:0 CA:0 Material: a b c EOF d", 1, 1},
        {"empty file", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Load(c.text));
        EXPECT_NE(error.find("ends before \"EOF\""), std::string::npos) << error;
        EXPECT_EQ(ModelVertexCount, c.vertices);
        EXPECT_EQ(ModelFaceCount, c.faces);
    }
}

TEST_F(ModelLoader, DamagedFieldsReadAsZeroAndAreReported) {
    struct Case {
        const char* entry;  // one vertex then one face
        float x;
        int a;
        const char* reason;
    };
    // A field without a usable number gives 0, and so does one out of range: 1e999 does not become
    // infinity. "2.5cm" keeps its leading 2.5 and is still reported. A:-3 is a readable number and
    // is stored as it is; that row's error names AB.
    const Case cases[] = {
        {"V 0 X: Y:1 Z:1 Face list: Face 0: A:0 B:0 C:0 AB:0 BC:0 CA:0 S 1", 0, 0, "holds no number"},
        {"V 0 X Y:1 Z:1 Face list: Face 0: A:0 B:0 C:0 AB:0 BC:0 CA:0 S 1", 0, 0, "holds no number"},
        {"V 0 X:abc Y:1 Z:1 Face list: Face 0: A:0 B:0 C:0 AB:0 BC:0 CA:0 S 1", 0, 0, "is not a number"},
        {"V 0 X:1e999 Y:1 Z:1 Face list: Face 0: A:0 B:0 C:0 AB:0 BC:0 CA:0 S 1", 0, 0, "out of range"},
        {"V 0 X:2.5cm Y:1 Z:1 Face list: Face 0: A:0 B:0 C:0 AB:0 BC:0 CA:0 S 1", 2.5f, 0, "text after"},
        {"V 0 X:1 Y:1 Z:1 Face list: Face 0: A B:0 C:0 AB:0 BC:0 CA:0 S 1", 1, 0, "holds no number"},
        {"V 0 X:1 Y:1 Z:1 Face list: Face 0: A:9999999999 B:0 C:0 AB:0 BC:0 CA:0 S 1", 1, 0, "out of range"},
        {"V 0 X:1 Y:1 Z:1 Face list: Face 0: A:-3 B:0 C:0 AB: BC:0 CA:0 S 1", 1, -3, "field AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_FALSE(Load(std::string("Vertex list: ") + c.entry + " EOF"));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
        EXPECT_EQ(ModelVertexCount, 1);
        EXPECT_EQ(ModelFaceCount, 1);
        EXPECT_FLOAT_EQ(ModelVertices[0].x, c.x);
        // The damaged field still uses up its own token, so the fields after it stay in step.
        EXPECT_FLOAT_EQ(ModelVertices[0].y, 1);
        EXPECT_EQ(ModelFaces[0].A, c.a);
    }
}

TEST_F(ModelLoader, ALongTokenIsCutWithoutOverflowAndNeverTakenForAKeyword) {
    std::string longX = "X:" + std::string(5000, '1');
    // Begins with "EOF" but is 403 characters long. If a cut token could match the keyword,
    // reading would stop here with one vertex instead of two.
    std::string longEof = "EOF" + std::string(400, 'x');
    EXPECT_FALSE(Load("Vertex list: V 0 " + longX + " Y:1 Z:1 " + longEof + " 1 X:1 Y:2 Z:3 Face list: EOF"));
    EXPECT_EQ(ModelVertexCount, 2);
    EXPECT_FLOAT_EQ(ModelVertices[0].x, 0);
    EXPECT_FLOAT_EQ(ModelVertices[1].z, 3);
}

TEST_F(ModelLoader, TablesAreNeverOverrun) {
    std::string text = "Vertex list:\n";
    // Runs to i <= MaxModelVertices, one entry more than the table holds; the face loop does the
    // same. X carries the index, so the last record kept must hold 29999.
    for (int i = 0; i <= MaxModelVertices; ++i) text += "V " + std::to_string(i) + " X:" + std::to_string(i) + " Y:0 Z:0\n";
    text += "Face list:\n";
    for (int i = 0; i <= MaxModelFaces; ++i) text += "Face " + std::to_string(i) + " A:" + std::to_string(i) + " B:0 C:0 AB:0 BC:0 CA:0 S 1\n";
    text += "EOF\n";
    EXPECT_FALSE(Load(text));
    // Both tables are overfilled in this text, and the vertex message is the one looked for; the
    // second text has no vertices, so that the face message can show.
    EXPECT_NE(error.find("more than 30000 vertices"), std::string::npos) << error;
    EXPECT_EQ(ModelVertexCount, MaxModelVertices);
    EXPECT_EQ(ModelFaceCount, MaxModelFaces);
    EXPECT_FLOAT_EQ(ModelVertices[MaxModelVertices - 1].x, MaxModelVertices - 1);
    EXPECT_EQ(ModelFaces[MaxModelFaces - 1].A, MaxModelFaces - 1);

    // Faces alone over the limit are reported too.
    text = "Vertex list: Face list:\n";
    for (int i = 0; i <= MaxModelFaces; ++i) text += "Face 0: A:0 B:0 C:0 AB:0 BC:0 CA:0 S 1\n";
    EXPECT_FALSE(Load(text + "EOF"));
    EXPECT_NE(error.find("more than 50000 faces"), std::string::npos) << error;
    EXPECT_EQ(ModelFaceCount, MaxModelFaces);
}

TEST_F(ModelLoader, MissingFileGivesAnEmptyModelAndTheReason) {
    // Loaded first so that the counts are not 0 already when the missing file has to bring them
    // there.
    ASSERT_TRUE(Load(Triangle));
    std::remove(path.c_str());
    EXPECT_FALSE(LoadModel(path.c_str(), &error));
    EXPECT_NE(error.find("cannot open " + path), std::string::npos) << error;
    EXPECT_EQ(ModelFaceCount, 0);
    EXPECT_EQ(ModelVertexCount, 0);
}

TEST_F(ModelLoader, ADeviceAFifoAFolderOrAnOversizedFileIsRefusedAtOnce) {
    ASSERT_TRUE(Load(Triangle));
    HostileFiles files(MaxModelFileBytes, ".model");
    for (const HostileFile& file : files.Cases()) {
        SCOPED_TRACE(file.Name);
        EXPECT_FALSE(LoadModel(file.Path.c_str(), &error));
        // Compares the whole message, so nothing may follow the reason.
        EXPECT_EQ(error, "cannot open " + file.Path + ": " + file.Reason);
        EXPECT_EQ(ModelFaceCount, 0);
        EXPECT_EQ(ModelVertexCount, 0);
    }
    // A file of exactly the limit is read; its text is what is wrong with it.
    std::string full = files.Sparse("full.model", MaxModelFileBytes);
    EXPECT_FALSE(LoadModel(full.c_str(), &error));
    EXPECT_NE(error.find("ends before \"EOF\""), std::string::npos) << error;
}

TEST_F(ModelLoader, TheGameSaysInOneLineWhatIsWrongWithItsModel) {
    ScratchFolder folder;
    std::filesystem::create_directories("Data");
    struct Case {
        const char* name;
        const char* text;  // null: the file is /dev/zero
        const char* said;
        int faces;
    };
    // In the three-face row only vertex 0 exists: C:1 lies past the end and B:-1 before the start,
    // so two faces are reported, yet all three stay in the count. With no vertices at all even
    // index 0 refers to nothing, and the message turns to the singular.
    const Case cases[] = {
        {"sound", Triangle, "", 1},
        {"a device", nullptr, "quorvane: model: cannot open Data/Vehical.model: not a regular file\n", 0},
        {"faces past the vertices",
         "Vertex list: V 0 X:1 Y:1 Z:1 Face list: Face 0: A:0 B:0 C:1 AB:0 BC:0 CA:0 S 1 "
         "Face 1: A:0 B:-1 C:0 AB:0 BC:0 CA:0 S 1 Face 2: A:0 B:0 C:0 AB:0 BC:0 CA:0 S 1 EOF",
         "quorvane: model: Data/Vehical.model: 2 faces refer to vertices that were not read; drawing leaves "
         "them out\n",
         3},
        {"one face past the vertices", "Vertex list: Face list: Face 0: A:0 B:0 C:0 AB:0 BC:0 CA:0 S 1 EOF",
         "quorvane: model: Data/Vehical.model: 1 face refers to vertices that were not read; drawing leaves "
         "it out\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old entry has to go first: create_symlink fails on an existing name, and writing
        // through a link left by the device row would go to /dev/zero. Removing a link leaves its
        // target alone.
        std::filesystem::remove("Data/Vehical.model");
        if (c.text) std::ofstream("Data/Vehical.model", std::ios::binary) << c.text;
        else std::filesystem::create_symlink("/dev/zero", "Data/Vehical.model");
        testing::internal::CaptureStderr();
        LoadModel();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(ModelFaceCount, c.faces);
    }
}

}  // namespace
