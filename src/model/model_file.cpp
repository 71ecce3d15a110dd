// The vehicle mesh file: a stream of whitespace-separated tokens read into fixed tables.
#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "model/model.h"
#include "shell/data_file.h"

ModelVertex ModelVertices[MaxModelVertices];
ModelFace ModelFaces[MaxModelFaces];
int32_t ModelFaceCount = 0;
int32_t ModelVertexCount = 0;

namespace {

// A token longer than this is kept cut short; as a number field it counts as damage.
constexpr size_t TokenRoom = 256;

struct Token {
    char Text[TokenRoom];
    size_t Length = 0;
    bool Cut = false;
    bool Is(const char* keyword) const {
        size_t n = std::strlen(keyword);
        return !Cut && Length == n && std::memcmp(Text, keyword, n) == 0;
    }
};

struct Reader {
    std::FILE* File = nullptr;
    const char* Path = "";
    long Line = 1;       // line of the token last read, for the damage report
    bool Ended = false;  // the input ran out
    std::string Damage;  // the first damage found; reading goes on

    void Note(const std::string& what) {
        if (Damage.empty()) Damage = std::string(Path) + " line " + std::to_string(Line) + ": " + what;
    }

    // Takes the next token; false (and Ended) when the input has run out.
    bool Read(Token& token) {
        token.Length = 0;
        token.Cut = false;
        int c;
        while ((c = std::getc(File)) != EOF && IsBlank(c))
            if (c == '\n') ++Line;
        if (c == EOF) {
            Ended = true;
            return false;
        }
        do {
            if (token.Length < TokenRoom) token.Text[token.Length++] = char(c);
            else token.Cut = true;
        } while ((c = std::getc(File)) != EOF && !IsBlank(c));
        if (c == '\n') ++Line;
        return true;
    }

    static bool IsBlank(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
};

// Length of the decimal number at the start of text (sign, digits, fraction, exponent); 0 if none.
size_t DecimalPrefix(const char* text, size_t length, bool allowFraction) {
    size_t i = 0, digits = 0;
    if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < length && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (allowFraction && i < length && text[i] == '.') {
        ++i;
        while (i < length && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (allowFraction && i < length && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1, expDigits = 0;
        if (j < length && (text[j] == '+' || text[j] == '-')) ++j;
        while (j < length && text[j] >= '0' && text[j] <= '9') ++j, ++expDigits;
        if (expDigits) i = j;
    }
    return i;
}

// The number after a label of labelLength characters, as the C library's atof/atoi would take it;
// 0 with a damage note when the token is too short or holds no number.
template <typename T>
T FieldValue(Reader& reader, const Token& token, size_t labelLength, const char* field) {
    bool real = std::is_floating_point<T>::value;
    if (token.Cut) {
        reader.Note(std::string("field ") + field + " is too long");
        return 0;
    }
    if (token.Length <= labelLength) {
        reader.Note(std::string("field ") + field + " holds no number");
        return 0;
    }
    const char* text = token.Text + labelLength;
    size_t length = token.Length - labelLength;
    size_t numberLength = DecimalPrefix(text, length, real);
    if (numberLength == 0) {
        reader.Note(std::string("field ") + field + " is not a number");
        return 0;
    }
    if (numberLength != length) reader.Note(std::string("field ") + field + " has text after its number");
    if (*text == '+') ++text, --numberLength;  // from_chars takes no plus sign
    if (real) {
        double value = 0;
        auto result = std::from_chars(text, text + numberLength, value);
        if (result.ec != std::errc() || value > FLT_MAX || value < -FLT_MAX) {
            reader.Note(std::string("field ") + field + " is out of range");
            return 0;
        }
        return T(value);
    }
    int32_t value = 0;
    auto result = std::from_chars(text, text + numberLength, value);
    if (result.ec != std::errc()) {
        reader.Note(std::string("field ") + field + " is out of range");
        return 0;
    }
    return T(value);
}

enum Section { Preamble, Vertices, Faces };

}  // namespace

bool LoadModel(const char* path, std::string* error) {
    Reader reader;
    reader.Path = path;
    std::string reason;
    reader.File = OpenDataFile(path, MaxModelFileBytes, reason);
    if (!reader.File) {
        // No file, no mesh: drawing then shows the rings alone.
        ModelFaceCount = 0;
        ModelVertexCount = 0;
        if (error) *error = std::string("cannot open ") + path + ": " + reason;
        return false;
    }
    Token current, previous, field;
    std::memcpy(current.Text, "BEGIN", 5);
    current.Length = 5;
    Section section = Preamble;
    bool mapped = false;
    int32_t vertexPosition = 0, facePosition = 0;
    bool tooManyVertices = false, tooManyFaces = false;

    while (!current.Is("EOF")) {
        // Each pass handles the section it began in; a switch takes effect in the next pass.
        if (section == Faces) {
            if (current.Is("Face")) {
                ModelFace face{};
                int32_t* fields[6] = {&face.A, &face.B, &face.C, &face.AB, &face.BC, &face.CA};
                const char* names[6] = {"A", "B", "C", "AB", "BC", "CA"};
                bool complete = reader.Read(field);  // the face's number
                for (int i = 0; i < 6 && complete; ++i) {
                    complete = reader.Read(field);
                    if (complete) *fields[i] = FieldValue<int32_t>(reader, field, i < 3 ? 2 : 3, names[i]);
                }
                if (complete) {
                    if (facePosition < MaxModelFaces) ModelFaces[facePosition++] = face;
                    else tooManyFaces = true;
                    // Trailer: "Material:" ... "Smoothing:" value, or any two tokens.
                    if (reader.Read(field) && field.Is("Material:")) {
                        while (reader.Read(field) && !field.Is("Smoothing:")) {
                        }
                    }
                    reader.Read(field);
                }
            }
        } else if (section == Vertices) {
            previous = current;
            if (!reader.Read(current)) break;
            if (current.Is("list:") && previous.Is("Face")) {
                section = Faces;
            } else {
                float xyz[3] = {};
                const char* names[3] = {"x", "y", "z"};
                bool complete = true;
                for (int i = 0; i < 3 && complete; ++i) {
                    complete = reader.Read(field);
                    if (complete) xyz[i] = FieldValue<float>(reader, field, 2, names[i]);
                }
                if (mapped) complete = complete && reader.Read(field) && reader.Read(field);
                if (!complete) break;
                if (vertexPosition < MaxModelVertices) ModelVertices[vertexPosition++] = {xyz[0], xyz[1], xyz[2]};
                else tooManyVertices = true;
            }
        } else {
            if (current.Is("list:") && previous.Is("Vertex")) section = Vertices;
            if (current.Is("Mapped")) mapped = true;
        }
        if (reader.Ended) break;
        previous = current;
        if (!reader.Read(current)) break;
    }
    std::fclose(reader.File);
    ModelFaceCount = facePosition;
    ModelVertexCount = vertexPosition;

    // Every kind of trouble met is named; the first damaged field says where it was.
    std::string problem = reader.Damage;
    auto add = [&](const std::string& what) { problem += (problem.empty() ? std::string(path) + ": " : "; ") + what; };
    if (tooManyVertices) add("more than " + std::to_string(MaxModelVertices) + " vertices; the rest are left out");
    if (tooManyFaces) add("more than " + std::to_string(MaxModelFaces) + " faces; the rest are left out");
    if (reader.Ended) add("the file ends before \"EOF\"");
    int stray = 0;
    for (int i = 0; i < facePosition; ++i) {
        const ModelFace& f = ModelFaces[i];
        stray += f.A < 0 || f.A >= vertexPosition || f.B < 0 || f.B >= vertexPosition || f.C < 0 ||
                 f.C >= vertexPosition;
    }
    if (stray)
        add(std::to_string(stray) + (stray == 1 ? " face refers" : " faces refer") +
            " to vertices that were not read; drawing leaves " + (stray == 1 ? "it" : "them") + " out");
    if (problem.empty()) return true;
    if (error) *error = problem;
    return false;
}

void LoadModel() {
    std::string error;
    if (!LoadModel("Data/Vehical.model", &error)) std::fprintf(stderr, "quorvane: model: %s\n", error.c_str());
}
